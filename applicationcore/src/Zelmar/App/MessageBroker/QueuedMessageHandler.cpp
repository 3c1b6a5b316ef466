/*
 * Hands messages from any calling thread to one worker, which runs the target's Handle. Caller and
 * worker share a State holding the queue, the stop flag and their mutex. The worker has its own
 * reference to it, so a detached worker can still finish after the wrapper is gone.
 */
#include "Zelmar/App/MessageBroker/QueuedMessageHandler.h"

namespace Zelmar { namespace App { namespace WebSocket {

QueuedMessageHandler::QueuedMessageHandler(std::shared_ptr<IMessageHandler> target)
    : m_state(std::make_shared<State>())
{
    m_state->target = std::move(target);
    m_worker = std::thread(&QueuedMessageHandler::Run, m_state);
}

QueuedMessageHandler::~QueuedMessageHandler()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep.
        m_state->stop = true;
    }
    m_state->wakeUp.notify_one();
    if (m_worker.get_id() == std::this_thread::get_id()) {
        m_worker.detach();
    } else if (m_worker.joinable()) {
        m_worker.join();
    }
}

void QueuedMessageHandler::Handle(const Message& message)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->queue.push_back(message);
    }
    m_state->wakeUp.notify_one();
}

void QueuedMessageHandler::Run(std::shared_ptr<State> state)
{
    for (;;) {
        std::deque<Message> taken;
        bool stopping = false;
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->wakeUp.wait(lock, [&] { return state->stop || !state->queue.empty(); });
            // Taking the whole batch lets the target run unlocked, so new messages can be queued
            // meanwhile, even by the target itself.
            taken.swap(state->queue);
            stopping = state->stop;
        }
        while (!taken.empty()) {
            state->target->Handle(taken.front());
            taken.pop_front();
        }
        if (stopping) {
            return;
        }
    }
}

}}} // namespace Zelmar::App::WebSocket
