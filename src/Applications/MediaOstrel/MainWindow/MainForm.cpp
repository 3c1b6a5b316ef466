/*
 * Builds the main window over the generated form and turns what the user does into signals, model
 * calls and settings. Buttons, hidden-menu actions and context menu entries end in the same
 * handful of slots, which mostly emit a signal for listeners elsewhere, while the state of the
 * controls is read back from the transcoder model and a few blocking flags. The constructor's
 * order matters: the form comes first, the helper objects that take the window follow, and the
 * model status is pushed in last. Closing, quitting and the end of the desktop session all meet in
 * OnQuit, which alone decides whether the window may go.
 */
#include "MainWindow/MainForm.h"
#include "MainWindow/MainFormInternal.h"

#include "Dialogs/SettingsDialog.h"
#include "FileList/FilePreloadingController.h"
#include "FileList/FilePreloadingWidget.h"
#include "FileList/ItemListHeader.h"
#include "FileList/MediaFileListRoles.h"
#include "MainWindow/CloseConformationDialog.h"
#include "MainWindow/DragDropListView.h"
#include "MainWindow/MainFormSignals.h"
#include "MainWindow/MainFormWebServices.h"
#include "MainWindow/TaskbarProgress.h"
#include "Presets/MinimizePanelButton.h"
#include "Presets/PresetsWidget.h"
#include "Statistics/MainWindowStatistics.h"
#include "Tutorials/HelpSystem/OnboardingTooltips.h"
#include "Tutorials/IntroTutorialPanel.h"
#include "Utils/AccessibleApplication.h"
#include "Utils/AccessibleMenus.h"
#include "Utils/ToolTipWidget.h"
#include "media/OstrelCore/DataItem.h"
#include "ui_MainForm.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILifetimeManager.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/OsUtil/ThreadPriority.h"
#include "base/StringConv/StringConv.h"
#include "components/Gui/DragAndDropArea.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui/GuiToolkit/AddDestinationButton.h"
#include "ui/GuiToolkit/IconButton.h"
#include "ui/GuiToolkit/IconTheme.h"
#include "ui/GuiToolkit/RoundWidgetCorners.h"
#include "ui/GuiToolkit/StylizedButton.h"
#include "ui/QtControls/StandardDialogs.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/SystemActions.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QListWidgetItem>
#include <QMenu>
#include <QPointer>
#include <QSessionManager>
#include <QStyle>
#include <QThread>

#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>

namespace Zelmar {

using namespace MainFormInternal;

namespace {
// Adds one to the removed-files counter per file but records the way of removal once: 3 files make
// three CountFilesRemoved calls and one SetFileRemovalOption. With 0 files the loop is skipped and
// the way is still recorded.
void CountRemoval(int files, int way)
{
    Ostrel::MainWindowStatistics& statistics = Ostrel::MainWindowStatistics::GetInstance();
    for (int i = 0; i < files; ++i) {
        statistics.CountFilesRemoved();
    }
    statistics.SetFileRemovalOption(way);
}

// Gives null when there is no application object, so callers have to test the result; OnQuit falls
// back to Qt's own quit in that case.
std::shared_ptr<App::ILifetimeManager> Lifetime()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetLifetimeManager() : nullptr;
}
} // namespace

