/*
 * Moves the log level and the buffering level together, then logs the new state, so that message
 * is already written under the new levels.
 */
#include "Utils/ExtendedLogging.h"

#include "base/LogControl/LogControl.h"

#include <glog/logging.h>

namespace Zelmar {
namespace Ostrel {

namespace {
constexpr int ExtendedLogLevel = 4000;
constexpr int UnbufferedLogLevel = -1;
constexpr int DebugVerbosity = 30;
} // namespace

void SetExtendedLogging(bool on)
{
    if (on) {
        Logging::SetLogLevel(ExtendedLogLevel);
        Logging::SetLogBufLevel(UnbufferedLogLevel);
    } else {
        // The two levels fall back separately: one can return to its environment value while the
        // other, with none to return to, becomes 0.
        if (!Logging::ResetLogLevelToEnvironment()) {
            Logging::SetLogLevel(0);
        }
        if (!Logging::ResetLogBufLevelToEnvironment()) {
            Logging::SetLogBufLevel(0);
        }
    }
    const char* state = on ? "on" : "off";
    if (FLAGS_v >= DebugVerbosity) {
        LOG(INFO) << "L1_DEBUG: Extended logs: " << state;
    }
    LOG(INFO) << "INFO: Extended logs: " << state;
}

} // namespace Ostrel
} // namespace Zelmar
