#pragma once

#include "Utils/IWidgetProvider.h"
#include "Utils/Progress.h"
#include "base/FilePath/ioPath.h"
#include "ui/QtControls/DragDropEventFilter.h"
#include "ui/QtControls/IDragDropEventFilterObserver.h"

#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class QAbstractItemView;
class QListWidgetItem;
class QMenu;
class DragDropListView;

namespace Ui {
class MainFormClass;
}

namespace Zelmar {

class IMainWindowSignals;
class MainFormWebServices;
class SettingsDialog;
class ItemListHeader;
class TaskbarProgress;
namespace HelpSystem {
class MainWindowTooltipPresenter;
namespace UseCases {
class TooltipInteractor;
}
} // namespace HelpSystem
class ToolTipWidget;
class PresetsWidget;
class TranscoderModel;
namespace App {
class IApplicationRegistryProvider;
class ILinksManager;
class ISettingsManager;
} // namespace App
namespace Ostrel {
class FilePreloadingController;
}
namespace GUI {
class AddDestinationButton;
}

// The main window: the list of files to convert, the output presets under it and the bottom
// panel with the output folder, Convert, and the progress of a running batch. It adds files
// (dialogs, folders, DVD folders, drops, the command line) and asks; the conversion mediator,
// which hears its signals, runs the batch.
class MinimizePanelButton;

class MainForm : public QMainWindow, public virtual Gui::IDragDropEventFilterObserver, public virtual IWidgetProvider {
    Q_OBJECT
    Q_PROPERTY(QString linkStyle READ GetLinkStyle WRITE SetLinkStyle)
    Q_PROPERTY(QString platform READ GetPlatform)
    Q_PROPERTY(QString target READ GetTarget)
    Q_PROPERTY(QColor paletteLight READ GetPaletteLight WRITE SetPaletteLight)
public:
    // Model status flags as the window reads them.
    enum StatusFlag : unsigned {
        StatusHasItems = 1,
        StatusBusy = 2,
        StatusCanConvert = 4,
        StatusConverting = 8,
        StatusPaused = 16,
    };