// The sequence below is deliberate: setupUi creates the widgets that the later steps dereference,
// InitConnections and InitActions need the preset button and the menus, and the signal bridge and
// first status update come last, when the window is complete.
MainForm::MainForm(TranscoderModel& model, const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider,
    QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_model(model)
    , m_ui(new Ui::MainFormClass())
    , m_platform(QStringLiteral("linux"))
    , m_settings(ApplicationSettings())
    , m_dragDropFilter(this)
    , m_registryProvider(registryProvider)
{
    m_ui->setupUi(this);
    // The rows' and the preset browser's pop-ups are read by screen readers like windows, and
    // every menu entry where it is drawn.
    Util::ExposePopupWindows();
    Util::ExposeMenuEntries();
    // Kept as a string property so that a style sheet can select on it. OnJoin switches it between
    // "true" and "false" and has the style applied again.
    m_ui->files->setProperty("join", QStringLiteral("false"));

    m_filePreloadingController = std::make_unique<Ostrel::FilePreloadingController>(m_ui->fileLoadingWidget, &m_model);
    m_filePreloadingController->SetWidgetVisible(false);

    // Each menu is given a button as parent, so Qt deletes it together with that button and no
    // menu pointer here needs a delete.
    m_localesMenu = new QMenu(tr("Language"), m_ui->settingsButton);
    m_addMediaMenu = new QMenu(m_ui->addMediaButton);
    m_settingsMenu = new QMenu(m_ui->settingsButton);
    m_shareMenu = new QMenu(m_ui->shareButton);
    m_afterConversionMenu = new QMenu(m_ui->onFinishedConvertationMenu);
    GUI::StylizedButton::ConnectMenuEvent(m_ui->addMediaButton, m_addMediaMenu);
    GUI::StylizedButton::ConnectMenuEvent(m_ui->settingsButton, m_settingsMenu);

    // Queued signal connections find argument types by their registered name, so a type is
    // registered under the exact spelling used in signatures. That is why std::string appears a
    // second time under an alias and uint under the name uint32_t.
    qRegisterMetaType<Zelmar::Progress>("Zelmar::Progress");
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::string>("GUIEffectId");
    qRegisterMetaType<uint>("uint32_t");
    qRegisterMetaType<Zelmar::ioPath>("Zelmar::ioPath");
    qRegisterMetaType<Zelmar::PathList>("Zelmar::PathList");

    // Registers this window for drag and drop notices and routes the drop area's events through
    // the same filter. The destructor takes both observer registrations back, so a new one added
    // here needs its counterpart there.
    m_dragDropFilter.InstallDragDropObserver(this);
    m_ui->dragFilesArea->installEventFilter(&m_dragDropFilter);
    m_ui->files->AddObserver(this);

    // The window opens with the preset panel folded; the first files open it.
    m_minimizePanelButton = new MinimizePanelButton(m_ui->centralWidget, m_ui->presetsTopLine, m_ui->presetsPanel);
    m_minimizePanelButton->setObjectName(QStringLiteral("minimizePanelButton"));
    m_minimizePanelButton->setIsMinimized(true);
    InitConnections();
    InitActions();

    m_selectionStatusTimer.setSingleShot(true);
    m_selectionStatusTimer.setInterval(300);
    m_remainingTimeTimer.setInterval(3000);
    m_deviceChangeTimer.setSingleShot(true);
    m_deviceChangeTimer.setInterval(3000);
    connect(&m_remainingTimeTimer, &QTimer::timeout, this, &MainForm::UpdateRemainingTime);
    // The remaining time is refreshed every 3 seconds while a conversion runs: start and resume
    // set the timer going, stop and pause halt it. The empty qOverload picks the start() without
    // an argument, which keeps the interval set above.
    connect(this, &MainForm::ConvertStartClicked, &m_remainingTimeTimer, qOverload<>(&QTimer::start));
    connect(this, &MainForm::ConvertStopClicked, &m_remainingTimeTimer, &QTimer::stop);
    connect(this, &MainForm::ConvertPauseClicked, &m_remainingTimeTimer, &QTimer::stop);
    connect(this, &MainForm::ConvertResumeClicked, &m_remainingTimeTimer, qOverload<>(&QTimer::start));
    m_ui->joinCheckBox->setEnabled(false);

    connect(m_ui->minimizeToTray, &QPushButton::clicked, this, &MainForm::OnMinimizeToTray);
    connect(&m_trayIcon, &QSystemTrayIcon::activated, this, &MainForm::OnTrayiconActivated);
    connect(&m_trayIcon, &QSystemTrayIcon::messageClicked, this, &MainForm::TrayMessageClicked);
    connect(m_ui->files, &QWidget::customContextMenuRequested, this, &MainForm::OnShowContextMenu);
    connect(m_ui->presetSettingsButton, &QPushButton::clicked, this, &MainForm::ConfigurePresetClicked);
    connect(m_ui->fileLoadingWidget, &Ostrel::FilePreloadingWidget::Canceled, this, &MainForm::FilesLoadingCanceled);
    connect(m_ui->helpButton, &QToolButton::clicked, this, &MainForm::OnHelpButtonClicked);
    connect(m_addMediaMenu, &QMenu::aboutToShow, this, &MainForm::InitAddMediaMenu);
    // The menu is filled again each time it is about to open, so its entries reflect the state at
    // that moment; the opening is also counted for the statistics.
    connect(m_settingsMenu, &QMenu::aboutToShow, this, [this] {
        Ostrel::MainWindowStatistics::GetInstance().SetSettingsClicked();
        InitSettingsMenu();
    });
    connect(m_ui->menuFile, &QMenu::aboutToShow, this, &MainForm::PrepareMenuToShow);
    connect(m_ui->menuEdit, &QMenu::aboutToShow, this, &MainForm::PrepareMenuToShow);

    m_localesMenu->setObjectName(QStringLiteral("m_localesMenu"));
    m_localesMenu->menuAction()->setObjectName(QStringLiteral("m_localesMenuAction"));
    m_addMediaMenu->setObjectName(QStringLiteral("m_addMediaMenu"));
    m_settingsMenu->setObjectName(QStringLiteral("m_settingsMenu"));
    m_shareMenu->setObjectName(QStringLiteral("m_shareMenu"));
    m_afterConversionMenu->setObjectName(QStringLiteral("m_afterConversionMenu"));
    for (QMenu* menu : { m_addMediaMenu, m_settingsMenu, m_localesMenu, m_shareMenu }) {
        GUI::RoundWidgetCorners(menu);
    }
    GUI::RoundWidgetCorners(m_afterConversionMenu);
    // Without an application object the links manager keeps its initial value, so code using it
    // cannot assume that it was set here.
    if (App::Application* application = App::Application::Instance()) {
        m_linksManager = application->GetLinksManager();
    }
    connect(m_ui->actionPreferences, &QAction::triggered, this, &MainForm::OnShowPreferencesDialog);
    connect(this, &MainForm::FileInfoClickedInMenu, this, &MainForm::ShowFileInformation);
    m_webServices = std::make_unique<MainFormWebServices>(*this, m_model);
    InitSettingsMenu();
    // Shut down and hibernate are offered where logind allows them to this session; asked
    // without waiting, the menus follow the answers.
    QPointer<MainForm> self(this);
    // The answer may come after the window is gone, hence the guarded pointer. Each callback
    // passes the other flag on as it currently stands, so the two answers may arrive in either
    // order without one overwriting the other.
    Util::QueryCanTurnOffSystem([self](bool allowed) {
        if (self) {
            self->SetSystemActionsAvailable(allowed, self->m_canHibernate);
        }
    });
    Util::QueryCanHibernateSystem([self](bool allowed) {
        if (self) {
            self->SetSystemActionsAvailable(self->m_canTurnOff, allowed);
        }
    });
    connect(m_ui->actionCheck_For_Updates, &QAction::triggered, this, &MainForm::CheckForUpdatesRequested);
    connect(m_ui->actionAbout, &QAction::triggered, this, &MainForm::OnAbout);

    InitAddDestinationButton();
    UpdateDragFilesAreaText();
    InitTrayMenu();
    m_taskbarProgress = std::make_unique<TaskbarProgress>();
    InitHints();

    for (QWidget* widget : std::initializer_list<QWidget*> { m_ui->settingsButton, m_ui->addMediaButton,
             m_ui->shareButton, m_ui->helpButton, m_ui->aiFeatureButton, m_ui->zelmarIdButton }) {
        Util::ApplyWidgetStyle(widget, QStringLiteral("accentColorOnClickButton"), "styleHint");
    }
    // These controls neither take the keyboard focus on a click nor stop the Tab key, so the focus
    // stays where the user was working. The actions added to the window keep their shortcuts
    // regardless.
    for (QWidget* widget :
        std::initializer_list<QWidget*> { m_ui->helpButton, m_ui->presetSettingsButton, m_ui->joinCheckBox, m_ui->start,
            m_ui->stop, m_ui->resume, m_ui->pause, m_ui->minimizeToTray, m_ui->zelmarIdButton }) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    // The buttons that open menus are reached with Tab and opened from the keyboard or by a
    // screen reader: some of what they offer (a folder, a DVD, the language) is offered nowhere
    // else. A click leaves the focus where it was.
    for (QToolButton* button : { static_cast<QToolButton*>(m_ui->addMediaButton),
             static_cast<QToolButton*>(m_ui->settingsButton), m_ui->shareButton, m_ui->onFinishedConvertationMenu }) {
        Util::MakeMenuButtonReachable(button);
    }

    // Icons come from the desktop's icon theme; the theme's style sheet sizes the buttons.
    bool dark = true;
    // Dark is assumed when there is no application or no look-and-feel manager to ask. Otherwise
    // the theme name decides by a case-sensitive search: a name containing "Dark" gives true, one
    // such as "Light" gives false.
    if (App::Application* application = App::Application::Instance()) {
        if (auto lookAndFeel = application->GetLookAndFeel()) {
            dark = QString::fromStdString(lookAndFeel->GetCurrentTheme()).contains(QLatin1String("Dark"));
        }
    }
    GUI::InitializeIconTheme(dark);
    m_ui->addMediaButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    m_ui->aiFeatureButton->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in")));
    m_ui->settingsButton->setIcon(QIcon::fromTheme(QStringLiteral("preferences-system")));
    m_ui->shareButton->setIcon(QIcon::fromTheme(QStringLiteral("document-send")));
    m_ui->zelmarIdButton->setIcon(QIcon::fromTheme(QStringLiteral("user-identity")));
    m_ui->helpButton->setIcon(QIcon::fromTheme(QStringLiteral("help-contents")));
    m_ui->presetSettingsButton->setIcon(QIcon::fromTheme(QStringLiteral("configure")));
    m_ui->minimizeToTray->setIcon(QIcon::fromTheme(QStringLiteral("go-down")));
    m_ui->onFinishedConvertationMenu->setIcon(QIcon::fromTheme(QStringLiteral("system-shutdown")));
    // An icon can be non-null and still hold no image, so the list of sizes is checked as well
    // before falling back to the icon theme. The tray icon copies the result and therefore has to
    // be set afterwards.
    if (windowIcon().isNull() || windowIcon().availableSizes().isEmpty()) {
        setWindowIcon(QIcon::fromTheme(QStringLiteral("video-x-generic")));
    }
    m_trayIcon.setIcon(windowIcon());
    // Icon-only buttons are found by what they do, in the language of the moment.
    Util::SetTextsOnLanguageChange(this, [this] {
        m_ui->shareButton->setAccessibleName(tr("Share"));
        m_ui->zelmarIdButton->setAccessibleName(tr("Account"));
        m_ui->helpButton->setAccessibleName(tr("Show Help"));
        m_ui->presetSettingsButton->setAccessibleName(tr("Customize"));
        m_ui->joinCheckBox->setAccessibleName(tr("Join converted files"));
        m_ui->minimizeToTray->setAccessibleName(tr("Minimize"));
        m_ui->onFinishedConvertationMenu->setAccessibleName(tr("When complete"));
    });

    // The generated retranslation can write the form's own title, so the real window title is set
    // after it. The language change handler keeps the same order.
    m_ui->retranslateUi(this);
    setWindowTitle(ApplicationTitle());

    // Buttons whose panels are not built yet stay out of sight rather than do nothing; whoever
    // wires one shows it.
    m_ui->aiFeatureButtonFrame->hide();
    // The account panel, where the program meets the product's other programs.
    m_webServices->InitAccountButton(m_registryProvider);

    // The session manager asks before the desktop session ends; a refusal cancels the logout.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // With no conversion running, or when the session manager forbids interaction, nothing is
        // asked and the logout goes ahead. A successful allowsInteraction() also grants the right
        // to show a dialog, which must be given back.
        if (!(m_model.GetStatus() & StatusConverting) || !manager.allowsInteraction()) {
            return;
        }
        const bool quit = OnSessionEndRequested();
        // Interaction is released as soon as the question has been answered, whichever way, so
        // that other programs can ask theirs. Only then is the refusal, if there is one, reported.
        manager.release();
        if (!quit) {
            manager.cancel();
        }
    });

    // The bridge receives a window whose widgets and helpers all exist. The status is then applied
    // by hand once, because the model may not change for a long time and the controls must match
    // it from the start.
    m_signals = std::make_unique<MainFormSignals>(*this);
    OnTranscoderModelStatusChanged(m_model.GetStatus());
}

