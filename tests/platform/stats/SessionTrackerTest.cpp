/*
 * Checks how a tracker learns of sessions that ended without cleanup, and how the shared tracker
 * instance is set and reset. The link between sessions is the folder given by MarkerFolder(),
 * which SetUp clears so that leftovers from earlier tests are not reported. A forked child plays
 * the crashed session and sends its id back through a pipe. The tests then start trackers in the
 * parent and compare their bad-session lists with that id.
 */
#include "stats/SessionStats/SessionTracker.h"
#include "stats/SessionStatsInstance/SessionTrackerInstance.h"

#include <gmock/gmock.h>

#include <QDir>

#include <sys/wait.h>
#include <unistd.h>

using namespace Zelmar::Tracking;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

class SessionTrackerTest : public ::testing::Test {
protected:
    void SetUp() override { QDir(SessionTracker::MarkerFolder()).removeRecursively(); }

    // A session in a child process that ends without shutting down, as a crash would.
    std::string CrashedSession()
    {
        int channel[2];
        if (::pipe(channel) != 0) {
            return std::string();
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            // Leaving by _exit skips this object's destructor. A plain return would run it and
            // carry on with the test in the child.
            SessionTracker tracker(nullptr, true);
            const std::string id = tracker.SessionId();
            ssize_t written = ::write(channel[1], id.data(), id.size());
            ::_exit(written == static_cast<ssize_t>(id.size()) ? 0 : 1);
        }
        ::close(channel[1]);
        char buffer[128] = {};
        // With the parent's write end closed, a child that dies early gives end of file here
        // instead of blocking. The result is then an empty string, which the caller asserts
        // against.
        const ssize_t size = ::read(channel[0], buffer, sizeof(buffer) - 1);
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return size > 0 ? std::string(buffer, static_cast<std::size_t>(size)) : std::string();
    }
};

TEST_F(SessionTrackerTest, UncleanEndIsReportedOnceAtTheNextStart)
{
    const std::string crashed = CrashedSession();
    ASSERT_FALSE(crashed.empty());

    {
        // The inner scope destroys this tracker before the next one starts, so its own session
        // must not count as bad either.
        SessionTracker tracker(nullptr, true);
        EXPECT_THAT(tracker.BadSessionsList(), ::testing::ElementsAre(crashed));
        EXPECT_NE(tracker.SessionId(), crashed);
    }
    SessionTracker later(nullptr, true);
    EXPECT_THAT(later.BadSessionsList(), IsEmpty());
}

TEST_F(SessionTrackerTest, RunningSessionIsNotBad)
{
    SessionTracker first(nullptr, true);
    SessionTracker second(nullptr, true);
    EXPECT_THAT(second.BadSessionsList(), Not(Contains(first.SessionId())));
    EXPECT_NE(first.SessionId(), second.SessionId());
}

TEST_F(SessionTrackerTest, InstanceIsSetAndReset)
{
    auto tracker = std::make_shared<SessionTracker>(nullptr, true);
    setSessionTrackerInstance(tracker);
    EXPECT_EQ(getSessionTrackerInstance(), tracker);
    resetSessionTrackerInstance();
    EXPECT_FALSE(getSessionTrackerInstance());
}

} // namespace
