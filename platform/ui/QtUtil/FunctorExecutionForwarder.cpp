#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include "ui/QtUtil/TurnBudget.h"

#include <glog/logging.h>

#include <QElapsedTimer>
#include <QMetaObject>

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace Zelmar::Util {

// Shared between the forwarder and the delivery events it posts, so that a delivery that
// outlives the forwarder finds the queue closed instead of a dangling object.
class FunctorExecutionForwarder::Queue {
public:
    // Queues the function unless the forwarder is closing; returns whether a delivery must be
    // posted (none is waiting or running yet).
    bool Push(std::function<void()> function)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open) {
            return false;
        }
        m_functions.push_back(std::move(function));
        if (m_deliveryPending) {
            return false;
        }
        m_deliveryPending = true;
        return true;
    }

    // Runs the functions queued when the delivery started, for a slice of time at most.
    // Returns whether some remain, in which case the caller posts another delivery, so neither
    // a busy producer nor a burst of a thousand events (one per added file) holds the event
    // loop: the window paints and answers between slices.
    bool Deliver()
    {
        constexpr qint64 SliceMs = 4;
        if (m_running) {
            // A function opened a nested event loop: the outer delivery carries on once that
            // function returns, so functions never overlap.
            return false;
        }
        size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            count = m_open ? m_functions.size() : 0;
        }
        m_running = true;
        // Every forwarder of the thread (one per observer of the core) shares the turn's budget.
        QElapsedTimer slice;
        TurnBudget::StartSlice(slice);
        for (size_t i = 0; i < count; ++i) {
            std::function<void()> function;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_open || m_functions.empty()) {
                    break;
                }
                function = std::move(m_functions.front());
                m_functions.pop_front();
            }
            Run(function);
            if (TurnBudget::Spent(slice, SliceMs)) {
                break;
            }
        }
        m_running = false;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_open && !m_functions.empty()) {
            return true;
        }
        m_deliveryPending = false;
        return false;
    }

    // Closes the queue and hands back what was waiting, to be destroyed outside the lock
    // (a captured object's destructor may well call Forward again).
    std::deque<std::function<void()>> Close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
        return std::move(m_functions);
    }

    std::atomic<int> callsInFlight { 0 };

private:
    static void Run(const std::function<void()>& function)
    {
        // An exception must not unwind through Qt's event dispatch.
        try {
            function();
        } catch (const std::exception& e) {
            LOG(ERROR) << "Forwarded function failed: " << e.what();
        } catch (...) {
            LOG(ERROR) << "Forwarded function failed with an unknown exception";
        }
    }

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_functions;
    bool m_open = true;
    bool m_deliveryPending = false;
    bool m_running = false; // touched on the owner thread only
};

FunctorExecutionForwarder::FunctorExecutionForwarder()
    : m_queue(std::make_shared<Queue>())
{
}

FunctorExecutionForwarder::~FunctorExecutionForwarder()
{
    auto dropped = m_queue->Close();
    // A Forward that entered before the queue closed may still be posting to this object:
    // wait for it, so its delivery event is queued before QObject's destructor removes our
    // posted events. The wait is a few instructions long at most.
    while (m_queue->callsInFlight.load() != 0) {
        std::this_thread::yield();
    }
    dropped.clear();
}

void FunctorExecutionForwarder::Forward(std::function<void()> function) const
{
    if (!function) {
        return;
    }
    // Counted before anything else: the destructor waits for calls that got this far.
    const std::shared_ptr<Queue> queue = m_queue;
    queue->callsInFlight.fetch_add(1);
    if (queue->Push(std::move(function))) {
        PostDelivery(const_cast<FunctorExecutionForwarder*>(this), queue);
    }
    queue->callsInFlight.fetch_sub(1);
}

void FunctorExecutionForwarder::PostDelivery(QObject* receiver, const std::weak_ptr<Queue>& queue)
{
    // Posted to the forwarder itself: QObject's destructor discards the event with the object,
    // and the queue's closed state covers a delivery already under way.
    QMetaObject::invokeMethod(
        receiver,
        [receiver, queue]() {
            const auto alive = queue.lock();
            if (alive && alive->Deliver()) {
                PostDelivery(receiver, queue);
            }
        },
        Qt::QueuedConnection);
}

} // namespace Zelmar::Util