// Members die after this body and child widgets later still, in the base class destructor. Timers
// and observers are therefore detached first, and the two helpers that refer to the window or its
// widgets are released while those still exist.
MainForm::~MainForm()
{
    disconnect(&m_selectionStatusTimer, nullptr, this, nullptr);
    disconnect(&m_remainingTimeTimer, nullptr, this, nullptr);
    m_ui->files->RemoveObserver(this);
    m_dragDropFilter.RemoveDragDropObserver(this);
    m_signals.reset();
    m_filePreloadingController.reset();
}

void MainForm::InitConnections()
{
    connect(m_ui->addDestinationButton, &GUI::AddDestinationButton::AddDirectoryRequested, this,
        &MainForm::DestinationBrowseClicked);
    connect(m_ui->joinCheckBox, &QCheckBox::toggled, this, &MainForm::OnJoin);
    connect(m_ui->start, &QPushButton::clicked, this, &MainForm::OnConvertStartClicked);
    connect(m_ui->stop, &QPushButton::clicked, this, &MainForm::OnConvertStopClicked);
    connect(m_ui->pause, &QPushButton::clicked, this, &MainForm::OnConvertPauseClicked);
    connect(m_ui->resume, &QPushButton::clicked, this, &MainForm::OnConvertResumeClicked);
    connect(m_ui->presetsPanel, &PresetsWidget::CurrentPresetChanged, this, &MainForm::OnCurrentPresetChanged);
    connect(m_ui->itemListHeader, &ItemListHeader::SelectAllFiles, this, &MainForm::SelectAllFiles);
    // The header's removal button works on the checked items, unlike the menu's Remove, which
    // emits the signal for the selected ones.
    connect(m_ui->itemListHeader, &ItemListHeader::RemoveSelectedItems, this, [this] {
        // Counted before they go.
        CountRemoval(int(m_model.GetCheckedItemsCount()), Ostrel::MainWindowStatistics::RemoveSelected);
        emit RemoveCheckedFilesClicked();
    });
    connect(this, &MainForm::PreviewClipStatusUpdated, m_ui->presetsPanel, &PresetsWidget::SelectCurrentPreset);
    connect(m_ui->dragFilesArea, &Ostrel::Gui::Details::DragAndDropArea::Clicked, this, &MainForm::OnDragAreaClicked);
    // This is the second slot on the same signal. Qt calls slots in the order of connection, so
    // OnCurrentPresetChanged has passed the change on before ShowCurrentPreset runs.
    connect(m_ui->presetsPanel, &PresetsWidget::CurrentPresetChanged, this, &MainForm::ShowCurrentPreset);
    connect(m_ui->presetsPanel, &PresetsWidget::PresetIsChosen, this, &MainForm::SetPresetChosen);
}

