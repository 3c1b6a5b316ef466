#include "base/OsUtil/ProcessInfo.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace Zelmar::Core {

namespace {

// Field 22 of /proc/self/stat: the start time in clock ticks since boot. The command name
// (field 2) may hold blanks and parentheses, so fields are counted from its last ')'.
bool ReadStartTicks(unsigned long long* ticks)
{
    std::ifstream file("/proc/self/stat");
    std::string line;
    if (!std::getline(file, line)) {
        return false;
    }
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos) {
        return false;
    }
    std::istringstream fields(line.substr(end + 1));
    std::string field;
    // After ')' come field 3 (state) onwards; the start time is the 20th of those.
    for (int index = 3; index < 22; ++index) {
        if (!(fields >> field)) {
            return false;
        }
    }
    return static_cast<bool>(fields >> *ticks);
}

} // namespace

std::int64_t getProcessInitializationTime()
{
    unsigned long long startTicks = 0;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    timespec now {};
    if (!ReadStartTicks(&startTicks) || ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return 0;
    }
    const std::int64_t nowMicroseconds = static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    const std::int64_t startMicroseconds = static_cast<std::int64_t>(startTicks) * 1000000 / ticksPerSecond;
    return nowMicroseconds > startMicroseconds ? nowMicroseconds - startMicroseconds : 0;
}

std::string AppBits()
{
    return std::to_string(sizeof(void*) * 8);
}

} // namespace Zelmar::Core
