#pragma once

#include <QString>

#include <string>
#include <vector>

namespace Zelmar {
namespace Ostrel {

namespace CommandLine {
inline const QString StatisticDumpFileOption = QStringLiteral("statistic-dump-file");
inline const QString LaunchConfigurationOption = QStringLiteral("launch-configuration");
inline const QString VideoUpscalingLaunchConfiguration = QStringLiteral("videoupscaling");
} // namespace CommandLine

namespace Ipc {
inline const std::string ControllerInitWarning = "Error init IPC";
inline const std::string LinksDecoratorInitWarning = "Error init IPCLinksDecorator";
} // namespace Ipc

namespace FileNames {
// In the application folder: installer tags to default presets.
inline const std::string DefaultPresetMapping = "DefaultPresetMapping.json";
// Customisation settings handed to the customisation manager at start-up.
inline const std::string CustomizationSettings = "VideoOstrelCustom.ini";
} // namespace FileNames

namespace SettingsKeys {
inline const std::string CurrentSelectedPath = "currentSelectedPath";
// Conversions that ended in an error; no feedback is requested while it is above 3.
inline const std::string TotalCountOfErrors = "Usage/total_count_of_errors";
inline const std::string IsNpsInfoCollected = "isNPSInfoCollected";
inline const std::string HelpButtonTooltipShown = "helpButtonTooltipShown";
inline const std::string TutorialVideoName = "TUTORIAL_VIDEO_NAME";
inline const std::string DefaultPresetId = "DEFAULT_PRESET_ID";
inline const std::string AddFileToAIUpscalingPath = "addFileToAIUpscalingPath";
inline const std::string TotalProgramExecutionsCount = "TotalProgramExecutionsCount";
} // namespace SettingsKeys

namespace FeedbackIds {
inline const QString FirstFeedback = QStringLiteral("first_feedback");
inline const QString SecondFeedback = QStringLiteral("second_feedback");
inline const QString ThirdFeedback = QStringLiteral("third_feedback");
inline const QString Nps = QStringLiteral("nps");
} // namespace FeedbackIds

// Internal row moves of the file list.
inline const QString MediaFileListItemUidMimeType = QStringLiteral("x-application/mediafilelist-itemUid");

namespace WatchFolder {
// Written in UTF-8 into the watched folder.
inline const QString LogFileName = QStringLiteral("Log.txt");
// Subfolders of the watched folder: watched folder, native separator, name.
inline const QString ConvertedFolderName = QStringLiteral("Converted");
inline const QString FailedFolderName = QStringLiteral("Failed");
inline const QString OriginalFilesFolderName = QStringLiteral("Original files");
// Levels of the log entries.
inline const QString InfoLevel = QStringLiteral("Info");
inline const QString ErrorLevel = QStringLiteral("Error");
inline const QString SuccessLevel = QStringLiteral("Success");
// The single name of the lock the watch folder holds while it exists.
inline const std::vector<std::string> MutexNames = { "{ec384fbc-4034-499f-adc6-6b15ccb2d0c8}" };
} // namespace WatchFolder

} // namespace Ostrel
} // namespace Zelmar
