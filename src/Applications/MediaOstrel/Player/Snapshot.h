#pragma once

#include "base/FilePath/ioPath.h"
#include "media/MediaData/avTime.h"

#include <QString>

namespace Zelmar {
namespace Ostrel {
namespace Snapshot {

// The filter of the save dialog for snapshots: the preferred picture format first, then the
// others, then all files.
QString MakeFileFilter(const QString& extension);

// Writes the frame of the source at the position to the target, in the format of the target's
// suffix. False when no frame could be made or the picture could not be written.
bool SaveFrame(const ioPath& source, avTime position, const QString& target);

} // namespace Snapshot
} // namespace Ostrel
} // namespace Zelmar
