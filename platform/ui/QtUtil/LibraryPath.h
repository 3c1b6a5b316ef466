#pragma once

#include <QString>

namespace Zelmar::Util {

// The folder of the media library called name: a folder of that name in the user's videos
// folder (the home folder when the desktop has none). Path separators in the name are
// replaced, so a setting cannot point the library outside that folder.
QString GetZelmarLibraryPath(const QString& name);

} // namespace Zelmar::Util
