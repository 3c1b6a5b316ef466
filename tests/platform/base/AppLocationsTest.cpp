/*
 * Checks that AppLocations agrees with Qt's standard paths for the user's folders, and that it
 * finds the application's resources both from a build folder and from an installed layout. The
 * installed case creates a real folder beside the test's executable, so it must remove it again.
 */
#include "base/AppPaths/AppLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

using Zelmar::Core::AppLocations;

namespace {

QString Text(const Zelmar::ioPath& path)
{
    return QString::fromStdString(path.string());
}

TEST(AppLocations, UserFoldersAreThisApplicationsXdgFolders)
{
    const AppLocations locations = AppLocations::GetLocations();
    EXPECT_EQ(
        Text(locations.GetUserConfigFolder()), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    EXPECT_EQ(Text(locations.GetUserDataFolder()), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    EXPECT_EQ(Text(locations.GetUserCacheFolder()), QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    EXPECT_TRUE(Text(locations.GetUserConfigFolder()).startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

TEST(AppLocations, ApplicationFolderIsAnExistingFolderWithTheFonts)
{
    // Run from the build folder, the source tree's resources are found.
    const AppLocations locations = AppLocations::GetLocations();
    EXPECT_TRUE(locations.GetApplicationFolder().is_absolute());
    EXPECT_TRUE(QDir(Text(locations.GetApplicationFolder())).exists());
    EXPECT_EQ(locations.GetFontsFolder(), locations.GetApplicationFolder() / "fonts");
}

TEST(AppLocations, InstalledLayoutBesideTheExecutableComesFirst)
{
    // With the executable in /x/bin this becomes /x/share/mediaostrel.
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/mediaostrel");
    // Stopping here also protects a folder that the test did not create from the recursive removal
    // below.
    ASSERT_FALSE(QDir(installed).exists()) << "left over from an earlier run: " << installed.toStdString();
    ASSERT_TRUE(QDir().mkpath(installed));
    const QString found = Text(AppLocations::GetLocations().GetApplicationFolder());
    QDir(installed).removeRecursively();
    // rmdir() removes only an empty folder, so a "share" folder with other content stays. The
    // lookup result was stored before the cleanup and is compared after it.
    QDir().rmdir(QDir::cleanPath(installed + "/.."));
    EXPECT_EQ(found, installed);
}

} // namespace
