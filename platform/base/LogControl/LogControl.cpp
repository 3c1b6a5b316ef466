/*
 * Sets glog's verbose and buffer levels through its global flags, either from a given number or
 * from the environment. Both resets parse first and set the flag only on success.
 */
#include "base/LogControl/LogControl.h"

#include <glog/logging.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Zelmar { namespace Logging {

namespace {

bool ReadEnvironmentLevel(const char* name, int* level)
{
    const char* text = std::getenv(name);
    if (!text || !*text) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be a number: "3x" stops at the x and is refused. The range check is
    // needed because long can be wider than int.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    *level = static_cast<int>(value);
    return true;
}

} // namespace

void SetLogLevel(int level)
{
    FLAGS_v = level;
}

void SetLogBufLevel(int level)
{
    FLAGS_logbuflevel = level;
}

bool ResetLogLevelToEnvironment()
{
    int level = 0;
    if (!ReadEnvironmentLevel("GLOG_v", &level)) {
        return false;
    }
    SetLogLevel(level);
    return true;
}

bool ResetLogBufLevelToEnvironment()
{
    int level = 0;
    if (!ReadEnvironmentLevel("GLOG_logbuflevel", &level)) {
        return false;
    }
    SetLogBufLevel(level);
    return true;
}

}} // namespace Zelmar::Logging
