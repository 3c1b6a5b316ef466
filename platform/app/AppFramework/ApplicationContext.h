#pragma once

#include "app/AppFramework/ContextServices.h"
#include "base/Core/EventHandlerList.h"

#include <boost/any.hpp>

#include <algorithm>
#include <list>
#include <memory>
#include <typeinfo>

namespace Zelmar { namespace App {

template <class S>
class TApplicationContextObserver {
public:
    virtual ~TApplicationContextObserver() = default;
    virtual void OnServiceChanged(const std::shared_ptr<S>& value, const std::shared_ptr<S>& previous) = 0;
};

template <class... S>
class TApplicationContextObserversOf : public TApplicationContextObserver<S>... {
};

#define ZELMAR_APP_CONTEXT_TYPE_LIST(Name, Interface) , Interface
template <class First, class... Rest>
struct ContextObserversFromList {
    using type = TApplicationContextObserversOf<Rest...>;
};
// Every service of the context, each with its own OnServiceChanged.
using TApplicationContextObservers =
    ContextObserversFromList<void ZELMAR_APP_CONTEXT_SERVICES(ZELMAR_APP_CONTEXT_TYPE_LIST)>::type;
#undef ZELMAR_APP_CONTEXT_TYPE_LIST

// Finds the service S in a list of services; empty when the list holds none.
template <class S>
std::shared_ptr<S> FindService(const std::list<boost::any>& services)
{
    for (const boost::any& element : services) {
        if (element.type() == typeid(std::shared_ptr<S>)) {
            return boost::any_cast<std::shared_ptr<S>>(element);
        }
    }
    return {};
}

// The registry of application-wide services: at most one object per interface, set during
// start-up on the GUI thread and looked up from anywhere afterwards.
class IApplicationContext {
public:
    virtual ~IApplicationContext() = default;

    template <class S>
    std::shared_ptr<S> Get() const
    {
        return FindService<S>(m_services);
    }

    // Stores the service and tells the observers (new value, previous value) when the stored
    // object changes. A replaced service moves to the end of the list.
    template <class S>
    void Set(const std::shared_ptr<S>& value)
    {
        const std::shared_ptr<S> previous = Get<S>();
        if (previous.get() == value.get()) {
            return;
        }
        const auto held = std::find_if(m_services.begin(), m_services.end(),
            [](const boost::any& element) { return element.type() == typeid(std::shared_ptr<S>); });
        if (held != m_services.end()) {
            m_services.erase(held);
        }
        m_services.emplace_back(value);
        NotifyObservers<S>(value, previous);
    }

    const std::list<boost::any>& GetServices() const { return m_services; }

#define ZELMAR_APP_CONTEXT_ACCESSORS(Name, Interface)                                              \
    std::shared_ptr<Interface> Get##Name() const { return Get<Interface>(); }                      \
    static std::shared_ptr<Interface> Find##Name(const std::list<boost::any>& services)            \
    {                                                                                              \
        return FindService<Interface>(services);                                                   \
    }                                                                                              \
    void Set##Name(const std::shared_ptr<Interface>& value) { Set<Interface>(value); }
    ZELMAR_APP_CONTEXT_SERVICES(ZELMAR_APP_CONTEXT_ACCESSORS)
#undef ZELMAR_APP_CONTEXT_ACCESSORS

protected:
    Core::EventHandlerList<TApplicationContextObservers, Core::SyncExecutePolicy> m_observers;

private:
    template <class S>
    void NotifyObservers(const std::shared_ptr<S>& value, const std::shared_ptr<S>& previous)
    {
        m_observers.Notify([value, previous](TApplicationContextObservers* observer) {
            static_cast<TApplicationContextObserver<S>*>(observer)->OnServiceChanged(value, previous);
        });
    }

    std::list<boost::any> m_services;
};

// What the rest of the program sees of the context.
class ITopManager : public IApplicationContext {
public:
    virtual void RegisterContextObserver(TApplicationContextObservers* observer)
    {
        m_observers.RegisterEventHandler(observer);
    }
    virtual void UnregisterContextObserver(TApplicationContextObservers* observer)
    {
        m_observers.UnregisterEventHandler(observer);
    }
    ~ITopManager() override = default;
};

// Passes the new value of every service to Derived::OnServiceSet(const std::shared_ptr<S>&).
template <class Derived>
class TemplateTopManagerObserver : public TApplicationContextObservers {
#define ZELMAR_APP_CONTEXT_FORWARD(Name, Interface)                                                       \
public:                                                                                                   \
    void OnServiceChanged(const std::shared_ptr<Interface>& value, const std::shared_ptr<Interface>&) override \
    {                                                                                                     \
        static_cast<Derived*>(this)->OnServiceSet(value);                                                 \
    }
    ZELMAR_APP_CONTEXT_SERVICES(ZELMAR_APP_CONTEXT_FORWARD)
#undef ZELMAR_APP_CONTEXT_FORWARD
};

}} // namespace Zelmar::App
