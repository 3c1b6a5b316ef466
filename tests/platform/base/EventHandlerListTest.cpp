/*
 * Registers observers in an EventHandlerList that runs synchronously and reads the order of calls
 * from a shared log, where observer A notified with 1 leaves "A1". The hooks of RecordingObserver
 * change the list, notify again or throw in the middle of a pass, which shows that a pass works on
 * the observers present at its start. The last tests use two threads: passes must not overlap, yet
 * registering must not wait for a running pass.
 */
#include "base/Core/EventHandlerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Zelmar::Core::EventHandlerList;
using Zelmar::Core::EventPublisher;
using Zelmar::Core::SyncExecutePolicy;

namespace {

class ITestObserver {
public:
    virtual ~ITestObserver() = default;
    virtual void OnEvent(int value) = 0;
    virtual void OnValues(const std::vector<int>& values) = 0;
};

using TestList = EventHandlerList<ITestObserver, SyncExecutePolicy>;

// Records its calls in a log shared by all observers of a test; an optional hook runs inside the
// call so a test can act on the list during a pass.
class RecordingObserver : public ITestObserver {
public:
    // Keeps a reference to the log, which must therefore outlive the observer.
    RecordingObserver(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }

    void OnEvent(int value) override
    {
        // Logged before the hook runs, so the entries of a nested notification come after this
        // one.
        m_log.push_back(m_name + std::to_string(value));
        if (onEvent) {
            onEvent(value);
        }
    }

    void OnValues(const std::vector<int>& values) override
    {
        received.push_back(values);
        if (onValues) {
            onValues();
        }
    }

    std::function<void(int)> onEvent;
    std::function<void()> onValues;
    std::vector<std::vector<int>> received;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Puts one space between entries and none at the ends: "A1" and "B1" give "A1 B1", an empty log
// gives "".
std::string Joined(const std::vector<std::string>& log)
{
    std::string text;
    for (const std::string& entry : log) {
        text += (text.empty() ? "" : " ") + entry;
    }
    return text;
}

struct RegistrationCase {
    const char* title;
    // Operations applied in order: "+A" registers A, "-A" unregisters A, "+0" and "-0" pass null.
    const char* operations;
    // Calls made by one notification with value 1.
    const char* expectedCalls;
};

void PrintTo(const RegistrationCase& registrationCase, std::ostream* out)
{
    *out << registrationCase.title;
}

class EventHandlerListRegistration : public ::testing::TestWithParam<RegistrationCase> {
};

TEST_P(EventHandlerListRegistration, NotifiesTheRegisteredObserversInOrder)
{
    std::vector<std::string> log;
    std::map<char, RecordingObserver> observers;
    for (char name : {'A', 'B', 'C'}) {
        // Built in place with the log passed by reference. Map nodes do not move, so the addresses
        // handed to the list stay valid as more observers are added.
        observers.emplace(std::piecewise_construct, std::forward_as_tuple(name),
            std::forward_as_tuple(std::string(1, name), log));
    }
    TestList list;
    std::istringstream operations(GetParam().operations);
    std::string operation;
    while (operations >> operation) {
        // Takes the second character as the name, with '0' for null. A letter other than A, B or C
        // would throw from at().
        ITestObserver* observer = operation[1] == '0' ? nullptr : &observers.at(operation[1]);
        if (operation[0] == '+') {
            list.RegisterEventHandler(observer);
        } else {
            list.UnregisterEventHandler(observer);
        }
    }

    list.Notify(&ITestObserver::OnEvent, 1);

    EXPECT_EQ(Joined(log), GetParam().expectedCalls);
}

// In "+A +B +A -A" the second +A adds nothing, so a single -A removes A and leaves "B1". In "+A +B
// -A +A" A had really gone, so it comes back behind B: "B1 A1".
INSTANTIATE_TEST_SUITE_P(Cases, EventHandlerListRegistration,
    ::testing::Values(RegistrationCase{"EmptyList", "", ""},
        RegistrationCase{"OrderOfRegistration", "+B +A +C", "B1 A1 C1"},
        RegistrationCase{"AddedTwiceRemovedOnce", "+A +B +A -A", "B1"},
        RegistrationCase{"DuplicateKeepsFirstPlace", "+A +B +A", "A1 B1"},
        RegistrationCase{"NullIsIgnored", "+0 +A -0", "A1"},
        RegistrationCase{"RemovingUnknownChangesNothing", "+A +B -C", "A1 B1"},
        RegistrationCase{"RemovingKeepsTheOthersInOrder", "+A +B +C -B", "A1 C1"},
        RegistrationCase{"ReAddedGoesToTheEnd", "+A +B -A +A", "B1 A1"}),
    [](const ::testing::TestParamInfo<RegistrationCase>& info) { return info.param.title; });

class EventHandlerListPass : public ::testing::Test {
protected:
    // Declared before the observers, which bind to it when they are constructed.
    std::vector<std::string> log;
    RecordingObserver a{"A", log};
    RecordingObserver b{"B", log};
    RecordingObserver c{"C", log};
    TestList list;
};

// B leaves from inside its own call. The first pass must still go on to C without skipping it, and
// the second has only A and C.
TEST_F(EventHandlerListPass, ObserverRemovingItselfIsCalledOnceInThatPassAndNeverAgain)
{
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);
    list.RegisterEventHandler(&c);
    b.onEvent = [this](int) { list.UnregisterEventHandler(&b); };

