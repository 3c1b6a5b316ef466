#pragma once

#include <string>

namespace Zelmar {
namespace Settings {

// Where the output folder choosers keep their histories and what they fall back to.
inline const std::string targetHistory = "targetHistory";
inline const std::string targetHistoryLength = "targetHistoryLength";
inline constexpr int targetHistoryLengthDefault = 10;
inline const std::string watchFolderTargetHistory = "watchFolderTargetHistory";
inline const std::string watchFolderTargetHistoryLength = "watchFolderTargetHistoryLength";
// The name of the program's own folder under the user's videos folder.
inline const std::string zelmarLibrary = "zelmarLibrary";
inline const std::string zelmarLibraryDefault = "MediaOstrel";

} // namespace Settings
} // namespace Zelmar
