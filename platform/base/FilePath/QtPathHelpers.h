#pragma once

#include "base/FilePath/ioPath.h"

#include <QString>

namespace Zelmar::Util {

// The path's UTF-8 text as a QString.
QString PathToQString(const ioPath& path);

// True when a new file can really be created in folder (permissions alone do not tell: a
// read-only mount or a full quota also refuse). Leaves nothing behind.
bool CanCreateFileIn(const QString& folder);

} // namespace Zelmar::Util
