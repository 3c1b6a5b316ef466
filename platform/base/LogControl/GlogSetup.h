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

} // namespace Logging
} // namespace Zelmar
