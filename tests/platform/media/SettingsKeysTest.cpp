/*
 * Guards the fixed texts and values in Settings and the places of the preset files. Keys must be
 * filled and distinct, the watch folder key must look like an option, and the shipped preset files
 * must be present where the tests run. The checks read the constants directly and store no
 * setting.
 */
#include "media/OstrelCore/Settings.h"

#include "base/AppPaths/AppLocations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace Zelmar;

// Two names sharing one text would make two settings overwrite each other.
TEST(SettingsKeysTest, EveryKeyHasItsOwnText)
{
    // This list is written by hand, so a new key is checked only once it is added here.
    const std::vector<std::string> keys = { Settings::featuredPresetsHistoryLength, Settings::deviceAutoDetect,
        Settings::disabledDevices, Settings::disabledDevicesMaxCount, Settings::lastVideoDirectory,
        Settings::lastAudioDirectory, Settings::lastImageDirectory, Settings::lastAddFolderDirectory,
        Settings::lastDVDDirectory, Settings::lastWatermarkPath, Settings::targetHistory,
        Settings::targetHistoryLength, Settings::watchFolderTargetHistory, Settings::watchFolderTargetHistoryLength,
        Settings::zelmarLibrary, Settings::lastUsedEffectId, Settings::playerViewMode, Settings::audioVolume,
        Settings::snapshotFormat, Settings::snapshotDestinationPath, Settings::rememberedEffectAction,
        Settings::losslessConversion, Settings::overWriteExistingFiles, Settings::openFoldersAfterConversion,
        Settings::playSoundAfterConversion, Settings::confirmTrancodingCancel, Settings::isWasStartedConvert,
        Settings::enableMultiCoreSupport, Settings::detectLowVolume, Settings::enableAutoDeinterlace,
        Settings::deinterlaceMethod, Settings::extendedLogsEnabled, Settings::watchFolderDirectory,
        Settings::watchFolderMoveOriginals, Settings::watchFolderShowTrayMessages, Settings::watchFolderLogEntryes,
        Settings::showIntroTutorial, Settings::showSettingsIntroTutorialCheckbox, Settings::isTutorialPanelShowed,
        Settings::walkthroughEnabled, Settings::selectedCloseAction, Settings::dontShowCloseDialog,
        Settings::appWindowGeometry, Settings::appWindowState, Settings::appWindowGeometryFixX,
        Settings::appWindowGeometryFixY, Settings::appWindowGeometryFixW, Settings::appWindowGeometryFixH,
        Settings::appWindowGeometryFixMax, Settings::playerSizeRatio, Settings::playerMaximizedSizeRatio };
    std::set<std::string> seen;
    for (const auto& key : keys) {
        EXPECT_FALSE(key.empty());
        // insert gives false in second when the text is already in the set, so the later of two
        // equal keys fails and its text is printed.
        EXPECT_TRUE(seen.insert(key).second) << key;
    }
    EXPECT_NE(Settings::deinterlaceMethodStandard, Settings::deinterlaceMethodDoubleFps);
    // A set drops repeats, so a size of 3 means three different values; if two actions shared a
    // number, the size would be 2.
    EXPECT_EQ(std::set<int>({ Settings::rememberedEffectActionUndefined, Settings::rememberedEffectActionApply,
                                Settings::rememberedEffectActionReject })
                  .size(),
        3u);
}

// The key is compared with the program's arguments as they are typed, so it must look like an
// option nobody passes by accident as a file name.
TEST(SettingsKeysTest, WatchFolderKeyIsAnOption)
{
    // With a start position of 0, rfind can match only at the very beginning: "--x" gives 0, while
    // "x--" gives npos.
    EXPECT_EQ(Settings::WatchFolderCommandLineKey.rfind("--", 0), 0u);
}

TEST(SettingsKeysTest, PresetFilesAreTheShippedCatalogueAndTheUsersOwnFile)
{
    const auto locations = Core::AppLocations::GetLocations();
    EXPECT_TRUE(Settings::StandardPresetsPath().exists()) << Settings::StandardPresetsPath().ToUtf8();
    EXPECT_TRUE(Settings::PresetsOrderFilePath().exists()) << Settings::PresetsOrderFilePath().ToUtf8();
    EXPECT_EQ(Settings::StandardPresetsPath().filename().ToUtf8(), Settings::standardPresetsFilenameDefault);
    // Only the folder is compared for the user's own presets, so that file need not exist, unlike
    // the two shipped ones above.
    EXPECT_EQ(Settings::UserPresetsPath().parent_path(), locations.GetUserDataFolder());
}

} // namespace
