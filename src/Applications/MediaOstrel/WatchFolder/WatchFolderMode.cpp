/*
 * Connects the watch-folder engine with the window, the model and the conversion mediator, and
 * swaps the tray menu while the mode is on. A request enables the engine directly or by way of the
 * settings dialog; the visible changes are made in OnEnabled, which answers the engine's own
 * signal and so does not depend on who asked for the switch. The settings dialog is created on
 * first use and kept, whereas a log viewer lives for one call. The destructor undoes the links in
 * a fixed order, since several of them hold plain pointers to the engine.
 */
#include "WatchFolder/WatchFolderMode.h"
#include "Presets/PresetItemCreator.h"
#include "Presets/PresetsWidget.h"

#include "Constants/ProgramConstants.h"
#include "MainWindow/MainForm.h"
#include "Mediators/TranscoderMediator.h"
#include "WatchFolder/WatchFolder.h"
#include "WatchFolder/WatchFolderLog.h"
#include "WatchFolder/WatchFolderLogViewer.h"
#include "WatchFolder/WatchFolderSettingsDialog.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILifetimeManager.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/SystemActions.h"

#include <QCoreApplication>
#include <QListWidgetItem>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <glog/logging.h>

namespace Zelmar {

// The engine is built from m_settings, not from the parameter, which has been moved from by then.
// This works only while m_settings is declared before m_engine in the class.
WatchFolderMode::WatchFolderMode(MainForm& window, TranscoderMediator& mediator, TranscoderModel& model,
    std::shared_ptr<App::ISettingsManager> settings, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_mediator(mediator)
    , m_model(model)
    , m_settings(std::move(settings))
    , m_engine(std::make_unique<WatchFolder::WatchFolder>(
          m_settings, WatchFolder::WatchFolderLog::DefaultPath(), Ostrel::WatchFolder::MutexNames))
{
    using Engine = WatchFolder::WatchFolder;
    // Set up before any signal is connected, so nothing the engine emits here reaches the window,
    // or OnEnabled, whose menu and actions do not exist yet.
    m_engine->Initialize(&window, &model);
    m_engine->LoadSettings();
    MainForm* form = &window;
    TranscoderModel* core = &model;
    connect(form, &MainForm::EnableWatchFolder, this, &WatchFolderMode::OnEnableRequested);
    connect(form, &MainForm::OpenWatchFolder, this, &WatchFolderMode::OpenWatchFolder);
    connect(form, &MainForm::RestoredFromTray, m_engine.get(), &Engine::OnMainFormRestored);
    // The path is asked for at the click, so it follows a watched folder that was changed after
    // this connection was made.
    connect(form, &MainForm::TrayMessageClicked, this,
        [this] { Util::ExploreFile(ioPath(m_engine->Paths().ConvertedPath().toStdString())); });
    connect(m_engine.get(), &Engine::ConvertFile, form, &MainForm::AddFile);
    connect(m_engine.get(), &Engine::RemoveItemFromModel, this, [core](uint32_t uid) { core->RemoveItem(uid); });
    connect(m_engine.get(), &Engine::StartConvertation, &mediator, &TranscoderMediator::OnConvertStartClicked);
    connect(m_engine.get(), &Engine::StopConvertation, &mediator, &TranscoderMediator::OnConvertStopClicked);
    connect(m_engine.get(), &Engine::ShowTrayMessage, form, &MainForm::ShowTrayMessage);
    connect(m_engine.get(), &Engine::AlreadyRunning, this, &WatchFolderMode::ShowAlreadyRunning);
    connect(m_engine.get(), &Engine::FailedToMoveFile, form, &MainForm::OnFailToMoveFile);
    connect(m_engine.get(), &Engine::WatchFolderEnabled, this, &WatchFolderMode::OnEnabled);
    Engine* engine = m_engine.get();
    // While this engine is enabled the answer is true without a look at the mutex; otherwise
    // IsAppMutexFree decides. The window keeps a lambda with a plain engine pointer, which is why
    // the destructor takes the check back first.
    form->SetWatchFolderFreeCheck([engine] { return engine->IsEnabled() || engine->IsAppMutexFree(); });
    BuildTrayMenu();
}

// The engine is switched off while the connections still stand, so that OnEnabled can hand the
// tray and the window back in the usual way. Only then is it detached.
WatchFolderMode::~WatchFolderMode()
{
    m_window.SetWatchFolderFreeCheck({});
    m_engine->Enable(false);
    m_engine->Detach();
    // Catches the case that the mode's menu is still in the tray: it is destroyed with this
    // object. The window's menu is held in a QPointer and reads as null if it has gone meanwhile.
    if (m_window.GetTrayIcon().contextMenu() == m_trayMenu.get()) {
        m_window.GetTrayIcon().setContextMenu(m_windowTrayMenu.data());
    }
    // The dialog is a child of the window, which lives longer than this object, but it was given a
    // plain pointer to the engine. It has to go before the engine does; if it was never created,
    // deleting null does nothing.
    delete m_dialog.data();
}

// Creates the dialog at the first call. The QPointer turns null if the dialog is deleted
// elsewhere, and the next call then builds and connects a new one.
WatchFolderSettingsDialog& WatchFolderMode::SettingsDialog()
{
    if (!m_dialog) {
        m_dialog = new WatchFolderSettingsDialog(&m_window, m_settings);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->Initialize(m_engine.get(), &m_window);
        connect(m_dialog, &WatchFolderSettingsDialog::ShowLog, this, &WatchFolderMode::ShowLogDialog);
        connect(m_dialog, &WatchFolderSettingsDialog::OpenWatchFolder, this, &WatchFolderMode::OpenWatchFolder);
    }
    return *m_dialog;
}

// The menu has no parent and belongs to the unique_ptr; the actions belong to the menu. The first
// three start hidden and follow OnEnabled, while Restore and Exit stay visible.
void WatchFolderMode::BuildTrayMenu()
{
    m_trayMenu = std::make_unique<QMenu>();
    m_logAction = m_trayMenu->addAction(tr("Show Log"), this, &WatchFolderMode::ShowLogDialog);
    m_settingsAction = m_trayMenu->addAction(tr("Watch Folder Settings"), this, &WatchFolderMode::ShowSettingsDialog);
    m_openAction = m_trayMenu->addAction(tr("Open WatchFolder"), this, &WatchFolderMode::OpenWatchFolder);
    m_trayMenu->addSeparator();
    m_restoreAction = m_trayMenu->addAction(tr("Restore"), this, &WatchFolderMode::RestoreWindow);
    // The lifetime manager is asked when there is one; a plain quit is left for the case that the
    // application object or its manager is missing.
    m_exitAction = m_trayMenu->addAction(tr("Exit"), this, [] {
        App::Application* application = App::Application::Instance();
        auto lifetime = application ? application->GetLifetimeManager() : nullptr;
        if (lifetime) {
            lifetime->tryToQuit();
        } else {
            QCoreApplication::quit();
        }
    });
    for (QAction* action : { m_logAction, m_settingsAction, m_openAction }) {
        action->setVisible(false);
    }
}

void WatchFolderMode::OnEnableRequested()
{
    if (!m_engine->HasWatchFolder()) {
        // Asked for on the next turn of the event loop: a start-up that requests the mode must
        // reach its loop first, not wait inside a dialog.
        QTimer::singleShot(0, this, [this] {
            // Returns only when the dialog has closed, so IsEnabled afterwards tells the outcome,
            // be it a cancelled dialog or a start that did not succeed.
            ShowSettingsDialog();
            if (!m_engine->IsEnabled() && !m_window.isVisible()) {
                // Not set up after all: the program must not go on with no window and no tray.
                m_window.show();
            }
        });
        return;
    }
    m_engine->Enable(true);
}

void WatchFolderMode::OnEnabled(bool enabled)
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // A dynamic property lets code that knows only the application object find out whether the
        // mode is on.
        application->setProperty("watchFolderMode", enabled);
    }
    for (QAction* action : { m_logAction, m_settingsAction, m_openAction }) {
        action->setVisible(enabled);
    }
    // While the mode runs the tray offers its menu; the window's comes back afterwards.
    QSystemTrayIcon& tray = m_window.GetTrayIcon();
    // The comparison makes a repeated call harmless: without it a second "enabled" would store the
    // mode's own menu as the window's, and the real one could not be put back.
    if (enabled && tray.contextMenu() != m_trayMenu.get()) {
        m_windowTrayMenu = tray.contextMenu();
        tray.setContextMenu(m_trayMenu.get());
    } else if (!enabled && tray.contextMenu() == m_trayMenu.get()) {
        tray.setContextMenu(m_windowTrayMenu.data());
    }
    m_window.OnWatchFolderEnabled(enabled);
    if (enabled) {
        // Asked anew at each start, as a tray may appear or vanish while the program runs.
        const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
        LOG(INFO) << "Watch Folder mode on; system tray " << (tray ? "available" : "not available");
        m_engine->WriteLog(tray ? tr("The Watch Folder icon is in the system tray")
                                : tr("No system tray is available: the window waits minimized in the task bar; "
                                     "restore it to stop Watch Folder"),
            Ostrel::WatchFolder::InfoLevel);
    }
}

