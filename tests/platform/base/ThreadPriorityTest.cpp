/*
 * Checks that background mode moves the process's other threads to SCHED_IDLE while the calling
 * thread keeps SCHED_OTHER. Worker supplies a parked thread with a known id to look at. The mode
 * applies to the whole process, so the tests finish by asking for normal priority.
 */
#include "base/OsUtil/ThreadPriority.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Zelmar::Util;

namespace {

// The kernel's id for one thread; getpid would give the same number on all of them.
pid_t ThisThread()
{
    return pid_t(::syscall(SYS_gettid));
}

// A thread that reports its id and waits until it is let go.
class Worker {
public:
    Worker()
        : m_thread([this] {
            m_id = ThisThread();
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.notify_all();
            m_release.wait(lock, [this] { return m_done; });
        })
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns once the id is published, so Id() is never 0 for a caller. The predicate also
        // covers a thread that was ready before this wait began.
        m_ready.wait(lock, [this] { return m_id.load() != 0; });
    }
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the mutex so that the change cannot fall between the worker's check and
            // its wait, which would leave join hanging.
            m_done = true;
        }
        m_release.notify_all();
        m_thread.join();
    }
    pid_t Id() const { return m_id; }

private:
    std::atomic<pid_t> m_id { 0 };
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_release;
    bool m_done = false;
    // Declared last because members are initialized in order: the thread starts at once and uses
    // the mutex, the conditions and the flag above.
    std::thread m_thread;
};

TEST(ThreadPriorityTest, BackgroundIdlesTheOtherThreadsAndNormalPutsThemBack)
{
    Worker worker;
    ASSERT_EQ(Details::ThreadPolicy(worker.Id()), SCHED_OTHER);
    ASSERT_TRUE(SetBackgroundPriority(true));
    EXPECT_TRUE(IsBackgroundPriority());
    EXPECT_EQ(Details::ThreadPolicy(worker.Id()), SCHED_IDLE);
    EXPECT_EQ(Details::ThreadPolicy(ThisThread()), SCHED_OTHER) << "the GUI thread must stay responsive";

    const bool restored = SetBackgroundPriority(false);
    // The mode reads as normal even if the system refused to raise the threads again, so this is
    // checked before the skip.
    EXPECT_FALSE(IsBackgroundPriority());
    if (!restored) {
        GTEST_SKIP() << "this user may not leave SCHED_IDLE (RLIMIT_NICE); the threads stay idle until they end";
    }
    EXPECT_EQ(Details::ThreadPolicy(worker.Id()), SCHED_OTHER);
}

TEST(ThreadPriorityTest, AskingTwiceChangesNothing)
{
    EXPECT_TRUE(SetBackgroundPriority(false));
    EXPECT_TRUE(SetBackgroundPriority(false));
    EXPECT_FALSE(IsBackgroundPriority());
    EXPECT_FALSE(Details::ProcessThreads().empty());
}

} // namespace
