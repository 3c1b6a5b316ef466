#pragma once

#include "di/Hypodermic/CircularDependencyException.h"
#include "di/Hypodermic/DependencyActivationException.h"
#include "di/Hypodermic/Registration.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>
#include <vector>

namespace Hypodermic {

// Resolves registered types; handed to instance factories so that they can resolve what they
// need, and the base of Container.
class ComponentContext {
public:
    virtual ~ComponentContext() = default;

    ComponentContext(const ComponentContext&) = delete;
    ComponentContext& operator=(const ComponentContext&) = delete;

    // The component registered last as T. Throws DependencyActivationException ("Unable to
    // resolve " and the type's name) when none is, and CircularDependencyException when making
    // it needs itself. A factory may give an empty pointer, which is passed on.
    template <class T> std::shared_ptr<T> resolve()
    {
        const auto offer = m_offers.find(typeid(T));
        if (offer == m_offers.end()) {
            throw DependencyActivationException("Unable to resolve " + Details::TypeName<T>());
        }
        Details::Registration& registration = *offer->second.first;
        const std::shared_ptr<void> instance = Activate(registration);
        if (!instance) {
            return nullptr;
        }
        return std::static_pointer_cast<T>(offer->second.second(instance));
    }

protected:
    explicit ComponentContext(std::vector<std::shared_ptr<Details::Registration>> registrations)
        : m_registrations(std::move(registrations))
    {
        // In registration order, so a later registration of a type replaces an earlier one.
        for (const auto& registration : m_registrations) {
            for (const auto& [type, cast] : registration->offeredAs) {
                m_offers.insert_or_assign(type, std::make_pair(registration.get(), cast));
            }
        }
    }

private:
    // The components being made on this thread, innermost last, across every container.
    static std::vector<const Details::Registration*>& ActivationStack()
    {
        static thread_local std::vector<const Details::Registration*> stack;
        return stack;
    }

    class ActivationScope {
    public:
        explicit ActivationScope(const Details::Registration& registration)
        {
            auto& stack = ActivationStack();
            const auto first = std::find(stack.begin(), stack.end(), &registration);
            if (first != stack.end()) {
                std::string chain = "Circular dependency: ";
                for (auto it = first; it != stack.end(); ++it) {
                    chain += (*it)->componentName + " -> ";
                }
                throw CircularDependencyException(chain + registration.componentName);
            }
            stack.push_back(&registration);
        }
        ~ActivationScope() { ActivationStack().pop_back(); }

        ActivationScope(const ActivationScope&) = delete;
        ActivationScope& operator=(const ActivationScope&) = delete;
    };

    std::shared_ptr<void> Activate(Details::Registration& registration)
    {
        ActivationScope scope(registration);
        if (!registration.singleInstance) {
            return registration.activator(*this);
        }
        // One lock for every single instance: a single instance that needs another is made
        // under it on the same thread, and two threads never make the same one twice. A
        // failed activation leaves nothing behind, so the next resolution tries again.
        std::lock_guard<std::recursive_mutex> lock(m_singleInstanceMutex);
        if (!registration.activated) {
            registration.instance = registration.activator(*this);
            registration.activated = true;
        }
        return registration.instance;
    }

    using Offer = std::pair<Details::Registration*, Details::Registration::Cast>;

    std::vector<std::shared_ptr<Details::Registration>> m_registrations;
    std::map<std::type_index, Offer> m_offers;
    std::recursive_mutex m_singleInstanceMutex;
};

} // namespace Hypodermic