void MainForm::InitActions()
{
    // The bar is only a container for actions here: it is never shown by this code, and what the
    // user needs from it is the shortcuts.
    m_ui->menuBar->hide();
    connect(m_ui->actionAdd_Video, &QAction::triggered, this, &MainForm::OnAddVideoClicked);
    connect(m_ui->actionAdd_Folder, &QAction::triggered, this, &MainForm::OnAddFolderClicked);
    connect(m_ui->actionAdd_Audio, &QAction::triggered, this, &MainForm::OnAddAudioClicked);
    connect(m_ui->actionAdd_DVD, &QAction::triggered, this, &MainForm::OnAddDVDClicked);
    connect(m_ui->actionAdd_Image, &QAction::triggered, this, &MainForm::OnAddImageClicked);
    connect(m_ui->actionFile_Information, &QAction::triggered, this, &MainForm::OnFileInfoClickedInMenu);
    connect(m_ui->actionDuplicate, &QAction::triggered, this, &MainForm::DuplicateRowsTriggered);
    connect(m_ui->actionRemove, &QAction::triggered, this, [this] {
        emit RemoveSelectedFilesClicked();
        CountRemoval(1, Ostrel::MainWindowStatistics::RemoveByHotkey);
    });
    connect(m_ui->actionRemove_All, &QAction::triggered, this, [this] { emit RemoveAllFilesClicked(true); });
    connect(m_ui->actionConvert, &QAction::triggered, this, &MainForm::OnConvertStartClicked);
    connect(m_ui->actionStop, &QAction::triggered, this, &MainForm::OnConvertStopClicked);
    connect(m_ui->actionResume, &QAction::triggered, this, &MainForm::OnConvertResumeClicked);
    connect(m_ui->actionPause, &QAction::triggered, this, &MainForm::OnConvertPauseClicked);
    connect(m_ui->actionDoNothing, &QAction::triggered, this, [this] { SetWhenCompleteAction(0); });
    connect(m_ui->actionDoHybernate, &QAction::triggered, this, [this] { SetWhenCompleteAction(2); });
    connect(m_ui->actionShutDown, &QAction::triggered, this, [this] { SetWhenCompleteAction(1); });
    m_ui->actionResume->setVisible(false);
    m_ui->menuTools->addMenu(m_localesMenu);
    connect(m_ui->actionMinimize, &QAction::triggered, this, &QWidget::showMinimized);
    // The menu bar is hidden, so the window itself carries the actions: their shortcuts work
    // wherever the focus is inside it.
    addActions(findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly));
}

