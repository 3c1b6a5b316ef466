#pragma once

#include <functional>
#include <memory>

class QObject;

namespace Zelmar {

class FileListRows;
class MainForm;
class MediaFileListModel;
class PlayerMediator;
class StatisticsHandler;

// The usage events that the list, its rows, the main window (with its update offer) and the
// player report through signals, passed to the statistics hub. The hub is held weakly: a signal
// that arrives while the program tears down finds it gone and records nothing. Every connection
// ends with context.
void ConnectListStatistics(QObject* context, MediaFileListModel* list, FileListRows* rows,
    const std::shared_ptr<StatisticsHandler>& statistics);
// testFile: whether the intro tutorial's sample file is what the player shows.
void ConnectWindowStatistics(QObject* context, MainForm* window, PlayerMediator* player,
    const std::shared_ptr<StatisticsHandler>& statistics, std::function<bool()> testFile);

} // namespace Zelmar
