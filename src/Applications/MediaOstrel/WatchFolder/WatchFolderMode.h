#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;

namespace Zelmar {

class MainForm;
class TranscoderMediator;
class TranscoderModel;
class WatchFolderSettingsDialog;
namespace App {
class ISettingsManager;
}
namespace WatchFolder {
class WatchFolder;
}

// Turns the engine into the program's watch-folder mode: the window's watch-folder requests
// (the command-line key, "Minimize to Watch Folder mode" on closing) start it, through the
// settings dialog when no folder is set yet; files go to the list through the window, batches
// start and stop through the conversion mediator; the window hides in the tray, whose menu
// offers the log, the settings, the watched folder and the way back. Without a system tray the
// mode runs all the same and says so in its log. Lives shorter than the window, the mediator and
// the model.
class WatchFolderMode : public QObject {
    Q_OBJECT
public:
    WatchFolderMode(MainForm& window, TranscoderMediator& mediator, TranscoderModel& model,
        std::shared_ptr<App::ISettingsManager> settings, QObject* parent = nullptr);
    ~WatchFolderMode() override;

    WatchFolder::WatchFolder& Engine() { return *m_engine; }
    WatchFolderSettingsDialog& SettingsDialog();

public slots:
    void OnEnableRequested();
    void ShowSettingsDialog();
    void ShowLogDialog();
    void OpenWatchFolder();
    void RestoreWindow();

private:
    void OnEnabled(bool enabled);
    void BuildTrayMenu();
    void ShowAlreadyRunning();

    MainForm& m_window;
    TranscoderMediator& m_mediator;
    TranscoderModel& m_model;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::unique_ptr<WatchFolder::WatchFolder> m_engine;
    QPointer<WatchFolderSettingsDialog> m_dialog;
    std::unique_ptr<QMenu> m_trayMenu;
    // The window's own tray menu, given back when the mode ends.
    QPointer<QMenu> m_windowTrayMenu;
    QAction* m_logAction = nullptr;
    QAction* m_settingsAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_restoreAction = nullptr;
    QAction* m_exitAction = nullptr;
};

} // namespace Zelmar
