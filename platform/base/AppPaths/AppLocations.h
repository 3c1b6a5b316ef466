#pragma once

#include "base/FilePath/ioPath.h"

namespace Zelmar::Core {

// Where the program finds its own files and keeps the user's.
//
// The application folder holds the read-only files the program ships ("devices.json",
// "DefaultPresetMapping.json", "Hotkeys.json", themes, fonts). It is the first of these that
// exists:
//   1. "../share/mediaostrel" beside the executable's folder: the installed layout, wherever the
//      package was installed (/usr/bin/… gives /usr/share/mediaostrel);
//   2. the source tree's "resources" folder this build was made from, so a program run from the
//      build folder finds the files without being installed;
//   3. "mediaostrel" in one of the XDG data folders ($XDG_DATA_DIRS).
// When none exists it is the first, where an installation would put the files.
//
// The user folders are those of QStandardPaths for this application (XDG config, data and
// cache folders), read when GetLocations() is called, so after the application's organisation
// and name are set.
class AppLocations {
public:
    static AppLocations GetLocations();

    const ioPath& GetApplicationFolder() const noexcept { return m_applicationFolder; }
    // The fonts shipped with the program: "fonts" in the application folder.
    ioPath GetFontsFolder() const { return m_applicationFolder / "fonts"; }
    const ioPath& GetUserConfigFolder() const noexcept { return m_userConfigFolder; }
    const ioPath& GetUserDataFolder() const noexcept { return m_userDataFolder; }
    const ioPath& GetUserCacheFolder() const noexcept { return m_userCacheFolder; }

private:
    ioPath m_applicationFolder;
    ioPath m_userConfigFolder;
    ioPath m_userDataFolder;
    ioPath m_userCacheFolder;
};

} // namespace Zelmar::Core
