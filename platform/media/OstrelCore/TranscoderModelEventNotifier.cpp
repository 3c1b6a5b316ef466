/*
 * Passes queued model events to the registered observers. Post only appends to the queue; Deliver
 * claims the delivery lock and drains the queue through DeliverQueued, which calls observers with
 * neither the handler lock nor the queue lock held, so they can register, unregister or post from
 * inside a call. m_inCall and m_deliveringThread, both guarded by m_handlersMutex, tell Unregister
 * whether it has to wait.
 */
#include "media/OstrelCore/TranscoderModelEventNotifier.h"

#include <glog/logging.h>

#include <algorithm>
#include <exception>

namespace Zelmar {

void TranscoderModelEventNotifier::Register(ITranscoderModelEvent* handler)
{
    if (!handler) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_handlersMutex);
    if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end()) {
        m_handlers.push_back(handler);
    }
}

void TranscoderModelEventNotifier::Unregister(ITranscoderModelEvent* handler)
{
    if (!handler) {
        return;
    }
    std::unique_lock<std::mutex> lock(m_handlersMutex);
    m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), handler), m_handlers.end());
    // This thread is itself inside the delivery, so waiting here for a call to end would block the
    // very thread that has to end it.
    if (m_deliveringThread == std::this_thread::get_id()) {
        return;
    }
    m_callFinished.wait(
        lock, [&] { return std::find(m_inCall.begin(), m_inCall.end(), handler) == m_inCall.end(); });
}

void TranscoderModelEventNotifier::Post(Event event)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(std::move(event));
}

void TranscoderModelEventNotifier::Deliver()
{
    for (;;) {
        {
            // The mutex is recursive, so an observer that calls Deliver gets through on the same
            // thread and drains the queue in a nested run.
            std::unique_lock<std::recursive_mutex> delivery(m_deliveryMutex, std::try_to_lock);
            if (!delivery.owns_lock()) {
                return;
            }
            DeliverQueued();
        }
        // An event posted while the queue was found empty, but before the delivery lock was let
        // go, was left to this thread by its poster: take it now.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (m_queue.empty()) {
            return;
        }
    }
}

bool TranscoderModelEventNotifier::PopEvent(Event& event)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_queue.empty()) {
        return false;
    }
    event = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void TranscoderModelEventNotifier::DeliverQueued()
{
    std::thread::id outerThread;
    {
        std::lock_guard<std::mutex> lock(m_handlersMutex);
        // A nested run puts back the outer run's id at its end. Clearing it instead would make a
        // later Unregister in the outer call wait for itself.
        outerThread = m_deliveringThread;
        m_deliveringThread = std::this_thread::get_id();
    }
    Event event;
    while (PopEvent(event)) {
        std::vector<ITranscoderModelEvent*> snapshot;
        {
            std::lock_guard<std::mutex> lock(m_handlersMutex);
            // The copy keeps the loop valid while observers change the list. One registered during
            // an event is first called for the next event.
            snapshot = m_handlers;
        }
        for (ITranscoderModelEvent* handler : snapshot) {
            {
                // Checked and marked under one lock, so an Unregister on another thread either
                // removes the handler before this call or waits for it to end.
                std::lock_guard<std::mutex> lock(m_handlersMutex);
                if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end()) {
                    continue;
                }
                m_inCall.push_back(handler);
            }
            // Nothing may escape here: an observer left in m_inCall would keep Unregister waiting,
            // and the remaining observers would miss the event.
            try {
                event(handler);
            } catch (const std::exception& e) {
                LOG(ERROR) << "A transcoder model observer failed: " << e.what();
            } catch (...) {
                LOG(ERROR) << "A transcoder model observer failed with an unknown exception";
            }
            {
                std::lock_guard<std::mutex> lock(m_handlersMutex);
                m_inCall.pop_back();
            }
            m_callFinished.notify_all();
        }
    }
    std::lock_guard<std::mutex> lock(m_handlersMutex);
    m_deliveringThread = outerThread;
}

} // namespace Zelmar
