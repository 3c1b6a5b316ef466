/*
 * Keeps a folder history for as long as the mediator lives: it is loaded on construction and saved
 * on destruction.
 */
#include "Mediators/WatchFolderDirectoryMediator.h"

#include "media/OstrelCore/Settings.h"

WatchFolderDirectoryMediator::WatchFolderDirectoryMediator(
    QWidget* dialogParent, IWidgetProvider* provider, std::shared_ptr<SettingsManager> settings, QObject* parent)
    : DirectoryMediator(dialogParent, provider, std::move(settings), parent)
{
    // Called in this constructor's body, where virtual calls already reach the key overrides
    // below; from the base constructor they would not.
    LoadHistory();
}

WatchFolderDirectoryMediator::~WatchFolderDirectoryMediator()
{
    SaveHistory();
}

std::string WatchFolderDirectoryMediator::GetHistorySettingKey()
{
    return Zelmar::Settings::watchFolderTargetHistory;
}

std::string WatchFolderDirectoryMediator::GetHistoryLengthSettingKey()
{
    return Zelmar::Settings::watchFolderTargetHistoryLength;
}