// The modes are 0 for nothing, 1 for shut down and 2 for hibernate, and the three comparisons keep
// exactly one of the actions checked for them. The actions are connected through triggered, which
// setChecked does not emit, so updating the check marks cannot call back into this method. The
// signal goes out even if the mode is unchanged.
void MainForm::SetWhenCompleteAction(int mode)
{
    m_whenCompleteMode = mode;
    m_ui->actionDoNothing->setChecked(mode == 0);
    m_ui->actionShutDown->setChecked(mode == 1);
    m_ui->actionDoHybernate->setChecked(mode == 2);
    emit WhenCompleteModeChanged(mode);
}

// Runs at construction and again after a language change. The texts are looked up under the form's
// translation context, "MainFormClass", not under this class's own, so tr() would not find the
// same entries.
void MainForm::InitAddDestinationButton()
{
    m_ui->addDestinationButton->SetCaption(QCoreApplication::translate("MainFormClass", "Save to..."));
    m_ui->addDestinationButton->SetBaseToolTip(
        QCoreApplication::translate("MainFormClass", "Select path to save video, audio and image files."));
}

void MainForm::UpdateDragFilesAreaText()
{
    m_ui->dragFilesArea->SetText(QCoreApplication::translate("MainFormClass", "Drag media files or folders here"));
}

// ---- settings --------------------------------------------------------------------------------

std::string MainForm::StringSetting(const std::string& key, const QString& defaultValue) const
{
    // The default is converted to UTF-8 once and serves two cases: it is handed to the store for a
    // missing key and returned directly when there is no store at all.
    const std::string fallback = defaultValue.toUtf8().toStdString();
    return m_settings ? m_settings->GetString(key, fallback) : fallback;
}

// Without a settings store the value is dropped silently, and a later read gives the caller's
// default.
void MainForm::SetStringSetting(const std::string& key, const QString& value)
{
    if (m_settings) {
        m_settings->SetString(key, value.toUtf8().toStdString());
    }
}

bool MainForm::BoolSetting(const std::string& key, bool defaultValue) const
{
    return m_settings ? m_settings->GetBool(key, defaultValue) : defaultValue;
}

void MainForm::SetBoolSetting(const std::string& key, bool value)
{
    if (m_settings) {
        m_settings->SetBool(key, value);
    }
}

// ---- commands --------------------------------------------------------------------------------

QMessageBox::StandardButton MainForm::Ask(
    const QString& text, QMessageBox::StandardButtons buttons, const QString& yesToAllText)
{
    Util::AlertBox box(Util::AlertBox::Question, QString(), text, buttons, this, Util::AlertBox::DefaultFlags);
    // The custom label applies only to the YesToAll button, so it has meaning only if the caller
    // also includes that button in the set.
    if (!yesToAllText.isEmpty()) {
        box.SetButtonText(QMessageBox::YesToAll, yesToAllText);
    }
    return box.Exec();
}

// Returns false only when the user dismisses the question, and then leaves the caller's action
// untouched. If the dialog reports that the question is to be skipped it is never shown, and its
// selected action is taken as the answer.
bool MainForm::AskCloseAction(int& action)
{
    const bool hasWatchFolder = !StringSetting(Settings::watchFolderDirectory, QString()).empty();
    CloseConformationDialog dialog(this, m_settings, hasWatchFolder);
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    if (!dialog.IsQuestionSkipped() && dialog.exec() != QDialog::Accepted) {
        return false;
    }
    action = dialog.GetSelectedAction();
    return true;
}

