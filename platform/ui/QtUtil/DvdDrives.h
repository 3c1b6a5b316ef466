#pragma once

#include "base/FilePath/ioPath.h"

#include <QString>

#include <string>
#include <vector>

namespace Zelmar::Util {

// Mount points of optical discs and disc images (UDF or ISO 9660) that hold a video DVD
// folder, in the order of the mount table.
std::vector<ioPath> MountedDVD();

// The volume label of the disc mounted at path; empty when it has none.
std::string DVDLabel(const ioPath& path);

namespace Details {

// MountedDVD on the text of a mount table in /proc/self/mounts form.
std::vector<ioPath> MountedDVDFrom(const QString& mountTable);

} // namespace Details

} // namespace Zelmar::Util
