#pragma once

#include <QString>

namespace Zelmar::Util {

// The program's name as its customization gives it, for titles and messages; "MediaOstrel"
// before the application object is made or where it has no customization.
QString ApplicationTitle();

} // namespace Zelmar::Util
