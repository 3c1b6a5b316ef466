#pragma once

#include "Zelmar/App/MessageBroker/Message.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Zelmar { namespace App { namespace WebSocket {

// Delivers the messages of one subscription to its handler on a worker thread of its own,
// one at a time and in the order they were queued.
class QueuedMessageHandler : public IMessageHandler {
public:
    explicit QueuedMessageHandler(std::shared_ptr<IMessageHandler> target);
    // Handles what is already queued, then ends the worker. When the last reference goes on the
    // worker itself (a handler unsubscribing from inside its own Handle), the worker cannot wait
    // for its own end: it is left to finish on its own.
    ~QueuedMessageHandler() override;

    void Handle(const Message& message) override;
    const std::shared_ptr<IMessageHandler>& Target() const { return m_state->target; }

private:
    struct State {
        std::shared_ptr<IMessageHandler> target;
        std::deque<Message> queue;
        std::mutex mutex;
        std::condition_variable wakeUp;
        bool stop = false;
    };
    static void Run(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::thread m_worker;
};

}}} // namespace Zelmar::App::WebSocket
