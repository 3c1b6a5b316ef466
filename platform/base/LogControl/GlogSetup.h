#pragma once

#include "base/FilePath/ioPath.h"

#include <string>

namespace Zelmar {
namespace Logging {

// The per-user log folder: "<user cache>/logs", the cache folder being Qt's CacheLocation (so set
// the organisation and application names first).
ioPath DefaultLogFolder();

// Starts glog once per process: log files named after programName in logFolder (made private to
// the user, see Core::MakePrivateFolder), readable by the user only, each line also on stderr. Answers false when glog
// was already started, leaving it as it is. Throws Core::IOException when the folder cannot be made.
bool InitializeGlog(const std::string& programName, const ioPath& logFolder);
// Flushes and stops glog; a later InitializeGlog starts it again.
void ShutdownGlog();

// The link "<program>.INFO" in the log folder, which leads to the log of the program's latest run:
// glog makes none, for a later start that only hands its files over would take it; the instance
// that goes on running points it at its own log with this. False when there is no log to lead to.
bool LinkLatestLogHere();

} // namespace Logging
} // namespace Zelmar
