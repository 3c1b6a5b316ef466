/*
 * Routes each incoming message by its type to the queues of the handlers subscribed for it, and
 * passes outgoing messages to the attached provider. A subscription owns a wrapper with its own
 * worker thread, so handlers run off the dispatching thread and a slow one does not delay delivery
 * to the rest. A reader-writer lock guards the subscription map: dispatch shares it, changes take
 * it exclusively, and wrappers are destroyed outside it.
 */
#include "Zelmar/App/MessageBroker/MessageBroker.h"

#include "Zelmar/App/MessageBroker/QueuedMessageHandler.h"
#include "stats/StatsFactory/ApplicationTrackerFactory.h"

#include <mutex>
#include <vector>

namespace Zelmar { namespace App { namespace WebSocket {

MessageBroker::MessageBroker() = default;

MessageBroker::MessageBroker(std::shared_ptr<IMessageProvider> provider)
    : m_provider(std::move(provider))
{
    if (m_provider) {
        m_provider->AddHandler(this);
    }
}

MessageBroker::~MessageBroker()
{
    // The provider was given a plain pointer to this broker, so that is withdrawn before the
    // subscriptions go.
    if (m_provider) {
        m_provider->RemoveHandler(this);
    }
    std::unordered_multimap<std::string, std::shared_ptr<QueuedMessageHandler>> subscriptions;
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        subscriptions.swap(m_subscriptions);
    }
    // The wrappers stop their workers as they go, outside the lock.
}

void MessageBroker::Handle(const Message& message)
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const auto range = m_subscriptions.equal_range(message.type);
    if (range.first == range.second) {
        lock.unlock();
        if (auto tracker = Tracking::ApplicationTrackerFactory::getApplicationTracker()) {
            tracker->TrackEvent("WS_MESSAGE_UNDEFINED", {{"WS_MSG_TYPE", message.type}});
        }
        return;
    }
    // Handle on a wrapper only queues a copy, so the shared lock is held briefly; it keeps these
    // iterators valid against a concurrent Subscribe or Unsubscribe.
    for (auto it = range.first; it != range.second; ++it) {
        it->second->Handle(message);
    }
}

void MessageBroker::Subscribe(const std::string& type, std::shared_ptr<IMessageHandler> handler)
{
    // Built before locking, because the wrapper starts a thread.
    auto wrapper = std::make_shared<QueuedMessageHandler>(std::move(handler));
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_subscriptions.emplace(type, std::move(wrapper));
}

void MessageBroker::Unsubscribe(const std::string& type, const std::shared_ptr<IMessageHandler>& handler)
{
    std::vector<std::shared_ptr<QueuedMessageHandler>> removed;
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        auto range = m_subscriptions.equal_range(type);
        for (auto it = range.first; it != range.second;) {
            if (it->second->Target() == handler) {
                // Moving the pointer out keeps the wrapper alive past the erase, which could
                // otherwise join its worker under the lock.
                removed.push_back(std::move(it->second));
                it = m_subscriptions.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Waiting for the workers outside the lock: a handler busy dispatching through this broker
    // would otherwise wait for us while we wait for it.
    removed.clear();
}

void MessageBroker::Send(const Message& message)
{
    if (m_provider) {
        m_provider->Send(message);
    }
}

}}} // namespace Zelmar::App::WebSocket
