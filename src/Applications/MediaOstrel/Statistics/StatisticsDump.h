#pragma once

#include "base/FilePath/ioPath.h"

#include <memory>

namespace Zelmar::Tracking {
class IApplicationTracker;
}

namespace Zelmar::Ostrel {

// Points the usage-event tracker at the dump file named on the command line, made absolute so a
// later change of the working folder does not move it. An empty path or no tracker does nothing.
// Returns whether the tracker now writes to the file.
bool StartStatisticsDump(const std::shared_ptr<Tracking::IApplicationTracker>& tracker, const ioPath& dumpPath);

} // namespace Zelmar::Ostrel
