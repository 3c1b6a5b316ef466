#pragma once

#include "Zelmar/App/MessageBroker/IMessageBroker.h"

#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace Zelmar { namespace App { namespace WebSocket {

class QueuedMessageHandler;

class MessageBroker : public IMessageHandler, public IMessageBroker {
public:
    MessageBroker();
    explicit MessageBroker(std::shared_ptr<IMessageProvider> provider);
    ~MessageBroker() override;

    // Every message goes to all handlers subscribed for its type; a message nobody subscribed
    // for is only reported to the usage statistics.
    void Handle(const Message& message) override;

    // The same handler subscribed twice for one type receives each message twice.
    void Subscribe(const std::string& type, std::shared_ptr<IMessageHandler> handler) override;
    // Removes every subscription of the handler for the type; what was queued for it is handled
    // before this returns.
    void Unsubscribe(const std::string& type, const std::shared_ptr<IMessageHandler>& handler) override;
    void Send(const Message& message) override;

private:
    std::shared_ptr<IMessageProvider> m_provider;
    std::unordered_multimap<std::string, std::shared_ptr<QueuedMessageHandler>> m_subscriptions;
    mutable std::shared_mutex m_lock;
};

}}} // namespace Zelmar::App::WebSocket
