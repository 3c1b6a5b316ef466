#pragma once

namespace Zelmar { namespace Logging {

// The log level is glog's verbose level (FLAGS_v): VLOG(n) lines are written for n up to it, so
// 4000 lets every verbose line through and 0 only the ordinary ones.
void SetLogLevel(int level);
// The log buffer level is glog's FLAGS_logbuflevel: lines of that severity or lower are buffered
// before they reach the log file; -1 writes every line at once.
void SetLogBufLevel(int level);

// Put back the level that the environment gives (GLOG_v, GLOG_logbuflevel) and answer true; answer
// false, changing nothing, when the variable is absent or not a whole number.
bool ResetLogLevelToEnvironment();
bool ResetLogBufLevelToEnvironment();

}} // namespace Zelmar::Logging
