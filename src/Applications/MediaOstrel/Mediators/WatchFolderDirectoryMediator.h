#pragma once

#include "Utils/DirectoryMediator.h"

// The output folder of the watch-folder mode: no menu and no default folder.
class WatchFolderDirectoryMediator : public DirectoryMediator {
    Q_OBJECT
public:
    WatchFolderDirectoryMediator(QWidget* dialogParent, IWidgetProvider* provider,
        std::shared_ptr<SettingsManager> settings, QObject* parent = nullptr);
    ~WatchFolderDirectoryMediator() override;

    void RebuildMenu() override { }
    std::string GetHistorySettingKey() override;
    std::string GetHistoryLengthSettingKey() override;
    QString GetDefaultDirectory() override { return QString(); }
};
