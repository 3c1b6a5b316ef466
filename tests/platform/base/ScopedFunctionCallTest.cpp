/*
 * Checks a guard that pairs an entry function with an exit function and remembers whether it is
 * armed. Enter runs the entry and arms, Call runs the exit and disarms, and the destructor runs
 * the exit if the guard is still armed. The fixture's functions append words to trace, so the text
 * shows both which functions ran and in what order.
 */
#include "base/Core/ScopedFunctionCall.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Zelmar::Core::ScopedFunctionCall;

namespace {

class ScopedFunctionCallTest : public ::testing::Test {
protected:
    std::function<void()> Entry()
    {
        // Captures the fixture, so a guard must end before the test object does; here guards are
        // locals of the test bodies.
        return [this]() { trace += "enter "; };
    }
    std::function<void()> Exit()
    {
        return [this]() { trace += "exit "; };
    }
    std::string trace;
};

TEST_F(ScopedFunctionCallTest, CallNowRunsEntryAtOnceAndExitAtTheEndOfTheScope)
{
    {
        ScopedFunctionCall guard(Entry(), Exit(), true);
        EXPECT_EQ(trace, "enter ");
    }
    EXPECT_EQ(trace, "enter exit ");
}

TEST_F(ScopedFunctionCallTest, GuardNeverEnteredRunsNothing)
{
    {
        ScopedFunctionCall guard(Entry(), Exit(), false);
    }
    EXPECT_EQ(trace, "");
}

TEST_F(ScopedFunctionCallTest, EnteringAnArmedGuardDoesNotRunTheEntryAgain)
{
    {
        ScopedFunctionCall guard(Entry(), Exit(), false);
        guard.Enter();
        // The guard is armed by now, so this call does nothing and the trace holds a single
        // "enter".
        guard.Enter();
    }
    EXPECT_EQ(trace, "enter exit ");
}

TEST_F(ScopedFunctionCallTest, CallRunsTheExitOnceAndDisarms)
{
    {
        ScopedFunctionCall guard(Entry(), Exit(), true);
        guard.Call();
        guard.Call();
        // Read inside the scope to see the effect of Call alone; the same check after the scope
        // shows that the destructor adds nothing.
        EXPECT_EQ(trace, "enter exit ");
    }
    EXPECT_EQ(trace, "enter exit ");
}

TEST_F(ScopedFunctionCallTest, GuardCanBeEnteredAgainAfterCall)
{
    {
        ScopedFunctionCall guard(Entry(), Exit(), true);
        guard.Call();
        guard.Enter();
    }
    EXPECT_EQ(trace, "enter exit enter exit ");
}

TEST_F(ScopedFunctionCallTest, ExitRunsWhenTheGuardedStepThrows)
{
    // With the third argument left out the entry runs at construction. The exit runs during
    // unwinding, before the exception reaches the macro.
    EXPECT_THROW(
        {
            ScopedFunctionCall guard(Entry(), Exit());
            throw std::runtime_error("step failed");
        },
        std::runtime_error);
    EXPECT_EQ(trace, "enter exit ");
}

TEST_F(ScopedFunctionCallTest, ArmedGuardWithoutEntryFunctionStillRunsItsExit)
{
    {
        // A null entry is skipped, yet the guard still counts as armed.
        ScopedFunctionCall guard(nullptr, Exit(), true);
    }
    EXPECT_EQ(trace, "exit ");
}

TEST_F(ScopedFunctionCallTest, EntryThatThrowsLeavesTheGuardUnarmed)
{
    ScopedFunctionCall guard([]() { throw std::runtime_error("no"); }, Exit(), false);
    EXPECT_THROW(guard.Enter(), std::runtime_error);
    // The entry never completed, so there is nothing to undo, and Call must not run the exit.
    guard.Call();
    EXPECT_EQ(trace, "");
}

TEST_F(ScopedFunctionCallTest, ExitThatThrowsInCallIsNotRunAgainByTheDestructor)
{
    int exits = 0;
    {
        ScopedFunctionCall guard(nullptr, [&exits]() {
            ++exits;
            throw std::runtime_error("exit failed");
        });
        // The exception reaches the caller of Call, but the guard must be disarmed by then, or the
        // destructor would raise the count to 2.
        EXPECT_THROW(guard.Call(), std::runtime_error);
    }
    EXPECT_EQ(exits, 1);
}

TEST_F(ScopedFunctionCallTest, ExitThatThrowsInTheDestructorDoesNotEscape)
{
    // Destructors are noexcept by default, so an exception leaving one would end the program; the
    // guard has to swallow it.
    EXPECT_NO_THROW({ ScopedFunctionCall guard(nullptr, []() { throw std::runtime_error("exit failed"); }); });
}

} // namespace