// Returns true if the window may close. An unfinished conversion has to be confirmed first, then
// the close question may be asked. For an idle window, answer 0 emits EnableWatchFolder and
// returns false, so the window is not closed from here, while answer 1 runs through to the quit.
bool MainForm::OnQuit()
{
    // Closing all windows further down can send this window a close event, whose handler calls
    // this method again. The flag is set before that step, so the nested call agrees at once
    // instead of repeating the questions.
    if (m_quitting) {
        return true;
    }
    const bool converting = m_model.GetStatus() & StatusConverting;
    if (converting
        && Ask(tr("Conversion has not been completed. Are you sure you want to close the program?"),
               QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes) {
        // The user chose to stay, so the session is no longer treated as ending; otherwise the
        // next ordinary close would skip the close question.
        m_sessionEnding = false;
        return false;
    }
    // With another process in watch-folder mode this one cannot take the mode up: the close
    // question, which offers it, is not asked.
    if (!m_watchFolderMode && !m_sessionEnding && (!m_watchFolderFree || m_watchFolderFree())) {
        int action = 1;
        if (!AskCloseAction(action)) {
            return false;
        }
        if (action == 0) {
            emit EnableWatchFolder();
            return false;
        }
    }
    // The batch may have ended while the question was open.
    if (m_model.GetStatus() & StatusConverting) {
        // Sent only for a conversion still running at this point, so listeners can react to the
        // interruption before the windows are closed.
        emit NotifyOnQuit();
    }
    // A warning that waited for the window to come back from the task bar is the user's last
    // chance to learn which files stayed behind.
    ShowMoveFailureWarning();
    m_quitting = true;
    Ostrel::MainWindowStatistics::GetInstance().SendAndReset();
    QApplication::closeAllWindows();
    if (auto lifetime = Lifetime()) {
        lifetime->tryToQuit();
    } else if (QThread::currentThread()->loopLevel() > 0) {
        // Outside a running loop a quit request would only make every later dialog return at once.
        QCoreApplication::quit();
    }
    return true;
}

// The flag has to be set before OnQuit, which then leaves out the close question. An unfinished
// conversion is still asked about, and a refusal there clears the flag again.
bool MainForm::OnSessionEndRequested()
{
    m_sessionEnding = true;
    return OnQuit();
}

// The list spacing is saved when joining starts and put back when it ends: with a spacing of 6,
// joining stores 6 and sets 0, and leaving restores 6. This relies on being called for real
// changes, as the check box's toggled signal does; a second call with true would save the 0.
void MainForm::OnJoin(bool join)
{
    m_ui->itemListHeader->SetJoinMode(join ? 1 : 0);
    if (join) {
        m_savedListSpacing = m_ui->files->spacing();
        m_ui->files->setSpacing(0);
        m_ui->files->setProperty("join", QStringLiteral("true"));
    } else {
        m_ui->files->setSpacing(m_savedListSpacing);
        m_ui->files->setProperty("join", QStringLiteral("false"));
    }
    // Qt evaluates property selectors when a widget is polished, so changing the property alone
    // would leave the old look. The style is taken off and applied again to make the new value
    // count.
    m_ui->files->style()->unpolish(m_ui->files);
    m_ui->files->style()->polish(m_ui->files);
    emit JoinToggled(join);
}

void MainForm::OnFileInfoClickedInMenu()
{
    const QModelIndex current = m_ui->files->currentIndex();
    // An item id of 0 means no item here. Both an invalid index and a value that cannot be
    // converted end as 0, and then no signal is sent.
    const uint32_t uid = current.isValid() ? current.data(257).toUInt() : 0;
    if (uid != 0) {
        emit FileInfoClickedInMenu(uid);
    }
}

void MainForm::SetCurrentItemUid(uint32_t uid)
{
    m_currentItemUid = uid;
    // The menu bar is hidden, so its menus never prepare the tools: their shortcuts follow the
    // current item from here.
    PrepareMenuToShow();
}

// Clears the current item only if it is the one named, so the removal of another row leaves it
// alone. The empty value is 0xFFFFFFFF, whereas GetSelectedItemUid reports nothing as 0; the two
// must not be mixed up.
void MainForm::ClearCurrentItemUid(uint32_t uid)
{
    if (m_currentItemUid == uid) {
        m_currentItemUid = 0xFFFFFFFF;
    }
}

void MainForm::UpdateItemActions()
{
    const std::size_t count = m_model.GetItemCount();
    // The lookup is skipped for an empty model, and the item may be null in any case, so both
    // flags below test it first.
    const DataItemPtr item = count > 0 ? m_model.GetItem(m_currentItemUid) : DataItemPtr();
    const bool valid = item && item->IsValidForTranscoding();
    m_ui->actionFile_Information->setEnabled(valid);
    m_ui->actionDuplicate->setEnabled(valid);
    const bool editable = !m_windowBlocked && !m_interfaceBlocked && !m_outputPathEditorOpen;
    // Removing needs an item but not a valid one, so a file that cannot be transcoded can still be
    // taken out. It is held back while the window or interface is blocked or an output path is
    // being edited, because these actions also answer to shortcuts.
    m_ui->actionRemove->setEnabled(bool(item) && editable);
    m_ui->actionRemove_All->setEnabled(count > 0 && editable);
}

// Returns 0 when nothing is selected. With several rows selected it takes the first index Qt
// reports, which is not necessarily the topmost row.
uint32_t MainForm::GetSelectedItemUid() const
{
    QItemSelectionModel* selection = m_ui->files->selectionModel();
    if (!selection || !selection->hasSelection()) {
        return 0;
    }
    const QModelIndexList rows = selection->selectedIndexes();
    if (rows.isEmpty()) {
        return 0;
    }
    // The list model knows which item a row shows, the joined item's header row included.
    return uint32_t(rows.first().data(ItemUidRole).toInt());
}

// Builds the menu for the selected item and returns null if there is none. The menu has no parent,
// so the caller owns it. The index passed in is the clicked one and serves Rename only; the
// enabled states come from the selected item, the item count and the blocking flag.
QMenu* MainForm::CreateContextMenu(const QModelIndex& index)
{
    m_contextIndex = index;
    const uint32_t uid = GetSelectedItemUid();
    const DataItemPtr item = uid != 0 ? m_model.GetItem(uid) : DataItemPtr();
    if (!item) {
        return nullptr;
    }
    const bool valid = item->IsValidForTranscoding();
    const bool join = m_model.IsJoinModeEnabled();
    const int count = int(m_model.GetItemCount());
    const bool blocked = m_interfaceBlocked;
    const bool hasSelection = m_ui->files->selectionModel()->hasSelection();

    auto* menu = new QMenu();
    menu->setObjectName(QStringLiteral("mainFormContextMenu"));
    const auto add = [menu](const QString& text, const char* name, bool enabled) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        return action;
    };
    connect(add(tr("Duplicate"), "addDuplicateContext", valid && !blocked), &QAction::triggered, this,
        &MainForm::DuplicateRowsTriggered);
    connect(add(tr("Remove"), "addRemoveContext", hasSelection && !blocked), &QAction::triggered, this, [this] {
        emit RemoveSelectedFilesClicked();
        CountRemoval(1, Ostrel::MainWindowStatistics::RemoveFromContextMenu);
    });
    // The count is captured while the menu is built, since the model may already be empty once the
    // removal signal has been handled. With 5 files listed, 5 removals are counted afterwards.
    connect(
        add(tr("Remove All"), "addRemoveAllContext", count > 0 && !blocked), &QAction::triggered, this, [this, count] {
            emit RemoveAllFilesClicked(true);
            CountRemoval(count, Ostrel::MainWindowStatistics::RemoveAllFromContextMenu);
        });
    menu->addSeparator();
    // Rename edits the row that was clicked, which need not be the selected one.
    const QPersistentModelIndex clicked(index);
    connect(
        add(tr("Rename"), "addRenameContext", valid && !blocked && !join), &QAction::triggered, this, [this, clicked] {
            // A persistent index follows its row when rows move and turns invalid when the row is
            // removed, so a change to the list while the menu is open cannot lead to the wrong
            // row.
            if (!clicked.isValid()) {
                return;
            }
            if (QWidget* row = m_ui->files->indexWidget(m_ui->files->model()->index(clicked.row(), 0))) {
                // The slot is called by name, so this code does not need the row widget's type.
                // Renaming that slot would not fail to compile; the menu entry would just stop
                // working.
                QMetaObject::invokeMethod(row, "OnOutputIconClicked");
            }
        });
    menu->addSeparator();
    connect(add(tr("File Information..."), "addFileInformationContext", valid && !blocked), &QAction::triggered, this,
        [this] {
            // The selection is read again when the entry is triggered, not captured when the menu
            // was built, so an item that has since lost its selection is not reported.
            const uint32_t selected = GetSelectedItemUid();
            if (selected != 0) {
                emit FileInfoClickedInMenu(selected);
            }
        });
    GUI::RoundWidgetCorners(menu);
    return menu;
}