    list.Notify(&ITestObserver::OnEvent, 1);
    list.Notify(&ITestObserver::OnEvent, 2);

    EXPECT_EQ(Joined(log), "A1 B1 C1 A2 C2");
}

// B1 appears although A removed B just before. An observer unregistered during a pass must
// therefore stay alive until that pass ends.
TEST_F(EventHandlerListPass, ObserverRemovedByAnotherDuringThePassIsStillCalledInIt)
{
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);
    a.onEvent = [this](int) { list.UnregisterEventHandler(&b); };

    list.Notify(&ITestObserver::OnEvent, 1);
    list.Notify(&ITestObserver::OnEvent, 2);

    EXPECT_EQ(Joined(log), "A1 B1 A2");
}

// The hook registers B in both passes; the second time is a duplicate and changes nothing, so B2
// appears once.
TEST_F(EventHandlerListPass, ObserverAddedDuringThePassIsFirstCalledInTheNext)
{
    list.RegisterEventHandler(&a);
    a.onEvent = [this](int) { list.RegisterEventHandler(&b); };

    list.Notify(&ITestObserver::OnEvent, 1);
    list.Notify(&ITestObserver::OnEvent, 2);

    EXPECT_EQ(Joined(log), "A1 A2 B2");
}

// Notify has to be callable again from within a call on the same thread; a plain mutex held over
// the pass would deadlock here. The test for 1 ends the recursion: A1, then the whole inner pass
// A2 B2, then B1.
TEST_F(EventHandlerListPass, NestedNotificationRunsCompletelyBeforeTheOuterPassGoesOn)
{
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);
    a.onEvent = [this](int value) {
        if (value == 1) {
            list.Notify(&ITestObserver::OnEvent, 2);
        }
    };

    list.Notify(&ITestObserver::OnEvent, 1);

    EXPECT_EQ(Joined(log), "A1 A2 B2 B1");
}

// A's hook overwrites the source vector with {9} before B is called. B still receives {1, 2, 3},
// so the event must hold its own copy and not a reference to the caller's vector.
TEST_F(EventHandlerListPass, EveryObserverGetsTheVectorAsItWasWhenTheEventWasMade)
{
    std::vector<int> publisherValues{1, 2, 3};
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);
    a.onValues = [&publisherValues]() { publisherValues.assign({9}); };

    list.Notify(&ITestObserver::OnValues, publisherValues);

    const std::vector<std::vector<int>> expected{{1, 2, 3}};
    EXPECT_EQ(a.received, expected);
    EXPECT_EQ(b.received, expected);
    EXPECT_EQ(publisherValues, std::vector<int>{9});
}

class MutatingObserver : public ITestObserver {
public:
    void OnEvent(int) override {}
    // An observer that changes the values it was given must not change what the next one sees.
    void OnValues(const std::vector<int>& values) override
    {
        // Recorded before the change below, so this shows what arrived.
        seen.push_back(values);
        const_cast<std::vector<int>&>(values).push_back(0);
    }
    std::vector<std::vector<int>> seen;
};

// With one vector shared by both observers, the second would see {5, 0}.
TEST_F(EventHandlerListPass, EachObserverGetsItsOwnCopyOfTheEvent)
{
    MutatingObserver first;
    MutatingObserver second;
    list.RegisterEventHandler(&first);
    list.RegisterEventHandler(&second);

    list.Notify(&ITestObserver::OnValues, std::vector<int>{5});

    EXPECT_EQ(first.seen, std::vector<std::vector<int>>{{5}});
    EXPECT_EQ(second.seen, std::vector<std::vector<int>>{{5}});
}

// Here the callable receives the observer's pointer and supplies the argument itself, in place of
// a member pointer with separate arguments.
TEST_F(EventHandlerListPass, CallableEventsAreCalledWithEachObserver)
{
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);

    list.Notify([](ITestObserver* observer) { observer->OnEvent(7); });

    EXPECT_EQ(Joined(log), "A7 B7");
}

