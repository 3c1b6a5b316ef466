/*
 * Tests AppMutexLocker, a lock on a set of names that excludes other processes but can be taken
 * again inside its own. Since re-entry hides conflicts within one process, the exclusion tests
 * fork a ChildProcess and send it one-letter commands over a pair of pipes. The child runs its own
 * locker and answers each command with one letter. Children are forked before the test process
 * takes a lock, so that they inherit none.
 */
#include "base/OsUtil/AppMutexLocker.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using Zelmar::Util::AppMutexLocker;

namespace {

const std::string WatchFolderName = "{ec384fbc-4034-499f-adc6-6b15ccb2d0c8}";

TEST(AppMutexLocker, BuildingLocksNothingAndDestroyingUnlocks)
{
    {
        AppMutexLocker locker({ WatchFolderName });
        EXPECT_FALSE(locker.IsLocked());
        locker.UnlockAppMutex(); // an unlock without a lock is harmless
        ASSERT_TRUE(locker.TryLockAppMutex());
        EXPECT_TRUE(locker.IsLocked());
    }
    AppMutexLocker next({ WatchFolderName });
    EXPECT_TRUE(next.TryLockAppMutex());
}

TEST(AppMutexLocker, CountsLocksInsideOneProcess)
{
    AppMutexLocker first({ WatchFolderName });
    AppMutexLocker second({ WatchFolderName });
    ASSERT_TRUE(first.TryLockAppMutex());
    // Locked twice through one object: a try-and-release check must not free the first lock.
    ASSERT_TRUE(first.TryLockAppMutex());
    // The first object held two locks and now holds one. The next unlock brings it to zero, while
    // the lock of the second object stays untouched.
    first.UnlockAppMutex();
    EXPECT_TRUE(first.IsLocked());
    EXPECT_TRUE(second.TryLockAppMutex());
    first.UnlockAppMutex();
    EXPECT_FALSE(first.IsLocked());
    EXPECT_TRUE(second.IsLocked());
}

// A child process made with fork() that locks on command, so the two sides of the mutex are
// really two processes. Every wait is bounded.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> names)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            // The pid stays -1, so Started() returns false and the test stops at its assertion.
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            // Never returns, so the lines below run in the parent only. There the parent keeps the
            // write end for commands and the read end for answers.
            RunChild(std::move(names), toChild[0], fromChild[1]);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_toChild = toChild[1];
        m_fromChild = fromChild[0];
    }

    ~ChildProcess()
    {
        // The check matters: kill() with pid -1 signals every process the user may signal, and -1
        // is what a failed start or an earlier Kill() leaves behind.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Reap();
        }
        ::close(m_toChild);
        ::close(m_fromChild);
    }

    bool Started() const { return m_pid > 0; }

    // 'L' try to lock, 'U' unlock: answers '1' or '0' for a lock, 'u' for an unlock.
    char Ask(char command) const
    {
        if (::write(m_toChild, &command, 1) != 1) {
            return 'E';
        }
        pollfd wait { m_fromChild, POLLIN, 0 };
        // 'T' remains if no answer comes within 10 seconds, and 'E' means that a pipe failed.
        // Neither equals a real answer, so a stuck or dead child fails the comparison in the test.
        char answer = 'T';
        if (::poll(&wait, 1, 10000) == 1 && ::read(m_fromChild, &answer, 1) != 1) {
            answer = 'E';
        }
        return answer;
    }

    // Dies without unlocking, as a crash would.
    void Kill()
    {
        ::kill(m_pid, SIGKILL);
        Reap();
    }

private:
    // Serves commands until the pipe closes or breaks, then leaves through _exit(). That skips the
    // exit handlers and static destructors that fork() copied from the test program. It also skips
    // the locker's destructor, so a lock still held ends with the process.
    [[noreturn]] static void RunChild(std::vector<std::string> names, int in, int out)
    {
        AppMutexLocker locker(std::move(names));
        char command = 0;
        while (::read(in, &command, 1) == 1) {
            char answer = 'u';
            if (command == 'L') {
                answer = locker.TryLockAppMutex() ? '1' : '0';
            } else {
                locker.UnlockAppMutex();
            }
            if (::write(out, &answer, 1) != 1) {
                break;
            }
        }
        ::_exit(0);
    }

    // Waits until the child has really ended, so a test that locks right after Kill() does not
    // race with a process still going down.
    void Reap()
    {
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
};

TEST(AppMutexLocker, ExcludesOtherProcesses)
{
    // The child is forked before this process locks anything, so it shares none of its state.
    ChildProcess child({ WatchFolderName });
    ASSERT_TRUE(child.Started());

    AppMutexLocker locker({ WatchFolderName });
    ASSERT_TRUE(locker.TryLockAppMutex());
    EXPECT_EQ(child.Ask('L'), '0');
    locker.UnlockAppMutex();
    EXPECT_EQ(child.Ask('L'), '1');

    // The child holds the name now. A second object in this process must fail as well, since there
    // is no lock here that it could join.
    EXPECT_FALSE(locker.TryLockAppMutex());
    AppMutexLocker other({ WatchFolderName });
    EXPECT_FALSE(other.TryLockAppMutex()) << "re-entry counts inside one process only";
    EXPECT_EQ(child.Ask('U'), 'u');
    EXPECT_TRUE(locker.TryLockAppMutex());
}

TEST(AppMutexLocker, ACrashedHolderLeavesTheNameFree)
{
    ChildProcess child({ WatchFolderName });
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.Ask('L'), '1');
    AppMutexLocker locker({ WatchFolderName });
    EXPECT_FALSE(locker.TryLockAppMutex());
    child.Kill();
    EXPECT_TRUE(locker.TryLockAppMutex());
}

TEST(AppMutexLocker, TakesAllNamesOrNone)
{
    ChildProcess holder({ "second" });
    ChildProcess checker({ "first" });
    ASSERT_TRUE(holder.Started() && checker.Started());
    ASSERT_EQ(holder.Ask('L'), '1');

    // The name "second" is held by another process, so the attempt has to fail as a whole and give
    // back "first" if it was already taken.
    AppMutexLocker both({ "first", "second" });
    EXPECT_FALSE(both.TryLockAppMutex());
    EXPECT_FALSE(both.IsLocked());
    // "first" must not stay taken by the failed attempt.
    EXPECT_EQ(checker.Ask('L'), '1');
}

TEST(AppMutexLocker, NamesStayInsideTheRuntimeFolder)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString outside = QDir(runtime).absoluteFilePath("../escaped.lock");
    // Used as plain paths, the first name would climb out of the runtime folder and the second
    // would need a subfolder "a". The lock is still held during the checks, so any such file would
    // be there to see.
    AppMutexLocker locker({ "../escaped", "a/b" });
    ASSERT_TRUE(locker.TryLockAppMutex());
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_FALSE(QDir(runtime).exists("a"));
}

} // namespace