// Reacts only to the file list's own signal; a direct call has no sender and does nothing.
void MainForm::OnShowContextMenu(QPoint pos)
{
    if (sender() != m_ui->files) {
        return;
    }
    // For an item view the position is relative to the viewport, not to the outer widget, so the
    // viewport has to do the mapping, and indexAt below can take the position as it is.
    const QPoint global = m_ui->files->viewport()->mapToGlobal(pos);
    std::unique_ptr<QMenu> menu(CreateContextMenu(m_ui->files->indexAt(pos)));
    if (menu) {
        // exec() blocks until the menu closes, and the pointer above deletes the menu when the
        // block ends.
        menu->exec(global);
    }
}

void MainForm::OnItemClicked(QModelIndex index)
{
    if (!m_interfaceBlocked) {
        emit ItemClicked(index);
    }
}

// The current item is cleared before the signal goes out, so a listener that looks at the window
// does not find the departing id still marked as current.
void MainForm::OnItemAboutToBeRemoved(uint32_t itemUid)
{
    ClearCurrentItemUid(itemUid);
    emit WidgetModelItemRemoved(itemUid);
}

void MainForm::OnDestinationDirectoryChanged(QString path, bool destinationTheSameAsInput)
{
    // Both destination values reach the model before the button is refreshed and the status is
    // applied, so neither works from a half-changed pair.
    m_model.SetDestinationTheSameAsSource(destinationTheSameAsInput);
    m_model.SetDestinationDirectoryPath(ToPath(path), false);
    m_ui->addDestinationButton->Refresh();
    OnTranscoderModelStatusChanged(m_model.GetStatus());
}

void MainForm::OnCurrentPresetChanged(QListWidgetItem* item)
{
    emit CurrentPresetChanged(item);
    // Only a preset the user chose leads the first-run tooltips on: the program chooses the first
    // one, and the browser announces the same one again when it refills.
    const QString presetId = item ? item->data(PresetsWidget::PresetIdRole).toString() : QString();
    // Presets A, A, B in turn give: A is stored as the first one without a tooltip, the repeated A
    // is ignored, and B is stored and shows the tooltip. A null item has an empty id and changes
    // nothing.
    if (m_tooltipInteractor && !presetId.isEmpty() && presetId != m_onboardingPresetId) {
        const bool first = m_onboardingPresetId.isEmpty();
        m_onboardingPresetId = presetId;
        if (!first) {
            m_tooltipInteractor->ShowConvertOnboardingTooltip();
        }
    }
}

// Listeners hear of every change, but a new detection is requested only if the window is in
// ordinary use: not while converting, in watch-folder mode or minimized, and not before the first
// show has taken place.
void MainForm::OnDevicesChanged()
{
    emit DevicesChanged();
    if ((m_model.GetStatus() & StatusConverting) || m_watchFolderMode || windowState() == Qt::WindowMinimized
        || m_firstShowPending) {
        return;
    }
    LOG(INFO) << "USB device change was received";
    emit NeedToDetectDevice(false);
}

void MainForm::OnHelpButtonClicked()
{
    // The help points at the preset panel too.
    m_minimizePanelButton->setIsMinimized(false);
    emit OpenHelpWindow();
}

void MainForm::OnStartPlayback()
{
    emit ShowPlayer();
}

void MainForm::OnStartEditing()
{
    emit ShowEditor();
}

