/*
 * Switches the other threads of the process between normal and idle scheduling.
 * SetBackgroundPriority lists the threads from /proc, lowers those under SCHED_OTHER and notes
 * their ids in g_changed; the call that leaves background mode walks that list and empties it. One
 * mutex guards both the list and the mode flag, so switches from several threads run one after the
 * other.
 */
#include "base/OsUtil/ThreadPriority.h"

#include <dirent.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <glog/logging.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Zelmar::Util {

namespace {

std::mutex g_mutex;
bool g_background = false;
// The threads moved to SCHED_IDLE, so that only they are moved back.
std::vector<pid_t> g_changed;

pid_t CurrentThread()
{
    // The kernel's thread id, the kind that names the entries of /proc/self/task, so the two can
    // be compared.
    return pid_t(::syscall(SYS_gettid));
}

bool SetPolicy(pid_t thread, int policy)
{
    // Linux accepts only priority 0 for SCHED_OTHER and SCHED_IDLE.
    sched_param parameters {};
    parameters.sched_priority = 0;
    return ::sched_setscheduler(thread, policy, &parameters) == 0;
}

} // namespace

namespace Details {

std::vector<pid_t> ProcessThreads()
{
    std::vector<pid_t> threads;
    DIR* folder = ::opendir("/proc/self/task");
    if (!folder) {
        return threads;
    }
    while (dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        // Drops "." and "..", where strtol reads no digits and leaves end at the start of the
        // name.
        if (end != entry->d_name && *end == '\0' && id > 0) {
            threads.push_back(pid_t(id));
        }
    }
    ::closedir(folder);
    // SetBackgroundPriority searches this list with binary_search, which needs it sorted.
    std::sort(threads.begin(), threads.end());
    return threads;
}

int ThreadPolicy(pid_t thread)
{
    return ::sched_getscheduler(thread);
}

} // namespace Details

bool SetBackgroundPriority(bool background)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (background == g_background) {
        return true;
    }
    g_background = background;
    const pid_t self = CurrentThread();
    bool complete = true;
    if (background) {
        for (pid_t thread : Details::ProcessThreads()) {
            // Threads under another policy (real-time audio, say) chose it; they keep it.
            if (thread == self || Details::ThreadPolicy(thread) != SCHED_OTHER) {
                continue;
            }
            // ESRCH means the thread ended after it was listed, which does not count as a failure.
            if (SetPolicy(thread, SCHED_IDLE)) {
                g_changed.push_back(thread);
            } else if (errno != ESRCH) {
                complete = false;
            }
        }
    } else {
        const std::vector<pid_t> running = Details::ProcessThreads();
        for (pid_t thread : g_changed) {
            // A noted thread may have ended or been given another policy since; only one that
            // still runs under SCHED_IDLE is restored.
            if (!std::binary_search(running.begin(), running.end(), thread)
                || Details::ThreadPolicy(thread) != SCHED_IDLE) {
                continue;
            }
            if (!SetPolicy(thread, SCHED_OTHER) && errno != ESRCH) {
                complete = false;
            }
        }
        g_changed.clear();
    }
    if (!complete) {
        LOG(WARNING) << "Could not " << (background ? "lower" : "restore")
                     << " the priority of every thread: " << std::strerror(errno);
    }
    return complete;
}

bool IsBackgroundPriority()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_background;
}

} // namespace Zelmar::Util
