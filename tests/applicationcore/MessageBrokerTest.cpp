/*
 * Checks how the broker routes messages by type to handlers that run on worker threads, and what
 * it reports to the application tracker when a type has no handler. The fixture installs a
 * recording tracker before each test, and handler doubles record payloads and thread ids under a
 * mutex. Because delivery is asynchronous, tests either wait for a count or call Unsubscribe,
 * which returns only after queued messages are handled, before they read results. The later tests
 * call back into the broker from inside a handler to expose deadlocks.
 */
#include "Zelmar/App/MessageBroker/MessageBroker.h"
#include "stats/StatsFactory/ApplicationTrackerFactory.h"
#include "support/TrackerDoubles.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using namespace Zelmar::App::WebSocket;
using namespace std::chrono_literals;

namespace {

class RecordingTracker : public Zelmar::Test::SilentTracker {
public:
    bool TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties) override
    {
        // Events can arrive from a worker as well as the test thread, as when a handler dispatches
        // an unsubscribed type, so the list needs the lock.
        std::lock_guard<std::mutex> lock(mutex);
        events.emplace_back(name, properties);
        return true;
    }

    std::mutex mutex;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
};

class RecordingHandler : public IMessageHandler {
public:
    explicit RecordingHandler(std::chrono::milliseconds delay = 0ms) : m_delay(delay) {}

    void Handle(const Message& message) override
    {
        // Sleeping before taking the lock keeps a slow handler from blocking readers, and a
        // message counts as received only once its delay is over.
        std::this_thread::sleep_for(m_delay);
        std::lock_guard<std::mutex> lock(m_mutex);
        // boost::get throws if the payload holds another alternative, so this handler accepts only
        // int32_t messages such as those from Make.
        m_received.push_back(boost::get<int32_t>(message.payload));
        m_threads.insert(std::this_thread::get_id());
        m_changed.notify_all();
    }

    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Gives up after five seconds and returns false. The test is "at least count", so extra
        // deliveries do not fail here and need a separate check on Received.
        return m_changed.wait_for(lock, 5s, [&] { return m_received.size() >= count; });
    }

    std::vector<int32_t> Received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

    size_t ThreadCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads.size();
    }

private:
    std::chrono::milliseconds m_delay;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int32_t> m_received;
    std::set<std::thread::id> m_threads;
};

Message Make(const std::string& type, int32_t value)
{
    return Message {type, MessageValue(value)};
}

class MessageBrokerTest : public ::testing::Test {
protected:
    void SetUp() override { Zelmar::Tracking::ApplicationTrackerFactory::setApplicationTracker(tracker); }
    // Clears the shared factory setting so that the next test does not report into this fixture's
    // tracker.
    void TearDown() override { Zelmar::Tracking::ApplicationTrackerFactory::setApplicationTracker(nullptr); }

    std::shared_ptr<RecordingTracker> tracker = std::make_shared<RecordingTracker>();
};

} // namespace

TEST_F(MessageBrokerTest, UnsubscribedTypeIsReportedOnceAndDeliveredNowhere)
{
    MessageBroker broker;
    auto handler = std::make_shared<RecordingHandler>();
    broker.Subscribe("Progress", handler);

    // Type matching is case-sensitive: "progress" does not reach the handler for "Progress" and is
    // reported under the spelling that was sent.
    broker.Handle(Make("progress", 1));

    ASSERT_EQ(tracker->events.size(), 1u);
    EXPECT_EQ(tracker->events[0].first, "WS_MESSAGE_UNDEFINED");
    EXPECT_EQ(tracker->events[0].second, (std::map<std::string, std::string> {{"WS_MSG_TYPE", "progress"}}));
    // Unsubscribing first drains anything queued, so the empty result below cannot merely mean
    // that delivery was still pending.
    broker.Unsubscribe("Progress", handler);
    EXPECT_TRUE(handler->Received().empty());
}

TEST_F(MessageBrokerTest, HandlerSubscribedTwiceGetsEveryMessageTwiceUntilOneUnsubscribe)
{
    MessageBroker broker;
    auto handler = std::make_shared<RecordingHandler>();
    broker.Subscribe("a", handler);
    broker.Subscribe("a", handler);

    broker.Handle(Make("a", 7));
    ASSERT_TRUE(handler->WaitFor(2));
    // One call removes both registrations: 7 was delivered twice, while 8 finds no handler and
    // yields the single tracker event.
    broker.Unsubscribe("a", handler);
    broker.Handle(Make("a", 8));

    EXPECT_EQ(handler->Received(), (std::vector<int32_t> {7, 7}));
    EXPECT_EQ(tracker->events.size(), 1u) << "after the unsubscribe the type has no handler left";
}

