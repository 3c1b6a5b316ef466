#include "ui/QtUtil/FunctorExecutionForwarder.h"
#include "support/EventWait.h"
#include "ui/QtUtil/TurnBudget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <shared_mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using Zelmar::Util::FunctorExecutionForwarder;

namespace {

using Zelmar::Test::ProcessEventsUntil;

void ProcessPendingEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace

TEST(FunctorExecutionForwarder, RunsLaterOnOwnerThreadEvenWhenForwardedFromIt)
{
    FunctorExecutionForwarder forwarder;
    bool ran = false;
    forwarder.Forward([&ran]() { ran = true; });
    EXPECT_FALSE(ran);
    ASSERT_TRUE(ProcessEventsUntil([&ran]() { return ran; }));
}

TEST(FunctorExecutionForwarder, KeepsOrderPerThreadAndRunsOneAtATimeOnOwnerThread)
{
    constexpr int kThreads = 6;
    constexpr int kCallsPerThread = 2000;
    FunctorExecutionForwarder forwarder;
    const std::thread::id owner = std::this_thread::get_id();

    std::map<int, std::vector<int>> received;
    int total = 0;
    int running = 0;
    bool overlapped = false;
    bool wrongThread = false;

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t]() {
            for (int i = 0; i < kCallsPerThread; ++i) {
                forwarder.Forward([&, t, i]() {
                    overlapped = overlapped || running != 0;
                    ++running;
                    wrongThread = wrongThread || std::this_thread::get_id() != owner;
                    received[t].push_back(i);
                    ++total;
                    --running;
                });
            }
        });
    }
    ASSERT_TRUE(ProcessEventsUntil([&total]() { return total == kThreads * kCallsPerThread; }));
    for (auto& producer : producers) {
        producer.join();
    }
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(wrongThread);
    for (int t = 0; t < kThreads; ++t) {
        const std::vector<int>& sequence = received[t];
        ASSERT_EQ(sequence.size(), static_cast<size_t>(kCallsPerThread));
        for (int i = 0; i < kCallsPerThread; ++i) {
            ASSERT_EQ(sequence[i], i) << "thread " << t;
        }
    }
}