// C1 is missing because B's exception leaves the first pass and reaches the caller of Notify. The
// second pass still calls all three, so neither a registration is lost nor a lock left held.
TEST_F(EventHandlerListPass, ExceptionEndsThePassAndLeavesTheListAsItWas)
{
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);
    list.RegisterEventHandler(&c);
    b.onEvent = [](int value) {
        if (value == 1) {
            throw std::runtime_error("observer failed");
        }
    };

    EXPECT_THROW(list.Notify(&ITestObserver::OnEvent, 1), std::runtime_error);
    list.Notify(&ITestObserver::OnEvent, 2);

    EXPECT_EQ(Joined(log), "A1 B1 A2 B2 C2");
}

// Works through the base class. Adding A under both names counts as one registration, so one
// removal is enough.
TEST_F(EventHandlerListPass, BothSpellingsRegisterTheSameWay)
{
    EventPublisher<ITestObserver>& publisher = list;
    publisher.AddObserver(&a);
    publisher.RegisterEventHandler(&a);
    publisher.AddObserver(&b);
    publisher.RemoveObserver(&a);

    list.Notify(&ITestObserver::OnEvent, 1);

    EXPECT_EQ(Joined(log), "B1");
}

// Counts how many passes are inside their observers at once.
class OverlapObserver : public ITestObserver {
public:
    // The observer registered first must get first = true and the one registered last must get
    // last = true, because together they mark the start and end of a pass.
    OverlapObserver(std::atomic<int>& inside, std::atomic<bool>& overlapped, bool first, bool last)
        : m_inside(inside)
        , m_overlapped(overlapped)
        , m_first(first)
        , m_last(last)
    {
    }

    void OnEvent(int) override
    {
        // fetch_add returns the count before the addition: 0 when no pass is under way, 1 when the
        // other thread is between its first and last observer. Other observers skip the count.
        if (m_first && m_inside.fetch_add(1) != 0) {
            m_overlapped = true;
        }
        // Give the other thread every chance to slip in between two observers of one pass.
        for (int i = 0; i < 20; ++i) {
            std::this_thread::yield();
        }
        if (m_last) {
            m_inside.fetch_sub(1);
        }
    }
    void OnValues(const std::vector<int>&) override {}

private:
    std::atomic<int>& m_inside;
    std::atomic<bool>& m_overlapped;
    bool m_first;
    bool m_last;
};

// Two threads make 2000 passes each over three observers. Every entry is matched by an exit, so
// the count is back at 0 after both joins.
TEST(EventHandlerListThreads, NotificationsFromTwoThreadsNeverInterleave)
{
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    OverlapObserver first(inside, overlapped, true, false);
    OverlapObserver middle(inside, overlapped, false, false);
    OverlapObserver last(inside, overlapped, false, true);
    TestList list;
    list.RegisterEventHandler(&first);
    list.RegisterEventHandler(&middle);
    list.RegisterEventHandler(&last);

    auto notifyMany = [&list]() {
        for (int i = 0; i < 2000; ++i) {
            list.Notify(&ITestObserver::OnEvent, i);
        }
    };
    std::thread one(notifyMany);
    std::thread two(notifyMany);
    one.join();
    two.join();

    EXPECT_FALSE(overlapped);
    EXPECT_EQ(inside, 0);
}

TEST(EventHandlerListThreads, RegisteringFromAnotherThreadIsNotHeldUpByARunningPass)
{
    std::vector<std::string> log;
    RecordingObserver blocking("A", log);
    RecordingObserver late("B", log);
    TestList list;
    list.RegisterEventHandler(&blocking);

    std::promise<void> passStarted;
    std::promise<void> releasePass;
    std::shared_future<void> release = releasePass.get_future().share();
    blocking.onEvent = [&](int value) {
        // Only the first notification blocks. Without this test the one with value 2 would set the
        // promise again, which throws.
        if (value == 1) {
            passStarted.set_value();
            // Longer than the 5 seconds granted to the registration, so a registration that waits
            // for the pass is seen as late before the pass gives up by itself.
            release.wait_for(std::chrono::seconds(10));
        }
    };
    std::thread notifier([&list]() { list.Notify(&ITestObserver::OnEvent, 1); });
    // Makes sure that the registration begins while the pass is inside its observer.
    passStarted.get_future().wait();

    auto registration = std::async(std::launch::async, [&]() { list.RegisterEventHandler(&late); });
    const bool registeredDuringPass = registration.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // The pass is released and the thread joined before anything is checked, so a failing test
    // ends too and no running thread is left behind.
    releasePass.set_value();
    notifier.join();
    registration.wait();

    EXPECT_TRUE(registeredDuringPass);
    list.Notify(&ITestObserver::OnEvent, 2);
    EXPECT_EQ(Joined(log), "A1 A2 B2");
}

} // namespace