    MainForm(TranscoderModel& model, const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~MainForm() override;
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // What the conversion mediator talks to; lives as long as the window.
    IMainWindowSignals& GetSignals() const { return *m_signals; }
    Ui::MainFormClass& GetUi() const { return *m_ui; }
    MinimizePanelButton* GetMinimizePanelButton() const { return m_minimizePanelButton; }
    // Built when first asked for: most sessions never open it.
    SettingsDialog* GetPreferencesDialog();
    // The dialog once it is built; null before.
    SettingsDialog* GetBuiltPreferencesDialog() const { return m_preferencesDialog; }
    MainFormWebServices& GetWebServices() const { return *m_webServices; }

    void QueueFilesToAdd(const QStringList& paths);
    const QStringList& GetQueuedFiles() const { return m_queuedFiles; }
    // Adds what the command line named, once the application has started.
    void AddQueuedFiles();
    // Files handed over while a batch converts; added when it ends.
    const QStringList& GetFilesWaitingForBatch() const { return m_filesAfterBatch; }

    // Folders are walked, DVD folders recognised; the result reaches the list through AddItem,
    // AddListItems and AddDVD.
    void AddFiles(const QStringList& paths);
    void AddDvdPath(const QString& path);

    QObject* GetAiFeatureButton() const;
    // Shows the AI upscaling button once the tool behind it is built.
    void SetAiFeatureAvailable(bool available);
    ItemListHeader* GetItemListHeader() const;
    QAbstractItemView* GetFileListView() const;
    PresetsWidget* GetPresetsPanel() const;
    void SetShareWidgets(const QList<QWidget*>& widgets);
    // The current row's item; the item commands follow it.
    void SetCurrentItemUid(uint32_t uid);
    uint32_t GetCurrentItemUid() const { return m_currentItemUid; }
    // An item is about to go: it stops being the current one.
    void ClearCurrentItemUid(uint32_t uid);
    // Enables the item commands (information, duplicate, remove) from the current item.
    void UpdateItemActions();
    // The uid of the first selected row of the list, 0 when nothing is selected.
    uint32_t GetSelectedItemUid() const;
    // The list's right-click menu for the row at index (invalid when none was hit): null when no
    // item is selected. The caller owns the menu.
    QMenu* CreateContextMenu(const QModelIndex& index);
    QMenu* GetTrayMenu() const { return m_trayMenu; }

    // ---- menus ----
    // The settings menu and the when-complete menu of the bottom panel, built from the current
    // state (when-complete mode, language, what the links lead to).
    void InitSettingsMenu();
    // The when-complete choices added to menu, checked from the current mode.
    void InitAfterConversionMenu(QMenu* menu);
    void FillDvdMenu(QMenu* menu);
    // The stored DVD folder when it still exists, else an empty path.
    ioPath GetLastDVDDirectory() const;
    // Enables the editor tools for the current item and connects them once.
    void UpdateToolActions(std::map<std::string, QAction*>& actions);
    // The tool actions of the Edit menu by the effect id of the tool they open.
    std::map<std::string, QAction*> ToolActions() const;
    // What the application does when a batch ends: 0 nothing, 1 shut down, 2 hibernate.
    int GetWhenCompleteMode() const;
    // The settings the window reads and writes (stored folders, hints); the application's unless set.
    void SetSettingsManager(std::shared_ptr<App::ISettingsManager> settings);
    // Links of the menus (help, homepage, social networks); the application's unless set.
    void SetLinksManager(std::shared_ptr<App::ILinksManager> links);
    // Whether logind lets this session power off and hibernate; the when-complete menus offer
    // only what it allows.
    void SetSystemActionsAvailable(bool turnOff, bool hibernate);
    // A menu icon: the pixmaps "<prefix>/<name>_<state>.png" for normal, hovered and disabled
    // where the resources hold them, else the desktop theme's icon for that entry.
    static QIcon MakeMenuIcon(const QString& prefix, const QString& name);
    static void AddIconState(
        const QString& prefix, const QString& name, QIcon& icon, const QString& state, QIcon::Mode mode, bool force);

    // ---- hints ----
    ToolTipWidget* GetJoinTooltip() const { return m_joinTooltip; }
    ToolTipWidget* GetBackgroundModeTooltip() const { return m_backgroundModeTooltip; }
    HelpSystem::MainWindowTooltipPresenter* GetMainWindowTooltipPresenter() const
    {
        return m_mainWindowTooltipPresenter.get();
    }
    QTimer& GetBackgroundTooltipTimer() { return m_backgroundTooltipTimer; }
    // One tick of the background hint's timer.
    void AvailabilityBackgroundModeToolTipT();
    TaskbarProgress& GetTaskbarProgress() const { return *m_taskbarProgress; }

    // Where the window opens, from what the last session stored.
    struct StoredPlacement {
        bool hasGeometry = false;
        bool maximized = false;
        QRect normal;
    };
    struct Placement {
        enum Kind { Maximized, Geometry, AdjustSize };
        Kind kind = AdjustSize;
        QRect rect; // the normal geometry; for Maximized the place to come back to, when known
        QSize minimum;
    };
    // available: the available area of the window's screen; screens: the geometries of the
    // screens present now. A stored place on no present screen moves onto the available area.
    static Placement ComputePlacement(
        const StoredPlacement& stored, const QRect& available, int titleHeight, const QList<QRect>& screens);
    // Geometry and state stored by the last session ("appWindowGeometry", "appWindowState" and the
    // normal rectangle with the maximised flag).
    void RestoreWindowState();
    void SaveWindowState();
    bool IsInterfaceBlocked() const { return m_interfaceBlocked; }
    QTimer& GetRemainingTimeTimer() { return m_remainingTimeTimer; }
    QSystemTrayIcon& GetTrayIcon() { return m_trayIcon; }
    bool IsWatchFolderMode() const { return m_watchFolderMode; }

    // The filter of the open-files dialog for these format groups.
    QString MakeMediaFileFilter(const std::vector<std::string>& groups) const;
    QString MakeGroupFilter(const std::string& group) const;
    static QStringList CollectFolderFiles(const QString& folder, const std::function<void(const QString&)>& onDvd);

    // IDragDropEventFilterObserver
    bool IsAcceptable(const std::string& path) override;
    bool OnDropped(const std::string& path) override;
    // IWidgetProvider
    GUI::ButtonWithMenu* GetDirectoryButton() override;
    void ShowErrorMessage(const QString& title, const QString& text) override;

    QString GetLinkStyle() const;
    void SetLinkStyle(const QString& style);
    QString GetPlatform() const { return m_platform; }
    QString GetTarget() const { return m_target; }
    QColor GetPaletteLight() const;
    void SetPaletteLight(const QColor& color);

    // Asks before quitting while a batch converts, offers the watch folder; true when the program
    // goes on to quit.
    bool OnQuit();
    // The tray picture at a total progress: the plain icon at 100, else a bar from the bottom
    // up, as high as the percentage of the icon.
    static QPixmap MakeTrayPixmap(const QPixmap& icon, int percent);
    // The desktop session is ending: a converting batch asks first (without the watch-folder
    // question); false keeps the session from ending.
    bool OnSessionEndRequested();

signals:
    void ItemClicked(QModelIndex index);
    void CheckForUpdatesRequested();
    void AllTranscodingCompleted(bool isSuccess, Zelmar::PathList lstPathConvertedItems);
    void AllTranscodingAborted(Zelmar::PathList lstPathConvertedItems);
    void NotifyOnQuit();
    void WhenCompleteModeChanged(int mode);
    void RestoredFromTray();
    // The program runs as a watch folder: the window stays hidden.
    void EnableWatchFolder();
    void FileInfoClickedInMenu(uint32_t itemUid);
    void CurrentPresetChanged(QListWidgetItem* item);
    void ConfigurePresetClicked();
    void PreviewClipStatusUpdated(bool inProgress);
    void PreviewClipProgressUpdated(Zelmar::Progress progress);
    void SelectAllFiles(bool selected);
    void FirstShow();
    void BlockInterfaceSignal(bool blocked);
    void ConvertStartClicked();
    void ConvertStopClicked();
    void ConvertPauseClicked();
    void ConvertResumeClicked();
    void DestinationBrowseClicked();
    void WidgetModelItemRemoved(uint32_t itemUid);
    void ShowPlayer();
    // A row's Edit button or an Edit menu tool: the editor (the trim tool for now) for the
    // current item; a tool is stored under "lastUsedEffectId" first.
    void ShowEditor();
    void SettingsChanged();
    void TrayMessageClicked();
    void AddListItems(Zelmar::PathList paths, QString commonPath);
    void AddItem(Zelmar::ioPath path);
    void AddDVD(Zelmar::ioPath path);
    void JoinToggled(bool join);
    void DuplicateRowsTriggered();
    void RemoveSelectedFilesClicked();
    void RemoveCheckedFilesClicked();
    void RemoveAllFilesClicked(bool requireConfirmation);
    void FilesLoadingCanceled();
    void NeedToTrackOpenGLChange(bool software);
    void OpenHelpWindow();
    // Device detection: true when the user asked for it, false after a change of devices.
    void NeedToDetectDevice(bool detectAnyway);
    // The connected USB devices changed (debounced), whatever the window's state.
    void DevicesChanged();
    void OpenWatchFolder();
    void NeedToTrackToolsMenuClicked(std::string effectId);

public slots:
    // "Leave Feedback".
    void ShowFeedbackDialog();
    void OnFileInfoClickedInMenu();
    // Opens the preferences on their acceleration page.
    void OnAccelerationSettingsRequested();
    void OnShowPreferencesDialog();
    // The media information of the item, in a window of its own.
    void ShowFileInformation(uint32_t itemUid);
    void ShowErrorBox(QString caption, QString message);
    void OnDestinationDirectoryChanged(QString path, bool destinationTheSameAsInput);
    void StopRamainingTimer();
    void OnAddAudioClicked();
    void OnAddVideoClicked();
    void OnAddDVDClicked();
    void OnAddDVDDriveClicked(QString dvdDrivePath);
    void OnAddImageClicked();
    void OnAddFolderClicked();
    void OnAddFilesStorageClicked();
    void OnConvertStartClicked();
    void AddFile(QString path);
    void ShowTrayMessage(QString title, QString text);
    // The watch folder could not move or delete an original: said in the tray where there is
    // one, and in a warning once the window is back (without a tray, its task bar entry asks
    // for attention meanwhile).
    void OnFailToMoveFile();
    // The warning of a failed move, once, when one is pending.
    void ShowMoveFailureWarning();
    // The program runs as a watch folder (or no longer): the window goes to the tray and stays
    // there after each batch.
    void OnWatchFolderEnabled(bool enabled);
    // Asked when the window closes: whether no other process runs in watch-folder mode (only
    // then may the close question offer the mode). Unset, no other process is assumed.
    void SetWatchFolderFreeCheck(std::function<bool()> check) { m_watchFolderFree = std::move(check); }
    void KickSelectionStatusTimer();
    void OnStartPlayback();
    void OnStartEditing();
    void OnChangeTotalProgress(Zelmar::Progress progress);
    void OnStartExtractSubtitles();
    void OnTranscoderModelStatusChanged(unsigned int flags);
    void OnItemAboutToBeRemoved(uint32_t itemUid);
    void OnAllTranscodingCompleted(bool success, Zelmar::PathList outputs);
    void OnUpdateJoinState(bool joinPossible, bool losslessJoinPossible);
    void ShowCurrentPreset(QListWidgetItem* item);
    // The connected USB devices changed (already debounced): detection runs unless a batch is
    // converting, the program runs as a watch folder, or the window is minimised or not yet shown.
    void OnDevicesChanged();
    void InitAddMediaMenu();
    // Before the File or Edit menu opens: the tools follow the current item.
    void PrepareMenuToShow();
    void OnToolActionTriggered(const std::string& effectId);
    void RestoreAfterMinimize(bool showNormal);
    // The first of the first-run tooltips, once the application has started.
    void ShowFirstOnboarding();

private slots:
    void OnItemClicked(QModelIndex index);
    // The about box: the product, its version and, where the product's site is configured, its
    // home page.
    void OnAbout();
    void OnFilesDropped();
    void OnDragAreaClicked();
    void OnConvertStopClicked();
    void OnConvertPauseClicked();
    void OnConvertResumeClicked();
    void UpdateRemainingTime();
    void OnCurrentPresetChanged(QListWidgetItem* item);
    void OnJoin(bool join);
    void SetPresetChosen();
    void OnHelpButtonClicked();
    void OnMinimizeToTray();
    void RestoreFromTray();
    void OnTrayiconActivated(QSystemTrayIcon::ActivationReason reason);
    void OnShowContextMenu(QPoint pos);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Modal questions; tests answer them without a person.
    virtual QMessageBox::StandardButton Ask(
        const QString& text, QMessageBox::StandardButtons buttons, const QString& yesToAllText = QString());
    // The close question with the watch-folder choice: false when the user cancelled; action is
    // 0 for "keep running as a watch folder", 1 for "exit".
    virtual bool AskCloseAction(int& action);
    // Runs the preferences dialog modally; its result.
    virtual int RunPreferencesDialog();
    // The end of a batch that ran while the window was in the tray, told through the tray (the
    // desktop's notification service shows it).
    virtual void NotifyBatchEnd(const QString& title, const QString& text);
    // A warning over the window that waits for the user.
    virtual void Warn(const QString& title, const QString& text);
    // Hides what this build of the product leaves out of object and its children.
    virtual void AdaptToBuild(QObject* object);

private:
    void ExecPreferencesDialog();
    void ChangeOpenglImplementation(bool software);
    void ResetRunControls();
    void InitConnections();
    void InitActions();
    void InitAddDestinationButton();
    void InitTrayMenu();
    void InitSocialMenu();
    void RebuildSettingsMenuWhenClosed();
    void InitHomepageAction();
    void InitHints();
    void InitOnboardingTooltips();
    void ResetTooltipInteractor();
    void RetranslateHints();
    // Opens the page behind a link key; false when none is configured.
    bool OpenLink(int key) const;
    bool HasLink(int key) const;
    void SetIdlePriority(bool idle);
    void UpdateTaskbar();
    void ApplyPlacement(const Placement& placement);
    void UpdateDragFilesAreaText();
    void UpdateConversionWidgets();
    void UpdateConversionActions();
    void ShowOpenFilesDialog(const std::vector<std::string>& groups, const std::string& selectedGroup,
        const std::string& key, const QString& defaultFolder);
    void SetWhenCompleteAction(int mode);
    void UpdateTrayIcon(int percent);
    std::string StringSetting(const std::string& key, const QString& defaultValue) const;
    void SetStringSetting(const std::string& key, const QString& value);
    bool BoolSetting(const std::string& key, bool defaultValue) const;
    void SetBoolSetting(const std::string& key, bool value);

    TranscoderModel& m_model;
    std::unique_ptr<Ui::MainFormClass> m_ui;
    QString m_platform;
    QString m_target;
    QTimer m_selectionStatusTimer;
    QTimer m_remainingTimeTimer;
    QTimer m_deviceChangeTimer;
    QTimer m_backgroundTooltipTimer;
    std::shared_ptr<App::ISettingsManager> m_settings;
    Gui::DragDropEventFilter m_dragDropFilter;
    QStringList m_droppedPaths;
    bool m_dropPending = false;
    Progress m_progress { 0, 0, -1 };
    QModelIndex m_contextIndex;
    bool m_interfaceBlocked = false;
    bool m_windowBlocked = false;
    bool m_outputPathEditorOpen = false;
    QSystemTrayIcon m_trayIcon;
    QString m_progressText;
    // Owned by the export manager.
    QList<QWidget*> m_shareWidgets;
    bool m_watchFolderMode = false;
    SettingsDialog* m_preferencesDialog = nullptr;
    std::function<bool()> m_watchFolderFree;
    QMenu* m_localesMenu = nullptr;
    QMenu* m_addMediaMenu = nullptr;
    QMenu* m_settingsMenu = nullptr;
    QMenu* m_shareMenu = nullptr;
    QMenu* m_afterConversionMenu = nullptr;
    QMenu* m_trayMenu = nullptr;
    QAction* m_watchFolderTrayAction = nullptr;
    std::shared_ptr<App::ILinksManager> m_linksManager;
    int m_whenCompleteMode = 0;
    bool m_canTurnOff = true;
    bool m_canHibernate = true;
    // Tool actions already connected to the editor: preparing a menu again connects nothing twice.
    std::set<QAction*> m_connectedToolActions;
    std::shared_ptr<HelpSystem::MainWindowTooltipPresenter> m_mainWindowTooltipPresenter;
    std::shared_ptr<HelpSystem::UseCases::TooltipInteractor> m_tooltipInteractor;
    // The preset the first-run tooltips last saw; the first one is the program's choice.
    QString m_onboardingPresetId;
    ToolTipWidget* m_joinTooltip = nullptr;
    ToolTipWidget* m_backgroundModeTooltip = nullptr;
    std::unique_ptr<TaskbarProgress> m_taskbarProgress;
    // The preset the guide last saw; the first one is the program's choice, not the user's.
    bool m_firstShowPending = true;
    bool m_moveFailurePending = false;
    uint32_t m_currentItemUid = 0xFFFFFFFF;
    int m_savedListSpacing = 0;
    bool m_quitting = false;
    bool m_sessionEnding = false;
    QStringList m_queuedFiles;
    QStringList m_filesAfterBatch;
    std::shared_ptr<App::IApplicationRegistryProvider> m_registryProvider;
    std::unique_ptr<Ostrel::FilePreloadingController> m_filePreloadingController;
    std::unique_ptr<IMainWindowSignals> m_signals;
    // Folds the preset panel; a child of the central widget.
    MinimizePanelButton* m_minimizePanelButton = nullptr;
    // Goes first: its feedback handler leaves the model before the window's parts go.
    std::unique_ptr<MainFormWebServices> m_webServices;
};

} // namespace Zelmar