TEST(FunctorExecutionForwarder, NestedEventLoopDoesNotStartTheNextFunction)
{
    FunctorExecutionForwarder forwarder;
    std::vector<int> order;
    forwarder.Forward([&order]() {
        order.push_back(1);
        // A modal dialog would spin the event loop like this.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        order.push_back(2);
    });
    forwarder.Forward([&order]() { order.push_back(3); });
    ASSERT_TRUE(ProcessEventsUntil([&order]() { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
}

TEST(FunctorExecutionForwarder, FailingFunctionDoesNotStopTheOthers)
{
    FunctorExecutionForwarder forwarder;
    int ran = 0;
    forwarder.Forward([]() { throw std::runtime_error("broken"); });
    forwarder.Forward([&ran]() { ++ran; });
    ASSERT_TRUE(ProcessEventsUntil([&ran]() { return ran == 1; }));
}

TEST(FunctorExecutionForwarder, DropsAndReleasesPendingFunctionsOnDestruction)
{
    auto token = std::make_shared<int>(0);
    int ran = 0;
    {
        FunctorExecutionForwarder forwarder;
        for (int i = 0; i < 10; ++i) {
            forwarder.Forward([&ran, token]() { ++ran; });
        }
        std::thread([&forwarder, &ran, token]() { forwarder.Forward([&ran, token]() { ++ran; }); }).join();
    }
    // Dropped functions are destroyed with the forwarder, not leaked into the event queue.
    EXPECT_EQ(token.use_count(), 1);
    ProcessPendingEvents();
    EXPECT_EQ(ran, 0);
}

TEST(FunctorExecutionForwarder, DestroyedByOneOfItsFunctionsRunsNoMore)
{
    auto forwarder = std::make_unique<FunctorExecutionForwarder>();
    std::vector<int> ran;
    forwarder->Forward([&]() {
        ran.push_back(1);
        forwarder.reset();
    });
    forwarder->Forward([&ran]() { ran.push_back(2); });
    ASSERT_TRUE(ProcessEventsUntil([&ran]() { return !ran.empty(); }));
    ProcessPendingEvents();
    EXPECT_EQ(ran, std::vector<int> { 1 });
}

// Producers forward as fast as they can while the owner runs some of the functions and then
// destroys the forwarder; whatever was posted but not yet run must never run afterwards.
TEST(FunctorExecutionForwarder, NothingRunsAfterDestructionWhileProducersRace)
{
    for (int round = 0; round < 20; ++round) {
        std::shared_mutex guard;
        auto forwarder = std::make_unique<FunctorExecutionForwarder>();
        FunctorExecutionForwarder* shared = forwarder.get();
        std::atomic<bool> destroyed { false };
        std::atomic<int> ranAfterDestruction { 0 };
        std::atomic<int> ran { 0 };
        std::atomic<bool> wantsToDestroy { false };

        std::vector<std::thread> producers;
        for (int t = 0; t < 4; ++t) {
            producers.emplace_back([&]() {
                for (int i = 0; i < 100000; ++i) {
                    {
                        std::shared_lock<std::shared_mutex> lock(guard);
                        if (!shared) {
                            return;
                        }
                        shared->Forward([&]() {
                            ++ran;
                            if (destroyed) {
                                ++ranAfterDestruction;
                            }
                        });
                    }
                    // Readers would otherwise keep the owner from ever taking the lock.
                    if (wantsToDestroy) {
                        std::this_thread::yield();
                    }
                }
            });
        }
        ASSERT_TRUE(ProcessEventsUntil([&ran]() { return ran > 50; }));
        wantsToDestroy = true;
        {
            std::unique_lock<std::shared_mutex> lock(guard);
            destroyed = true;
            forwarder.reset();
            shared = nullptr;
        }
        for (auto& producer : producers) {
            producer.join();
        }
        ProcessPendingEvents();
        ASSERT_EQ(ranAfterDestruction, 0) << "round " << round;
    }
}

// A forwarder made on a worker thread runs its functions on that thread's event loop.
TEST(FunctorExecutionForwarder, RunsOnTheThreadThatCreatedIt)
{
    QThread worker;
    QObject context;
    context.moveToThread(&worker);
    worker.start();
    std::unique_ptr<FunctorExecutionForwarder> forwarder;
    QMetaObject::invokeMethod(
        &context, [&forwarder]() { forwarder = std::make_unique<FunctorExecutionForwarder>(); },
        Qt::BlockingQueuedConnection);
    std::atomic<QThread*> ranOn { nullptr };
    if (forwarder) {
        forwarder->Forward([&ranOn]() { ranOn = QThread::currentThread(); });
        ProcessEventsUntil([&ranOn]() { return ranOn != nullptr; });
    }
    QMetaObject::invokeMethod(
        &context, [&forwarder]() { forwarder.reset(); }, Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();
    EXPECT_EQ(ranOn.load(), &worker);
}

// A burst of slow functions (a thousand files' events) must not hold the event loop until the
// last one ran: an event posted after the burst began is handled while the burst still runs,
// and the burst still runs whole and in order.
TEST(FunctorExecutionForwarder, LongBurstLetsOtherEventsRunBetweenItsSlices)
{
    constexpr int kCalls = 200;
    FunctorExecutionForwarder forwarder;
    std::vector<int> order;
    int ranWhenOtherEventCame = -1;
    for (int i = 0; i < kCalls; ++i) {
        forwarder.Forward([&order, i]() {
            order.push_back(i);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    QObject receiver;
    QMetaObject::invokeMethod(
        &receiver, [&] { ranWhenOtherEventCame = int(order.size()); }, Qt::QueuedConnection);
    ASSERT_TRUE(ProcessEventsUntil([&] { return int(order.size()) == kCalls && ranWhenOtherEventCame >= 0; }));
    EXPECT_LT(ranWhenOtherEventCame, kCalls);
    for (int i = 0; i < kCalls; ++i) {
        ASSERT_EQ(order[size_t(i)], i);
    }
}

// Every observer of the core has a forwarder of its own, and one turn of the loop delivers them
// all: a forwarder that finds the turn's budget used by another runs one function and leaves the
// rest to later turns, instead of taking a whole slice of its own on top.
TEST(FunctorExecutionForwarder, ForwardersOfOneThreadShareTheTurnsBudget)
{
    constexpr int kQuickCalls = 100;
    FunctorExecutionForwarder slow;
    FunctorExecutionForwarder quick;
    int quickRan = 0;
    slow.Forward([] { std::this_thread::sleep_for(std::chrono::milliseconds(Zelmar::Util::TurnBudget::TurnMs + 2)); });
    for (int i = 0; i < kQuickCalls; ++i) {
        quick.Forward([&quickRan] { ++quickRan; });
    }
    // One turn: the slow forwarder's delivery was posted first, and uses up the turn.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(quickRan, 1);
    ASSERT_TRUE(ProcessEventsUntil([&quickRan] { return quickRan == kQuickCalls; }));
}