TEST_F(MessageBrokerTest, TwoTypesAreServedOnTwoWorkerThreads)
{
    MessageBroker broker;
    auto handler = std::make_shared<RecordingHandler>();
    broker.Subscribe("a", handler);
    broker.Subscribe("b", handler);
    broker.Handle(Make("a", 1));
    broker.Handle(Make("b", 2));
    ASSERT_TRUE(handler->WaitFor(2));
    // Both types share one handler object, so two distinct thread ids show that the worker belongs
    // to the type, not to the handler.
    EXPECT_EQ(handler->ThreadCount(), 2u);
}

TEST_F(MessageBrokerTest, SlowHandlerReceivesMessagesInOrderAndQueuedOnesBeforeUnsubscribeReturns)
{
    MessageBroker broker;
    auto handler = std::make_shared<RecordingHandler>(5ms);
    broker.Subscribe("a", handler);
    for (int32_t i = 0; i < 10; ++i) {
        broker.Handle(Make("a", i));
    }
    // Ten messages at 5 ms each need at least 50 ms, so most are normally still queued here. No
    // WaitFor is needed, since the call itself must let 0 to 9 finish.
    broker.Unsubscribe("a", handler);
    EXPECT_EQ(handler->Received(), (std::vector<int32_t> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(MessageBrokerTest, SendWithoutProviderDoesNothing)
{
    MessageBroker broker;
    EXPECT_NO_THROW(broker.Send(Make("a", 1)));
    EXPECT_TRUE(tracker->events.empty());
}

namespace {

// Dispatches through the broker from inside its own handling, as a component relaying messages does.
class RelayingHandler : public IMessageHandler {
public:
    explicit RelayingHandler(MessageBroker& broker) : m_broker(broker) {}
    void Handle(const Message& message) override
    {
        entered = true;
        // Holds the handler inside Handle long enough for the test thread to enter Unsubscribe, so
        // the nested dispatch overlaps with it.
        std::this_thread::sleep_for(50ms);
        m_broker.Handle(Make("elsewhere", boost::get<int32_t>(message.payload)));
    }
    std::atomic<bool> entered {false};

private:
    MessageBroker& m_broker;
};

class SelfUnsubscribingHandler : public IMessageHandler, public std::enable_shared_from_this<SelfUnsubscribingHandler> {
public:
    explicit SelfUnsubscribingHandler(MessageBroker& broker) : m_broker(broker) {}
    void Handle(const Message&) override
    {
        // shared_from_this needs an owning shared_ptr, so create this handler with make_shared.
        // The flag below is set only if the call returns, so a worker waiting for itself would
        // leave it false.
        m_broker.Unsubscribe("a", shared_from_this());
        done = true;
    }
    std::atomic<bool> done {false};

private:
    MessageBroker& m_broker;
};

} // namespace

TEST_F(MessageBrokerTest, UnsubscribeWhileTheHandlerDispatchesThroughTheBrokerDoesNotDeadlock)
{
    MessageBroker broker;
    auto relay = std::make_shared<RelayingHandler>(broker);
    broker.Subscribe("a", relay);
    broker.Handle(Make("a", 1));
    // Unsubscribing before the handler has started would not guarantee the overlap this test is
    // about.
    while (!relay->entered) {
        std::this_thread::yield();
    }
    broker.Unsubscribe("a", relay);
    std::lock_guard<std::mutex> lock(tracker->mutex);
    // Unsubscribe has waited for the running handler, so its relayed "elsewhere" message is
    // already recorded as having no subscriber.
    ASSERT_EQ(tracker->events.size(), 1u);
    EXPECT_EQ(tracker->events[0].second.at("WS_MSG_TYPE"), "elsewhere");
}

TEST_F(MessageBrokerTest, HandlerMayUnsubscribeItselfFromItsOwnWorker)
{
    MessageBroker broker;
    auto handler = std::make_shared<SelfUnsubscribingHandler>(broker);
    broker.Subscribe("a", handler);
    broker.Handle(Make("a", 1));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!handler->done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(handler->done);
    // The handler is gone by now, so this second message produces the only tracker event.
    broker.Handle(Make("a", 2));
    EXPECT_EQ(tracker->events.size(), 1u);
}

TEST(MessageValue, KeepsItsAlternativesInOrder)
{
    // which() returns the zero-based position of the held alternative, so reordering the variant's
    // types would break these numbers. The map is 5 and the sequence 6.
    MessageValue value = MessageMap {{"list", MessageSequence {MessageValue(std::string("x")), MessageValue(true)}}};
    EXPECT_EQ(value.which(), 5);
    EXPECT_EQ(MessageValue(Nothing {}).which(), 0);
    EXPECT_EQ(MessageValue(std::string()).which(), 1);
    EXPECT_EQ(MessageValue(int32_t(1)).which(), 2);
    EXPECT_EQ(MessageValue(int64_t(1)).which(), 3);
    EXPECT_EQ(MessageValue(false).which(), 4);
    EXPECT_EQ(MessageValue(MessageSequence {}).which(), 6);
}
