/*
 * Builds the preset file paths from the application's locations on each call: shipped files under
 * the application folder, the user's own under the user data folder.
 */
#include "media/OstrelCore/Settings.h"

#include "base/AppPaths/AppLocations.h"

namespace Zelmar::Settings {

ioPath StandardPresetsPath()
{
    return Core::AppLocations::GetLocations().GetApplicationFolder() / "presets" / standardPresetsFilenameDefault;
}

ioPath UserPresetsPath()
{
    return Core::AppLocations::GetLocations().GetUserDataFolder() / "UserPresets.json";
}

ioPath PresetsOrderFilePath()
{
    return Core::AppLocations::GetLocations().GetApplicationFolder() / "presets" / "PresetsOrder.json";
}

} // namespace Zelmar::Settings
