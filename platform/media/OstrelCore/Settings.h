#pragma once

#include "base/FilePath/ioPath.h"

#include <string>

// Keys of the application settings the conversion core and the program share, with their
// defaults. Every part of the program reads a setting through these names, so a key is spelt in
// one place only.
namespace Zelmar::Settings {

// Presets: the catalogue and its order ship with the program, the user's presets live in the
// user's data folder.
ioPath StandardPresetsPath();
ioPath UserPresetsPath();
ioPath PresetsOrderFilePath();
// Shown to the user when the catalogue cannot be loaded.
inline const std::string standardPresetsFilenameDefault = "StandardPresets.json";
inline const std::string featuredPresetsHistoryLength = "featuredPresetsHistoryLength";
inline constexpr int featuredPresetsHistoryLengthDefault = 10;

// Devices.
inline const std::string deviceAutoDetect = "deviceAutoDetect";
inline constexpr bool deviceAutoDetectDefault = true;
inline const std::string disabledDevices = "disabledDevices";
inline const std::string disabledDevicesMaxCount = "disabledDevicesMaxCount";
inline constexpr int disabledDevicesMaxCountDefault = 20;

// The folders the open dialogs start in.
inline const std::string lastVideoDirectory = "lastVideoDirectory";
inline const std::string lastAudioDirectory = "lastAudioDirectory";
inline const std::string lastImageDirectory = "lastImageDirectory";
inline const std::string lastAddFolderDirectory = "lastAddFolderDirectory";
inline const std::string lastDVDDirectory = "lastDVDDirectory";
inline const std::string lastWatermarkPath = "lastWatermarkPath";

// Output folders: the histories of the choosers and the program's own folder under the user's
// videos folder.
inline const std::string targetHistory = "targetHistory";
inline const std::string targetHistoryLength = "targetHistoryLength";
inline constexpr int targetHistoryLengthDefault = 10;
inline const std::string watchFolderTargetHistory = "watchFolderTargetHistory";
inline const std::string watchFolderTargetHistoryLength = "watchFolderTargetHistoryLength";
inline const std::string zelmarLibrary = "zelmarLibrary";
inline const std::string zelmarLibraryDefault = "MediaOstrel";

// Editor and player.
inline const std::string lastUsedEffectId = "lastUsedEffectId";
inline const std::string lastUsedEffectIdDefault = "";
inline const std::string playerViewMode = "playerViewMode";
inline const std::string audioVolume = "audioVolume";
inline constexpr int audioVolumeDefault = 100;
inline const std::string snapshotFormat = "snapshotFormat";
inline const std::string snapshotFormatDefault = "png";
inline const std::string snapshotDestinationPath = "snapshotDestinationPath";
// What the user chose once for "keep the effect's changes?" questions.
inline const std::string rememberedEffectAction = "rememberedEffectAction";
inline constexpr int rememberedEffectActionUndefined = 0;
inline constexpr int rememberedEffectActionApply = 1;
inline constexpr int rememberedEffectActionReject = 2;

// Conversion.
inline const std::string losslessConversion = "losslessConversion";
inline constexpr bool losslessConversionDefault = true;
inline const std::string overWriteExistingFiles = "overWriteExistingFiles";
inline constexpr bool overWriteExistingFilesDefault = false;
inline const std::string openFoldersAfterConversion = "openFoldersAfterConversion";
inline constexpr bool openFoldersAfterConversionDefault = true;
inline const std::string playSoundAfterConversion = "playSoundAfterConversion";
inline constexpr bool playSoundAfterConversionDefault = true;
inline const std::string confirmTrancodingCancel = "confirmTrancodingCancel";
inline constexpr bool confirmTrancodingCancelDefault = true;
inline const std::string isWasStartedConvert = "isWasStartedConvert";
inline constexpr bool isWasStartedConvertDefault = false;
inline const std::string enableMultiCoreSupport = "enableMultiCoreSupport";
inline constexpr bool enableMultiCoreSupportDefault = true;
inline const std::string detectLowVolume = "detectLowVolume";
inline constexpr bool detectLowVolumeDefault = true;
inline const std::string enableAutoDeinterlace = "enableAutoDeinterlace";
inline constexpr bool enableAutoDeinterlaceDefault = false;
inline const std::string deinterlaceMethod = "deinterlaceMethod";
inline const std::string deinterlaceMethodStandard = "standard";
inline const std::string deinterlaceMethodDoubleFps = "doubleFps";
inline const std::string deinterlaceMethodDefault = deinterlaceMethodStandard;
inline const std::string extendedLogsEnabled = "extendedLogsEnabled";
inline constexpr bool extendedLogsEnabledDefault = false;

// Watch folder. The command-line key starts the program in watch-folder mode.
inline const std::string WatchFolderCommandLineKey = "--watch-folder";
inline const std::string watchFolderDirectory = "watchFolderDirectory";
inline const std::string watchFolderDirectoryDefault = "";
inline const std::string watchFolderMoveOriginals = "watchFolderMoveOriginals";
inline constexpr bool watchFolderMoveOriginalsDefault = true;
inline const std::string watchFolderShowTrayMessages = "watchFolderShowTrayMessages";
inline constexpr bool watchFolderShowTrayMessagesDefault = true;
inline const std::string watchFolderLogEntryes = "watchFolderLogEntryes";

// Tutorials and help.
inline const std::string showIntroTutorial = "showIntroTutorial";
inline constexpr bool showIntroTutorialDefault = true;
inline const std::string showSettingsIntroTutorialCheckbox = "showSettingsIntroTutorialCheckbox";
inline constexpr bool showSettingsIntroTutorialCheckboxDefault = false;
inline const std::string isTutorialPanelShowed = "isTutorialPanelShowed";
inline constexpr bool isTutorialPanelShowedDefault = false;
inline const std::string walkthroughEnabled = "walkthroughEnabled";
inline constexpr bool walkthroughEnabledDefault = true;

// Closing the main window: 0 keeps the watch folder running, 1 quits.
inline const std::string selectedCloseAction = "selectedCloseAction";
inline constexpr int selectedCloseActionDefault = 1;
inline const std::string dontShowCloseDialog = "dontShowCloseDialog";
inline constexpr bool dontShowCloseDialogDefault = false;

// The main window and the player's share of it.
inline const std::string appWindowGeometry = "appWindowGeometry";
inline const std::string appWindowState = "appWindowState";
inline const std::string appWindowGeometryFixX = "appWindowGeometryFixX";
inline constexpr int appWindowGeometryFixXDefault = -1;
inline const std::string appWindowGeometryFixY = "appWindowGeometryFixY";
inline constexpr int appWindowGeometryFixYDefault = -1;
inline const std::string appWindowGeometryFixW = "appWindowGeometryFixW";
inline constexpr int appWindowGeometryFixWDefault = 1280;
inline const std::string appWindowGeometryFixH = "appWindowGeometryFixH";
inline constexpr int appWindowGeometryFixHDefault = 800;
inline const std::string appWindowGeometryFixMax = "appWindowGeometryFixMax";
inline constexpr bool appWindowGeometryFixMaxDefault = false;
inline const std::string playerSizeRatio = "playerSizeRatio";
inline const std::string playerMaximizedSizeRatio = "playerMaximizedSizeRatio";
inline const std::string localeDefault = "en";

// Rendering: the user asked for Mesa's software renderer at every start.
inline const std::string useSoftwareOpenGL = "useSoftwareOpenGL";
inline constexpr bool useSoftwareOpenGLDefault = false;

} // namespace Zelmar::Settings
