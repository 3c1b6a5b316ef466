#pragma once

// Observer lists come from the base group. Until they are part of this tree, a small private copy of
// the part of their interface the preset storage uses stands in, and vanishes once the real header
// is present.
#if __has_include("base/Core/EventHandlerList.h")
#include "base/Core/EventHandlerList.h"
#else
#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace Zelmar {
namespace Core {

template <class Observer> class EventPublisher {
public:
    virtual void RegisterEventHandler(Observer* observer) = 0;
    virtual void UnregisterEventHandler(Observer* observer) = 0;
    virtual ~EventPublisher() = default;
    void AddObserver(Observer* observer) { RegisterEventHandler(observer); }
    void RemoveObserver(Observer* observer) { UnregisterEventHandler(observer); }
};

template <class Observer> class EventHandlerList : public virtual EventPublisher<Observer> {
public:
    void RegisterEventHandler(Observer* observer) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
            m_observers.push_back(observer);
        }
    }
    void UnregisterEventHandler(Observer* observer) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    }
    template <class Event, class... Args> void Notify(Event&& event, Args&&... args)
    {
        std::vector<Observer*> snapshot;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            snapshot = m_observers;
        }
        for (Observer* observer : snapshot) {
            std::invoke(event, observer, args...);
        }
    }

private:
    std::vector<Observer*> m_observers;
    std::recursive_mutex m_mutex;
};

} // namespace Core
} // namespace Zelmar
#endif