// A running timer is left alone instead of restarted, so a burst of selection changes gives one
// timeout, 300 ms after the first change, and a steady stream cannot postpone it forever.
void MainForm::KickSelectionStatusTimer()
{
    if (!m_selectionStatusTimer.isActive()) {
        m_selectionStatusTimer.start();
    }
}

// ---- the window ------------------------------------------------------------------------------

QObject* MainForm::GetAiFeatureButton() const
{
    return m_ui->aiFeatureButton;
}

// Works on the frame, which the constructor hides, and not on the button inside it; showing the
// button alone would have no visible effect.
void MainForm::SetAiFeatureAvailable(bool available)
{
    m_ui->aiFeatureButtonFrame->setVisible(available);
}

ItemListHeader* MainForm::GetItemListHeader() const
{
    return m_ui->itemListHeader;
}

QAbstractItemView* MainForm::GetFileListView() const
{
    return m_ui->files;
}

PresetsWidget* MainForm::GetPresetsPanel() const
{
    return m_ui->presetsPanel;
}

GUI::ButtonWithMenu* MainForm::GetDirectoryButton()
{
    return m_ui->addDestinationButton;
}

// The text is treated as rich text so that links in it can be clicked. Callers therefore pass
// markup, and a literal "<" or "&" in a file name, for instance, has to be escaped beforehand.
void MainForm::ShowErrorMessage(const QString& title, const QString& text)
{
    Util::AlertBox box(Util::AlertBox::Error, title, text, QMessageBox::Ok, this, Util::AlertBox::DefaultFlags);
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    box.Exec();
}

void MainForm::ShowErrorBox(QString caption, QString message)
{
    ShowErrorMessage(caption, message);
}

// The style is stored as a property of the application object, so it is shared by all windows and
// not tied to this one. It is empty until SetLinkStyle has been called.
QString MainForm::GetLinkStyle() const
{
    return qApp ? qApp->property("linkStyle").toString() : QString();
}

void MainForm::SetLinkStyle(const QString& style)
{
    if (qApp) {
        qApp->setProperty("linkStyle", style);
    }
}

QColor MainForm::GetPaletteLight() const
{
    return QApplication::palette().color(QPalette::Light);
}

// Changes a copy of the palette and installs it for the whole application, not just this window.
// The other roles stay as they were, and the color applies to the active, inactive and disabled
// groups alike.
void MainForm::SetPaletteLight(const QColor& color)
{
    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::All, QPalette::Light, QBrush(color));
    QApplication::setPalette(palette);
}

// A refused quit must ignore the event, since Qt would otherwise close the window anyway. The
// window state is saved only for a close that really goes ahead.
void MainForm::closeEvent(QCloseEvent* event)
{
    if (!OnQuit()) {
        event->ignore();
        return;
    }
    SaveWindowState();
    QMainWindow::closeEvent(event);
}

void MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // However the window came back (the tray, the end of a batch, the watch folder's restore),
    // someone is looking again: the work is no longer only in the background.
    if (Util::IsBackgroundPriority()) {
        SetIdlePriority(false);
    }
    // Cleared before the call is scheduled, so later shows, such as a return from the tray, do not
    // run the first-show work again. OnDevicesChanged also waits for this flag.
    if (m_firstShowPending) {
        m_firstShowPending = false;
        // After the show has been handled, so the window is on screen before the files arrive.
        QTimer::singleShot(0, this, &MainForm::FirstShow);
    }
    AdaptToBuild(this);
}

// Does nothing without an application or a customization manager. It runs on each show, so
// controls added since the last one are covered too.
void MainForm::AdaptToBuild(QObject* object)
{
    if (App::Application* application = App::Application::Instance()) {
        if (auto customization = application->GetCustomizationManager()) {
            customization->UpdateControls(object);
        }
    }
}

void MainForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_ui) {
        // Retranslation puts the form's texts back, so the title and the texts set from code have
        // to be written again after it.
        m_ui->retranslateUi(this);
        setWindowTitle(ApplicationTitle());
        InitAddDestinationButton();
        UpdateDragFilesAreaText();
        m_localesMenu->setTitle(tr("Language"));
        // Only %1 is replaced and the last percent sign stays, so 42 gives "42%". The text is
        // stored as well as shown, which keeps the tooltip in the new language before progress
        // next changes.
        m_progressText = tr("%1%").arg(m_progress.percent, 0, 10, QLatin1Char(' '));
        m_ui->progressBar->setToolTip(m_progressText);
        InitTrayMenu();
        RebuildSettingsMenuWhenClosed();
        RetranslateHints();
        UpdateTrayIcon(m_progress.percent);
    }
    if (event->type() == QEvent::WindowStateChange && m_ui) {
        m_ui->presetsPanel->SetWindowState(windowState());
        m_ui->presetsPanel->UpdateListsLayout();
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Only the step out of the minimized state counts: going from minimized to normal or
        // maximized qualifies, while maximizing a visible window does not. With a visible tray
        // icon this path is left out.
        if (m_watchFolderMode && (change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized)
            && !m_trayIcon.isVisible()) {
            // Without a tray the mode waits in the task bar; the user's coming back ends it, as
            // restoring from the tray does.
            SetIdlePriority(false);
            emit RestoredFromTray();
            // Queued to run once this event has been handled, so that the warning does not come up
            // in the middle of the window's change of state.
            QTimer::singleShot(0, this, &MainForm::ShowMoveFailureWarning);
        }
    }
    QMainWindow::changeEvent(event);
}

} // namespace Zelmar
