#pragma once

#include "base/Core/EventPublisher.h"
#include "base/Core/SyncExecutePolicy.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zelmar { namespace Core {

// A list of raw observer pointers in registration order. The list owns none of them: an observer
// unregisters itself before it goes away.
//
// Two recursive mutexes: the list mutex guards the pointers only while they are searched, changed
// or copied; the execution mutex is held for a whole notification pass. So passes of one list never
// interleave across threads, while observers may register, unregister or notify again from inside
// a call without deadlock, and other threads can register while a pass runs.
template <class Observer, class ExecutePolicy = SyncExecutePolicy>
class EventHandlerList : public virtual EventPublisher<Observer> {
public:
    EventHandlerList() = default;
    EventHandlerList(const EventHandlerList&) = delete;
    EventHandlerList& operator=(const EventHandlerList&) = delete;

    void RegisterEventHandler(Observer* observer) override
    {
        if (!observer) {
            return;
        }
        std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
            m_observers.push_back(observer);
        }
    }

    void UnregisterEventHandler(Observer* observer) override
    {
        if (!observer) {
            return;
        }
        std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        const auto found = std::find(m_observers.begin(), m_observers.end(), observer);
        if (found != m_observers.end()) {
            m_observers.erase(found);
        }
    }

    // Calls event on every observer: Notify(&IObserver::OnChanged, value, list) or
    // Notify(callable taking Observer*). The arguments are copied into the event when it is made,
    // and the event is copied again for each observer, so every observer sees the values of the
    // moment of the notification whatever the publisher changes meanwhile. An exception from an
    // observer ends the pass and reaches the caller.
    template <class Event, class... Args>
    void Notify(Event&& event, Args&&... args)
    {
        auto bound = [call = std::decay_t<Event>(std::forward<Event>(event)),
                         values = std::make_tuple(std::decay_t<Args>(std::forward<Args>(args))...)](
                         Observer* observer) mutable {
            std::apply([&](auto&... value) { std::invoke(call, observer, value...); }, values);
        };

        std::vector<Observer*> snapshot;
        {
            std::lock_guard<std::recursive_mutex> lock(m_listMutex);
            snapshot = m_observers;
        }
        std::lock_guard<std::recursive_mutex> execution(m_executionMutex);
        for (Observer* observer : snapshot) {
            auto copy = bound;
            ExecutePolicy::Execute([&copy, observer]() { copy(observer); });
        }
    }

private:
    std::vector<Observer*> m_observers;
    std::recursive_mutex m_listMutex;
    std::recursive_mutex m_executionMutex;
};

}} // namespace Zelmar::Core
