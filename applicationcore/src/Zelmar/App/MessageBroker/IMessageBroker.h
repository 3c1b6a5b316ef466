#pragma once

#include "Zelmar/App/MessageBroker/Message.h"

#include <memory>
#include <string>

namespace Zelmar { namespace App { namespace WebSocket {

class IMessageBroker {
public:
    virtual ~IMessageBroker() = default;
    virtual void Subscribe(const std::string& type, std::shared_ptr<IMessageHandler> handler) = 0;
    virtual void Unsubscribe(const std::string& type, const std::shared_ptr<IMessageHandler>& handler) = 0;
    virtual void Send(const Message& message) = 0;
};

// A source and sink of messages that a broker can be attached to.
class IMessageProvider {
public:
    virtual ~IMessageProvider() = default;
    virtual void AddHandler(IMessageHandler* handler) = 0;
    virtual void RemoveHandler(IMessageHandler* handler) = 0;
    virtual void Send(const Message& message) = 0;
};

}}} // namespace Zelmar::App::WebSocket
