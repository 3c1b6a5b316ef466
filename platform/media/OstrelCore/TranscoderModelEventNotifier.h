#pragma once

#include "media/OstrelCore/ITranscoderModelEvent.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Zelmar {

// Delivers the model's events to its observers. Events are queued in the order the model makes
// them and delivered by one thread at a time, so every observer sees them in that order whatever
// thread made them. A thread that finds another one delivering leaves its events to it instead of
// waiting. Unregistering takes effect at once: an observer removed is not called again, and when
// it is being called on another thread, Unregister waits for that call to return. Unregistering
// from inside a call on the delivering thread does not wait, so it cannot deadlock.
class TranscoderModelEventNotifier {
public:
    using Event = std::function<void(ITranscoderModelEvent*)>;

    TranscoderModelEventNotifier() = default;
    TranscoderModelEventNotifier(const TranscoderModelEventNotifier&) = delete;
    TranscoderModelEventNotifier& operator=(const TranscoderModelEventNotifier&) = delete;

    // Null and duplicates are ignored.
    void Register(ITranscoderModelEvent* handler);
    void Unregister(ITranscoderModelEvent* handler);

    // Queues an event; cheap, so the model may call it under its own lock to fix the order.
    void Post(Event event);
    // Delivers the queued events unless another thread is already doing so. Must not be called
    // under a lock that an observer might take.
    void Deliver();

private:
    bool IsRegistered(ITranscoderModelEvent* handler) const;
    bool PopEvent(Event& event);
    void DeliverQueued();

    mutable std::mutex m_handlersMutex;
    std::condition_variable m_callFinished;
    std::vector<ITranscoderModelEvent*> m_handlers;
    // Observers being called now, innermost last (an observer may cause a nested delivery).
    std::vector<ITranscoderModelEvent*> m_inCall;
    std::thread::id m_deliveringThread;

    std::mutex m_queueMutex;
    std::deque<Event> m_queue;

    std::recursive_mutex m_deliveryMutex;
};

} // namespace Zelmar
