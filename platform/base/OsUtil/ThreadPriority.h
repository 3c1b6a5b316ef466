#pragma once

#include <sys/types.h>

#include <vector>

namespace Zelmar::Util {

// Background priority for a process that works while nobody watches it (the window in the
// tray): every thread but the calling one (the GUI thread, which must stay responsive) is put
// under SCHED_IDLE, so conversion and its codec threads take processor time only when nothing
// else wants it. Threads those threads start later inherit it. Leaving background priority
// puts back exactly the threads it changed that still run.
//
// Without the right to leave SCHED_IDLE (an unprivileged process with RLIMIT_NICE 0 may not),
// the threads stay at idle priority until they end; false is returned and nothing else fails.
bool SetBackgroundPriority(bool background);
bool IsBackgroundPriority();

namespace Details {
// The ids of this process's threads, from /proc/self/task.
std::vector<pid_t> ProcessThreads();
// The scheduling policy of one thread (SCHED_OTHER, SCHED_IDLE ...), -1 when it is gone.
int ThreadPolicy(pid_t thread);
} // namespace Details

} // namespace Zelmar::Util