// Reached in two ways: by the engine's AlreadyRunning signal and directly from ShowSettingsDialog.
void WatchFolderMode::ShowAlreadyRunning()
{
    const QString name = QCoreApplication::applicationName();
    Util::AlertBox::Exec(1, name, tr("%1 is already running in Watch Folder mode.").arg(name), QMessageBox::Ok, nullptr,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
}

void WatchFolderMode::ShowSettingsDialog()
{
    // Tested before the dialog opens, so that nobody fills in settings for a mode that cannot
    // start. An engine that is already enabled skips the test, and its settings can still be
    // opened.
    if (!m_engine->IsEnabled() && !m_engine->IsAppMutexFree()) {
        ShowAlreadyRunning();
        return;
    }
    WatchFolderSettingsDialog& dialog = SettingsDialog();
    // The dialog is created late and may have missed earlier preset changes, so the current preset
    // is handed over before each opening. The list item is made for this call alone, belongs to no
    // list and is deleted at the end of the block.
    if (const Conf::IPresetPtr preset = m_mediator.GetCurrentPreset()) {
        const auto storage = m_mediator.GetPresetStorage();
        const std::unique_ptr<QListWidgetItem> item(PresetItemCreator().CreatePresetItem(
            preset, storage ? storage->LocalizedName(preset) : preset->GetName(), PresetsWidget::NoTab));
        dialog.OnPresetItemChanged(item.get());
    }
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    LOG(INFO) << "Update settings and start watch folder";
    // The dialog stores its values before it reports Accepted, so they can be loaded here, ahead
    // of the start.
    m_engine->LoadSettings();
    m_engine->Enable(true);
}

// The viewer sits on the stack and exec blocks until it closes; its connections end with it, so
// the reference captured below cannot outlive it. The settings dialog becomes the parent only
// while visible, which keeps the viewer in front of that modal dialog.
void WatchFolderMode::ShowLogDialog()
{
    QWidget* parent = m_dialog && m_dialog->isVisible() ? static_cast<QWidget*>(m_dialog.data()) : nullptr;
    WatchFolderLogViewer viewer(m_engine.get(), parent);
    connect(&viewer, &WatchFolderLogViewer::SaveLog, this, [this, &viewer](const QString& path) {
        QString error;
        // Success is silent. After a failure the viewer stays open, and another target can be
        // tried.
        if (!m_engine->Log().SaveTo(path, &error)) {
            Util::AlertBox::Exec(1, QString(), tr("The log could not be saved to %1: %2").arg(path, error),
                QMessageBox::Ok, &viewer, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        }
    });
    connect(&viewer, &WatchFolderLogViewer::ClearLog, m_engine.get(), &WatchFolder::WatchFolder::OnClearLog);
    viewer.exec();
}

// Does nothing when no folder is set.
void WatchFolderMode::OpenWatchFolder()
{
    if (m_engine->HasWatchFolder()) {
        Util::ExploreFile(ioPath(m_engine->GetWatchPath().toStdString()));
    }
}

// Tells the engine first, through the same slot that RestoredFromTray uses, then brings the window
// back. The warning comes last, when there is a visible window for it to belong to.
void WatchFolderMode::RestoreWindow()
{
    m_engine->OnMainFormRestored();
    m_window.showNormal();
    // showNormal alone can leave the window behind others or without the focus.
    m_window.raise();
    m_window.activateWindow();
    m_window.GetTrayIcon().hide();
    m_window.ShowMoveFailureWarning();
}

} // namespace Zelmar
