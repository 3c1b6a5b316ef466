#include "MainWindow/MainForm.h"

#include "FileList/FilePreloadingController.h"
#include "FileList/FilePreloadingWidget.h"
#include "FileList/ItemListHeader.h"
#include "FileList/MediaFileListRoles.h"
#include "FileList/ToolTipWidget.h"
#include "IPC/FileStorageHolder.h"
#include "Dialogs/SettingsDialog.h"
#include "MainWindow/CloseConformationDialog.h"
#include "MainWindow/DragDropListView.h"
#include "MainWindow/MainFormWebServices.h"
#include "MainWindow/MainFormSignals.h"
#include "MainWindow/TaskbarProgress.h"
#include "Presets/MinimizePanelButton.h"
#include "Presets/PresetsWidget.h"
#include "Statistics/MainWindowStatistics.h"
#include "Tutorials/IntroTutorialPanel.h"
#include "Utils/AccessibleApplication.h"
#include "media/OstrelCore/DataItem.h"
#include "ui_MainForm.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILifetimeManager.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/Localization/LocalizationManager.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/OsUtil/ThreadPriority.h"
#include "base/StringConv/StringConv.h"
#include "components/Gui/DragAndDropArea.h"
#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatFile.h"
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
#include "ui/QtUtil/TimeFormatting.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListWidgetItem>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <QStyle>
#include <QThread>
#include <QWindow>

#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>

namespace Zelmar {

namespace {
const std::string GeometryKey = "appWindowGeometry";
const std::string StateKey = "appWindowState";
const std::string GeometryFixXKey = "appWindowGeometryFixX";
const std::string GeometryFixYKey = "appWindowGeometryFixY";
const std::string GeometryFixWKey = "appWindowGeometryFixW";
const std::string GeometryFixHKey = "appWindowGeometryFixH";
const std::string GeometryFixMaxKey = "appWindowGeometryFixMax";
void CountRemoval(int files, int way)
{
    Ostrel::MainWindowStatistics& statistics = Ostrel::MainWindowStatistics::GetInstance();
    for (int i = 0; i < files; ++i) {
        statistics.CountFilesRemoved();
    }
    statistics.SetFileRemovalOption(way);
}

const int DefaultWindowWidth = 1134;
const int DefaultWindowHeight = 690;

std::shared_ptr<App::ISettingsManager> ApplicationSettings()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetSettingsManager() : nullptr;
}

std::shared_ptr<App::ILifetimeManager> Lifetime()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetLifetimeManager() : nullptr;
}

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str(), int(text.size()));
}

ioPath ToPath(const QString& path)
{
    return ioPath(path.toUtf8().toStdString());
}

bool IsDvdCandidate(const QString& path)
{
    return path.endsWith(QLatin1String(".vob"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".ifo"), Qt::CaseInsensitive);
}

bool IsDvdFolder(const QDir& dir)
{
    if (dir.dirName().toUpper() == QLatin1String("VIDEO_TS")) {
        return true;
    }
    return !dir.entryList({ QStringLiteral("*.ifo"), QStringLiteral("*.IFO") }, QDir::Files).isEmpty();
}

QString ApplicationTitle()
{
    if (App::Application* application = App::Application::Instance()) {
        if (auto customization = application->GetCustomizationManager()) {
            return Util::Utf8ToQString(customization->GetApplicationTitle());
        }
    }
    return QStringLiteral("MediaOstrel");
}

const std::vector<std::string>& AllMediaGroups()
{
    static const std::vector<std::string> groups { Conf::IFormatFile::GROUP_ALL_VIDEO,
        Conf::IFormatFile::GROUP_ALL_AUDIO, Conf::IFormatFile::GROUP_ALL_IMAGES };
    return groups;
}

QString Patterns(const std::string& group)
{
    QString patterns;
    for (const std::string& extension : Conf::GetSupportedFormatExtensions(group)) {
        patterns += QStringLiteral("*.") + QString::fromLatin1(extension.c_str()) + QLatin1Char(' ');
    }
    return patterns;
}
} // namespace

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
    // The rows' and the preset browser's pop-ups are read by screen readers like windows.
    Util::ExposePopupWindows();
    m_ui->files->setProperty("join", QStringLiteral("false"));

    m_filePreloadingController = std::make_unique<Ostrel::FilePreloadingController>(m_ui->fileLoadingWidget, &m_model);
    m_filePreloadingController->SetWidgetVisible(false);

    m_localesMenu = new QMenu(tr("Language"), m_ui->settingsButton);
    m_addMediaMenu = new QMenu(m_ui->addMediaButton);
    m_settingsMenu = new QMenu(m_ui->settingsButton);
    m_shareMenu = new QMenu(m_ui->shareButton);
    m_afterConversionMenu = new QMenu(m_ui->onFinishedConvertationMenu);
    GUI::StylizedButton::ConnectMenuEvent(m_ui->addMediaButton, m_addMediaMenu);
    GUI::StylizedButton::ConnectMenuEvent(m_ui->settingsButton, m_settingsMenu);

    qRegisterMetaType<Zelmar::Progress>("Zelmar::Progress");
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::string>("GUIEffectId");
    qRegisterMetaType<uint>("uint32_t");
    qRegisterMetaType<Zelmar::ioPath>("Zelmar::ioPath");
    qRegisterMetaType<Zelmar::PathList>("Zelmar::PathList");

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
    if (App::Application* application = App::Application::Instance()) {
        m_linksManager = application->GetLinksManager();
    }
    m_preferencesDialog = new SettingsDialog(this);
    connect(m_preferencesDialog, &SettingsDialog::OpenglImplementationChangeRequested, this,
        &MainForm::ChangeOpenglImplementation);
    connect(m_ui->actionPreferences, &QAction::triggered, this, &MainForm::OnShowPreferencesDialog);
    connect(this, &MainForm::FileInfoClickedInMenu, this, &MainForm::ShowFileInformation);
    m_webServices = std::make_unique<MainFormWebServices>(*this, m_model);
    InitSettingsMenu();
    // Shut down and hibernate are offered where logind allows them to this session; asked
    // without waiting, the menus follow the answers.
    QPointer<MainForm> self(this);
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
    connect(m_ui->actionAbout, &QAction::triggered, this, [this] {
        QMessageBox::about(this, tr("About %1").arg(windowTitle()),
            tr("<b>%1</b> %2<br>A desktop media converter.")
                .arg(windowTitle(), QCoreApplication::applicationVersion()));
    });

    InitAddDestinationButton();
    UpdateDragFilesAreaText();
    InitTrayMenu();
    m_taskbarProgress = std::make_unique<TaskbarProgress>();
    InitHints();

    for (QWidget* widget : std::initializer_list<QWidget*> { m_ui->settingsButton, m_ui->addMediaButton,
             m_ui->shareButton, m_ui->helpButton, m_ui->aiFeatureButton, m_ui->zelmarIdButton }) {
        Util::ApplyWidgetStyle(widget, QStringLiteral("accentColorOnClickButton"), "styleHint");
    }
    for (QWidget* widget : std::initializer_list<QWidget*> { m_ui->addMediaButton, m_ui->settingsButton,
             m_ui->shareButton, m_ui->helpButton, m_ui->presetSettingsButton, m_ui->joinCheckBox, m_ui->start,
             m_ui->onFinishedConvertationMenu, m_ui->stop, m_ui->resume, m_ui->pause, m_ui->minimizeToTray,
             m_ui->zelmarIdButton }) {
        widget->setFocusPolicy(Qt::NoFocus);
    }

    // Icons come from the desktop's icon theme; the theme's style sheet sizes the buttons.
    bool dark = true;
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

    m_ui->retranslateUi(this);
    setWindowTitle(ApplicationTitle());

    // Buttons whose panels are not built yet stay out of sight rather than do nothing; whoever
    // wires one shows it.
    m_ui->aiFeatureButtonFrame->hide();
    m_ui->presetSettingsButtonFrame->hide();
    // Shown only where an account service is configured.
    m_webServices->InitAccountButton();

    // The session manager asks before the desktop session ends; a refusal cancels the logout.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!(m_model.GetStatus() & StatusConverting) || !manager.allowsInteraction()) {
            return;
        }
        const bool quit = OnSessionEndRequested();
        manager.release();
        if (!quit) {
            manager.cancel();
        }
    });

    m_signals = std::make_unique<MainFormSignals>(*this);
    OnTranscoderModelStatusChanged(m_model.GetStatus());
}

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
    connect(m_ui->itemListHeader, &ItemListHeader::RemoveSelectedItems, this, [this] {
        // Counted before they go.
        CountRemoval(int(m_model.GetCheckedItemsCount()), Ostrel::MainWindowStatistics::RemoveSelected);
        emit RemoveCheckedFilesClicked();
    });
    connect(this, &MainForm::PreviewClipStatusUpdated, m_ui->presetsPanel, &PresetsWidget::SelectCurrentPreset);
    connect(m_ui->dragFilesArea, &Ostrel::Gui::Details::DragAndDropArea::Clicked, this, &MainForm::OnDragAreaClicked);
    connect(m_ui->presetsPanel, &PresetsWidget::CurrentPresetChanged, this, &MainForm::ShowCurrentPreset);
    connect(m_ui->presetsPanel, &PresetsWidget::PresetIsChosen, this, &MainForm::SetPresetChosen);
}

void MainForm::InitActions()
{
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

void MainForm::SetWhenCompleteAction(int mode)
{
    m_whenCompleteMode = mode;
    m_ui->actionDoNothing->setChecked(mode == 0);
    m_ui->actionShutDown->setChecked(mode == 1);
    m_ui->actionDoHybernate->setChecked(mode == 2);
    emit WhenCompleteModeChanged(mode);
}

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
    const std::string fallback = defaultValue.toUtf8().toStdString();
    return m_settings ? m_settings->GetString(key, fallback) : fallback;
}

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

// ---- adding media ----------------------------------------------------------------------------

void MainForm::QueueFilesToAdd(const QStringList& paths)
{
    m_queuedFiles.append(paths);
}

void MainForm::AddQueuedFiles()
{
    if (m_queuedFiles.isEmpty()) {
        return;
    }
    const QStringList files = m_queuedFiles;
    m_queuedFiles.clear();
    AddFiles(files);
}

void MainForm::AddFile(QString path)
{
    AddFiles({ path });
}

void MainForm::AddFiles(const QStringList& paths)
{
    if (m_model.GetStatus() & StatusConverting) {
        // The list must not change under a running batch; what arrives now waits for its end.
        VLOG(30) << "Cannot add files during converting";
        m_filesAfterBatch.append(paths);
        return;
    }
    if (paths.isEmpty()) {
        throw std::logic_error("Add list files is empty.");
    }
    std::vector<ioPath> files;
    QString commonPath;
    QStringList found;
    const auto onDvd = [this](const QString& folder) { AddDvdPath(folder); };
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!path.isEmpty() && info.isDir()) {
            found.append(CollectFolderFiles(path, onDvd));
            commonPath = path;
            if (commonPath.endsWith(QLatin1Char('/'))) {
                commonPath.chop(1);
            }
        } else if (info.isFile()) {
            found.append(path);
        }
        QCoreApplication::processEvents();
    }

    QStringList ordinary;
    QStringList dvd;
    for (const QString& path : found) {
        (IsDvdCandidate(path) ? dvd : ordinary).append(path);
    }
    while (!dvd.isEmpty()) {
        const QString first = dvd.first();
        const QDir folder = QFileInfo(first).dir();
        if (IsDvdFolder(folder)) {
            const QString absolute = folder.absolutePath();
            QStringList rest;
            for (const QString& candidate : dvd) {
                if (QFileInfo(candidate).dir().absolutePath() != absolute) {
                    rest.append(candidate);
                }
            }
            dvd = rest;
            if (!absolute.isEmpty()) {
                emit AddDVD(ToPath(absolute));
            }
        } else {
            dvd.removeFirst();
            ordinary.append(first);
        }
    }
    for (const QString& path : ordinary) {
        files.push_back(ToPath(path));
    }
    if (files.size() == 1) {
        emit AddItem(files.front());
    } else if (files.size() > 1) {
        emit AddListItems(files, commonPath);
    }
}

QStringList MainForm::CollectFolderFiles(const QString& folder, const std::function<void(const QString&)>& onDvd)
{
    QCoreApplication::processEvents();
    if (QFileInfo(folder).fileName() == QLatin1String("VIDEO_TS")) {
        if (onDvd) {
            onDvd(folder);
        }
        return {};
    }
    static const QStringList nameFilters = [] {
        QStringList filters;
        for (const std::string& group : AllMediaGroups()) {
            for (const std::string& extension : Conf::GetSupportedFormatExtensions(group)) {
                filters.append(QStringLiteral("*.") + QString::fromLatin1(extension.c_str()));
            }
        }
        return filters;
    }();
    QStringList result;
    QDirIterator files(folder, nameFilters, QDir::Files | QDir::NoSymLinks);
    while (files.hasNext()) {
        files.next();
        result.append(files.filePath());
    }
    QDirIterator folders(folder, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    while (folders.hasNext()) {
        folders.next();
        result.append(CollectFolderFiles(folders.filePath(), onDvd));
    }
    return result;
}

void MainForm::AddDvdPath(const QString& path)
{
    if (!path.isEmpty()) {
        emit AddDVD(ToPath(path));
    }
}

bool MainForm::IsAcceptable(const std::string&)
{
    return true;
}

bool MainForm::OnDropped(const std::string& path)
{
    m_droppedPaths.append(Utf8(path));
    if (!m_dropPending) {
        m_dropPending = true;
        QTimer::singleShot(0, this, &MainForm::OnFilesDropped);
    }
    return true;
}

void MainForm::OnFilesDropped()
{
    Ostrel::MainWindowStatistics::GetInstance().SetFilesDropped();
    m_dropPending = false;
    QStringList paths;
    paths.swap(m_droppedPaths);
    paths.removeAll(QString());
    if (!paths.isEmpty()) {
        AddFiles(paths);
    }
}

QString MainForm::MakeGroupFilter(const std::string& group) const
{
    const auto localization = Core::GetLocalizationManagerForDomain("core");
    QString filter = Utf8(localization ? localization->Translate(group) : group) + QStringLiteral(" (");
    const std::string tip = Conf::GetFormatExtentionTip(group);
    if (!tip.empty()) {
        filter += QString::fromLatin1(tip.c_str()) + QStringLiteral(") (");
    }
    return filter + Patterns(group) + QLatin1Char(')');
}

QString MainForm::MakeMediaFileFilter(const std::vector<std::string>& groups) const
{
    QString filter = tr("All Media Files (*.mp4;*.avi;*.mp3;...)") + QStringLiteral(" (");
    for (const std::string& group : groups) {
        filter += Patterns(group);
    }
    filter += QStringLiteral(");;");
    for (const std::string& group : groups) {
        filter += MakeGroupFilter(group) + QStringLiteral(";;");
    }
    filter += tr("All Files") + QStringLiteral(" (*.*);;");
    filter.chop(2);
    return filter;
}

void MainForm::ShowOpenFilesDialog(const std::vector<std::string>& groups, const std::string& selectedGroup,
    const std::string& key, const QString& defaultFolder)
{
    const QString folder = Utf8(StringSetting(key, defaultFolder));
    QString selected = selectedGroup.empty() ? QString() : MakeGroupFilter(selectedGroup);
    const QStringList answer = QFileDialog::getOpenFileNames(this, tr("Open File"), folder, MakeMediaFileFilter(groups),
        selectedGroup.empty() ? nullptr : &selected, QFileDialog::HideNameFilterDetails);
    if (answer.isEmpty()) {
        return;
    }
    AddFiles(answer);
    SetStringSetting(key, QFileInfo(answer.first()).dir().path());
}

void MainForm::OnAddVideoClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddVideoClicked();
    ShowOpenFilesDialog(AllMediaGroups(), Conf::IFormatFile::GROUP_ALL_VIDEO, Settings::lastVideoDirectory,
        QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
}

void MainForm::OnAddAudioClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddAudioClicked();
    ShowOpenFilesDialog(AllMediaGroups(), Conf::IFormatFile::GROUP_ALL_AUDIO, Settings::lastAudioDirectory,
        QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
}

void MainForm::OnAddImageClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddImagesClicked();
    ShowOpenFilesDialog({ Conf::IFormatFile::GROUP_ALL_IMAGES }, Conf::IFormatFile::GROUP_ALL_IMAGES,
        Settings::lastImageDirectory, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

void MainForm::OnDragAreaClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddFilesPlusClicked();
    ShowOpenFilesDialog(AllMediaGroups(), std::string(), Settings::lastVideoDirectory,
        QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
}

void MainForm::OnAddFolderClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddFolderClicked();
    const QString folder = Utf8(StringSetting(
        Settings::lastAddFolderDirectory, QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)));
    const QString answer = QFileDialog::getExistingDirectory(this, tr("Add Folder"), folder, QFileDialog::ShowDirsOnly);
    if (answer.isNull()) {
        return;
    }
    // The next dialog opens beside the chosen folder.
    SetStringSetting(Settings::lastAddFolderDirectory, QFileInfo(answer).dir().path());
    AddFiles({ answer });
}

void MainForm::OnAddDVDClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddDvdClicked();
    const QString folder = Utf8(
        StringSetting(Settings::lastDVDDirectory, QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)));
    const QString answer
        = Gui::StandardDialogs::getDVDDirectory(this, tr("Open DVD"), folder, QFileDialog::ShowDirsOnly);
    if (!answer.isEmpty()) {
        emit AddDVD(ToPath(answer));
    }
}

void MainForm::OnAddDVDDriveClicked(QString dvdDrivePath)
{
    if (!dvdDrivePath.isEmpty()) {
        AddDvdPath(dvdDrivePath);
    }
}

void MainForm::OnAddFilesStorageClicked()
{
    if (auto storage = Ostrel::FileStorageHolder::Instance().GetStorage()) {
        storage->RequestImport();
    }
}

// ---- commands --------------------------------------------------------------------------------

QMessageBox::StandardButton MainForm::Ask(
    const QString& text, QMessageBox::StandardButtons buttons, const QString& yesToAllText)
{
    Util::AlertBox box(Util::AlertBox::Question, QString(), text, buttons, this, Util::AlertBox::DefaultFlags);
    if (!yesToAllText.isEmpty()) {
        box.SetButtonText(QMessageBox::YesToAll, yesToAllText);
    }
    return box.Exec();
}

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

void MainForm::OnConvertStartClicked()
{
    if (!MainFormWebServices::ConfirmUploadsBeforeConvert(m_shareWidgets, GetWhenCompleteMode(), m_settings.get(), this)) {
        return;
    }
    ResetRunControls();
    // The background hint is considered anew for every batch.
    m_backgroundTooltipTimer.start();
    emit ConvertStartClicked();
    // What the user did in the window before this batch is reported with it.
    Ostrel::MainWindowStatistics::GetInstance().SendAndReset();
    if (!BoolSetting(Settings::isWasStartedConvert, Settings::isWasStartedConvertDefault)) {
        SetBoolSetting(Settings::isWasStartedConvert, true);
    }
}

void MainForm::OnConvertStopClicked()
{
    m_backgroundTooltipTimer.stop();
    if (BoolSetting(Settings::confirmTrancodingCancel, Settings::confirmTrancodingCancelDefault)) {
        const QMessageBox::StandardButton answer = Ask(tr("Are you sure you want to cancel conversion?"),
            QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No, tr("&Always Yes"));
        if (answer == QMessageBox::YesToAll) {
            SetBoolSetting(Settings::confirmTrancodingCancel, false);
        } else if (answer != QMessageBox::Yes) {
            return;
        }
    }
    emit ConvertStopClicked();
    for (QWidget* button : std::initializer_list<QWidget*> { m_ui->stop, m_ui->pause, m_ui->resume }) {
        button->setEnabled(false);
        button->setCursor(Qt::WaitCursor);
    }
}

void MainForm::OnConvertPauseClicked()
{
    m_ui->pause->hide();
    m_ui->resume->show();
    emit ConvertPauseClicked();
}

void MainForm::OnConvertResumeClicked()
{
    m_ui->resume->hide();
    m_ui->pause->show();
    emit ConvertResumeClicked();
}

bool MainForm::OnQuit()
{
    if (m_quitting) {
        return true;
    }
    const bool converting = m_model.GetStatus() & StatusConverting;
    if (converting
        && Ask(tr("Conversion has not been completed. Are you sure you want to close the program?"),
               QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes) {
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
        emit NotifyOnQuit();
    }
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

bool MainForm::OnSessionEndRequested()
{
    m_sessionEnding = true;
    return OnQuit();
}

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
    m_ui->files->style()->unpolish(m_ui->files);
    m_ui->files->style()->polish(m_ui->files);
    emit JoinToggled(join);
}

void MainForm::OnFileInfoClickedInMenu()
{
    const QModelIndex current = m_ui->files->currentIndex();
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

void MainForm::ClearCurrentItemUid(uint32_t uid)
{
    if (m_currentItemUid == uid) {
        m_currentItemUid = 0xFFFFFFFF;
    }
}

void MainForm::UpdateItemActions()
{
    const std::size_t count = m_model.GetItemCount();
    const DataItemPtr item = count > 0 ? m_model.GetItem(m_currentItemUid) : DataItemPtr();
    const bool valid = item && item->IsValidForTranscoding();
    m_ui->actionFile_Information->setEnabled(valid);
    m_ui->actionDuplicate->setEnabled(valid);
    const bool editable = !m_windowBlocked && !m_interfaceBlocked && !m_outputPathEditorOpen;
    m_ui->actionRemove->setEnabled(bool(item) && editable);
    m_ui->actionRemove_All->setEnabled(count > 0 && editable);
}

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
            if (!clicked.isValid()) {
                return;
            }
            if (QWidget* row = m_ui->files->indexWidget(m_ui->files->model()->index(clicked.row(), 0))) {
                QMetaObject::invokeMethod(row, "OnOutputIconClicked");
            }
        });
    menu->addSeparator();
    connect(add(tr("File Information..."), "addFileInformationContext", valid && !blocked), &QAction::triggered, this,
        [this] {
            const uint32_t selected = GetSelectedItemUid();
            if (selected != 0) {
                emit FileInfoClickedInMenu(selected);
            }
        });
    GUI::RoundWidgetCorners(menu);
    return menu;
}

void MainForm::OnShowContextMenu(QPoint pos)
{
    if (sender() != m_ui->files) {
        return;
    }
    const QPoint global = m_ui->files->viewport()->mapToGlobal(pos);
    std::unique_ptr<QMenu> menu(CreateContextMenu(m_ui->files->indexAt(pos)));
    if (menu) {
        menu->exec(global);
    }
}

void MainForm::OnItemClicked(QModelIndex index)
{
    if (!m_interfaceBlocked) {
        emit ItemClicked(index);
    }
}

void MainForm::OnItemAboutToBeRemoved(uint32_t itemUid)
{
    ClearCurrentItemUid(itemUid);
    emit WidgetModelItemRemoved(itemUid);
}

void MainForm::OnDestinationDirectoryChanged(QString path, bool destinationTheSameAsInput)
{
    m_model.SetDestinationTheSameAsSource(destinationTheSameAsInput);
    m_model.SetDestinationDirectoryPath(ToPath(path), false);
    m_ui->addDestinationButton->Refresh();
    OnTranscoderModelStatusChanged(m_model.GetStatus());
}

void MainForm::OnCurrentPresetChanged(QListWidgetItem* item)
{
    emit CurrentPresetChanged(item);
}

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

void MainForm::KickSelectionStatusTimer()
{
    if (!m_selectionStatusTimer.isActive()) {
        m_selectionStatusTimer.start();
    }
}

// ---- status and progress ---------------------------------------------------------------------

void MainForm::OnTranscoderModelStatusChanged(unsigned int flags)
{
    if (!m_minimizePanelButton->IsExpandedOnce()) {
        if ((flags & StatusHasItems) && m_minimizePanelButton->isMinimized()) {
            m_minimizePanelButton->setIsMinimized(false);
            m_minimizePanelButton->SetExpandedOnce();
        } else if (!m_minimizePanelButton->isMinimized()) {
            m_minimizePanelButton->SetExpandedOnce();
        }
    }
    const bool wasBlocked = m_interfaceBlocked;
    m_interfaceBlocked = flags & StatusConverting;
    UpdateConversionWidgets();
    UpdateConversionActions();
    if (flags & StatusConverting) {
        if (QItemSelectionModel* selection = m_ui->files->selectionModel()) {
            selection->clear();
        }
    }
    emit BlockInterfaceSignal(m_interfaceBlocked);
    UpdateTaskbar();
    if (!(flags & StatusConverting)) {
        // A hint about the running batch must not come after it, nor stay over CONVERT.
        m_backgroundTooltipTimer.stop();
        if (m_backgroundModeTooltip) {
            m_backgroundModeTooltip->hide();
        }
    } else if (m_joinTooltip) {
        // Merging is chosen before a batch, not while it runs.
        m_joinTooltip->hide();
    }
    setCursor((flags & StatusBusy) ? Qt::BusyCursor : Qt::ArrowCursor);
    m_ui->presetsPanel->SelectCurrentPreset();
    if (wasBlocked && !m_interfaceBlocked && !m_filesAfterBatch.isEmpty()) {
        // What arrived during the batch is added once it is over, on the next turn of the loop so
        // the batch's own end is handled first.
        QTimer::singleShot(0, this, [this] {
            if (m_model.GetStatus() & StatusConverting) {
                return;
            }
            QStringList waiting;
            waiting.swap(m_filesAfterBatch);
            if (!waiting.isEmpty()) {
                AddFiles(waiting);
            }
        });
    }
}

void MainForm::UpdateConversionWidgets()
{
    const unsigned status = m_model.GetStatus();
    const bool blocked = m_interfaceBlocked;
    m_ui->filePanel->setCurrentWidget((status & StatusHasItems) ? m_ui->nonemptyPage : m_ui->emptyPage);
    m_ui->presetsPanel->setEnabled(!blocked);
    m_ui->bottomPanel->setCurrentWidget((status & StatusConverting) ? m_ui->stopPage : m_ui->startPage);
    m_ui->presetIconLabel->setVisible(!blocked);
    m_ui->start->setEnabled((status & StatusCanConvert) && !blocked && !(status & StatusBusy) && !m_windowBlocked);
    for (QWidget* widget :
        std::initializer_list<QWidget*> { m_ui->shareButton, m_ui->helpButton, m_ui->zelmarIdButton, m_ui->startPage,
            m_ui->addMediaButton, m_ui->settingsButton, m_ui->itemListHeader, m_ui->files->viewport() }) {
        widget->setEnabled(!blocked);
    }
    m_ui->stop->setEnabled(blocked);
    m_ui->onFinishedConvertationMenu->setEnabled(blocked);
}

void MainForm::UpdateConversionActions()
{
    const unsigned status = m_model.GetStatus();
    const bool blocked = m_interfaceBlocked;
    const bool window = m_windowBlocked;
    m_ui->actionConvert->setEnabled(!window && (status & StatusCanConvert) && !blocked && !(status & StatusBusy));
    for (QAction* action : { m_ui->actionAdd_Folder, m_ui->actionAdd_Video, m_ui->actionAdd_Audio,
             m_ui->actionAdd_Image, m_ui->actionAdd_DVD }) {
        action->setEnabled(!window && !blocked);
    }
    m_ui->actionRemove->setEnabled(!window && !blocked && !m_outputPathEditorOpen);
    m_ui->actionRemove_All->setEnabled(!window && !blocked && !m_outputPathEditorOpen);
    m_ui->actionStop->setEnabled(!window && blocked);
    m_ui->actionPause->setEnabled(!window && blocked && !(status & StatusPaused));
}

void MainForm::SetPresetChosen()
{
    m_ui->start->setEnabled((m_model.GetStatus() & StatusCanConvert) && !m_interfaceBlocked);
}

void MainForm::ShowCurrentPreset(QListWidgetItem* item)
{
    if (!item) {
        return;
    }
    const QVariant name = item->data(PresetsWidget::PresetNameRole);
    if (!name.isValid()) {
        return;
    }
    m_ui->presetNameLabel->setText(name.toString());
    m_ui->conversionPresetNameLabel->setText(name.toString());
    if (item->data(PresetsWidget::PresetIconRole).isValid()) {
        const QPixmap pixmap = item->icon().pixmap(43, 53, QIcon::Normal, QIcon::On);
        m_ui->presetIconLabel->setPixmap(pixmap.scaled(43, 53, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void MainForm::OnChangeTotalProgress(Zelmar::Progress progress)
{
    m_ui->progressBar->setValue(progress.percent);
    m_progressText = tr("%1%").arg(progress.percent, 0, 10, QLatin1Char(' '));
    m_ui->progressBar->setToolTip(m_progressText);
    m_progress = progress;
    UpdateTrayIcon(progress.percent);
    UpdateTaskbar();
}

QPixmap MainForm::MakeTrayPixmap(const QPixmap& icon, int percent)
{
    QPixmap pixmap = icon;
    if (percent >= 100 || pixmap.isNull()) {
        return pixmap;
    }
    const int width = pixmap.width();
    const int height = pixmap.height();
    const int fill = int(height * (qMax(0, percent) / 100.0));
    // fill + 1 rows ending at the last row: at 0 % one row still shows that a batch runs.
    const QRect bar(int(0.3 * width), height - fill - 1, qMax(1, int(0.4 * width)), fill + 1);
    QPainter painter(&pixmap);
    painter.fillRect(bar, QColor(QStringLiteral("#FFFF7F")));
    painter.setPen(QColor(QStringLiteral("#804000")));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    return pixmap;
}

void MainForm::UpdateTrayIcon(int percent)
{
    if (!m_trayIcon.isVisible()) {
        return;
    }
    m_trayIcon.setIcon(QIcon(MakeTrayPixmap(windowIcon().pixmap(64, 64), percent)));
    if (m_watchFolderMode && (percent == 0 || percent == 100)) {
        m_trayIcon.setToolTip(tr("Watch Folder"));
    } else {
        m_trayIcon.setToolTip(tr("Total progress: %1%").arg(percent, 0, 10, QLatin1Char(' ')));
    }
}

void MainForm::OnWatchFolderEnabled(bool enabled)
{
    m_watchFolderMode = enabled;
    if (m_watchFolderTrayAction) {
        m_watchFolderTrayAction->setVisible(enabled);
    }
    if (!enabled) {
        return;
    }
    if (m_ui->resume->isVisible()) {
        // A paused batch would hold the watch folder up for good.
        m_ui->resume->hide();
        m_ui->pause->show();
        emit ConvertResumeClicked();
    }
    m_backgroundTooltipTimer.stop();
    UpdateTrayIcon(m_progress.percent);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayIcon.show();
        hide();
    } else {
        // Without a tray there would be no way back to the window, and so none to stop the mode
        // or read its log: the window goes to the task bar, and coming back from there stops it.
        showMinimized();
    }
    SetIdlePriority(true);
    UpdateTrayIcon(0);
}

void MainForm::OnMinimizeToTray()
{
    m_backgroundTooltipTimer.stop();
    // Without a tray to come back from, the window goes to the task bar instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    m_trayIcon.show();
    UpdateTrayIcon(m_progress.percent);
    hide();
    // A batch running in the background takes processor time only when nothing else wants it.
    SetIdlePriority(true);
}

void MainForm::RestoreAfterMinimize(bool showNormal)
{
    if (showNormal) {
        this->showNormal();
        raise();
        activateWindow();
        UpdateTaskbar();
    } else {
        showMinimized();
    }
    emit RestoredFromTray();
}

void MainForm::RestoreFromTray()
{
    RestoreAfterMinimize(true);
    QTimer::singleShot(0, &m_trayIcon, &QSystemTrayIcon::hide);
    SetIdlePriority(false);
}

void MainForm::SetIdlePriority(bool idle)
{
    Util::SetBackgroundPriority(idle);
}

void MainForm::UpdateTaskbar()
{
    if (m_interfaceBlocked) {
        m_taskbarProgress->SetProgress(m_progress.percent);
    } else {
        m_taskbarProgress->Clear();
    }
}

void MainForm::OnTrayiconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A double click starts with a click, which has already brought the window back; the
    // context click opens the tray menu.
    if (reason == QSystemTrayIcon::Trigger) {
        RestoreFromTray();
    }
}

void MainForm::UpdateRemainingTime()
{
    m_ui->remainingTimeLabel->show();
    m_ui->remainingTimeTextLabel->show();
    const int remaining = m_progress.remainingSeconds;
    QString text;
    if (remaining < 0) {
        m_ui->remainingTimeLabel->hide();
        m_ui->remainingTimeTextLabel->hide();
    } else if (remaining == 0) {
        text = tr("calculating...");
    } else {
        text = Util::DurationInSecondsToString(remaining, QStringLiteral("HH:mm:ss"));
    }
    m_ui->remainingTimeLabel->setText(text);
}

void MainForm::StopRamainingTimer()
{
    m_remainingTimeTimer.stop();
}

void MainForm::OnStartExtractSubtitles()
{
    ResetRunControls();
}

// A run starts from an empty bar, with no remaining time yet and pause offered.
void MainForm::ResetRunControls()
{
    m_ui->progressBar->setValue(0);
    m_ui->remainingTimeLabel->hide();
    m_ui->remainingTimeTextLabel->hide();
    m_ui->resume->hide();
    m_ui->pause->show();
    for (QWidget* button : std::initializer_list<QWidget*> { m_ui->stop, m_ui->pause, m_ui->resume }) {
        button->setEnabled(true);
        button->setCursor(Qt::ArrowCursor);
    }
}

void MainForm::OnAllTranscodingCompleted(bool success, Zelmar::PathList)
{
    m_ui->files->clearSelection();
    if (!isVisible() && !m_watchFolderMode) {
        // The user left the window while it converted: say there that the batch is over.
        NotifyBatchEnd(
            ApplicationTitle(), success ? tr("Conversion complete") : tr("Some files could not be converted"));
        if (success) {
            showMinimized();
            emit RestoredFromTray();
        } else {
            showNormal();
        }
    }
    if (m_trayIcon.isVisible() && !m_watchFolderMode) {
        m_trayIcon.hide();
    }
}

void MainForm::NotifyBatchEnd(const QString& title, const QString& text)
{
    ShowTrayMessage(title, text);
}

void MainForm::ShowTrayMessage(QString title, QString text)
{
    if (m_trayIcon.isVisible()) {
        m_trayIcon.showMessage(title, text, QSystemTrayIcon::Information, 10000);
    }
}

// ---- the window ------------------------------------------------------------------------------

QObject* MainForm::GetAiFeatureButton() const
{
    return m_ui->aiFeatureButton;
}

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

void MainForm::SetPaletteLight(const QColor& color)
{
    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::All, QPalette::Light, QBrush(color));
    QApplication::setPalette(palette);
}

MainForm::Placement MainForm::ComputePlacement(
    const StoredPlacement& stored, const QRect& available, int titleHeight, const QList<QRect>& screens)
{
    Placement placement;
    placement.minimum = QSize(DefaultWindowWidth, qMin(int(available.height() * 0.8), DefaultWindowHeight));
    // The place a first start takes, and where a window whose screen has gone moves to.
    const auto centred = [&](int width, int height) {
        const int h = qMin(height, available.height() - titleHeight);
        const int x = qMax(available.center().x() - width / 2, available.left());
        const int y = qMax(available.top() + titleHeight, available.center().y() - h / 2);
        return QRect(x, y, width, h);
    };
    QRect rect;
    if (stored.hasGeometry) {
        rect = stored.normal;
        if (rect.height() > available.height() - titleHeight) {
            rect.setHeight(available.height() - titleHeight);
        }
    } else {
        rect = centred(DefaultWindowWidth, DefaultWindowHeight);
    }
    const bool onAScreen = std::any_of(
        screens.begin(), screens.end(), [&](const QRect& screen) { return screen.contains(rect.topLeft()); });
    if (rect.width() > 0 && rect.height() > 0 && !onAScreen) {
        rect = centred(qMin(rect.width(), available.width()), rect.height());
    }
    if (stored.hasGeometry && stored.maximized) {
        placement.kind = Placement::Maximized;
        placement.rect = rect.width() > 0 && rect.height() > 0 ? rect : QRect();
        return placement;
    }
    if (rect.width() <= 0 || rect.height() <= 0) {
        return placement;
    }
    placement.kind = Placement::Geometry;
    placement.rect = rect;
    return placement;
}

void MainForm::ApplyPlacement(const Placement& placement)
{
    setMinimumSize(placement.minimum);
    switch (placement.kind) {
    case Placement::Maximized:
        // Shown maximised by the show that follows; un-maximising comes back to the stored place.
        if (placement.rect.isValid()) {
            setGeometry(placement.rect);
        }
        setWindowState(windowState() | Qt::WindowMaximized);
        break;
    case Placement::Geometry:
        setGeometry(placement.rect);
        break;
    case Placement::AdjustSize:
        adjustSize();
        break;
    }
}

void MainForm::RestoreWindowState()
{
    auto settings = ApplicationSettings();
    QScreen* screen
        = windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    StoredPlacement stored;
    if (settings) {
        stored.hasGeometry = !settings->GetByteArray(GeometryKey, {}).empty();
        stored.maximized = settings->GetBool(GeometryFixMaxKey, false);
        stored.normal = QRect(settings->GetInt(GeometryFixXKey, 0), settings->GetInt(GeometryFixYKey, 0),
            settings->GetInt(GeometryFixWKey, 0), settings->GetInt(GeometryFixHKey, 0));
    }
    QList<QRect> screens;
    for (QScreen* present : QGuiApplication::screens()) {
        screens << present->geometry();
    }
    const int titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    ApplyPlacement(ComputePlacement(stored, screen->availableGeometry(), titleHeight, screens));
    if (!settings) {
        return;
    }
    const std::vector<unsigned char> state = settings->GetByteArray(StateKey, {});
    if (!state.empty()) {
        restoreState(QByteArray(reinterpret_cast<const char*>(state.data()), int(state.size())));
    }
}

void MainForm::SaveWindowState()
{
    auto settings = ApplicationSettings();
    if (!settings) {
        return;
    }
    const QByteArray geometry = saveGeometry();
    const QByteArray state = saveState();
    settings->SetByteArray(GeometryKey, std::vector<unsigned char>(geometry.begin(), geometry.end()));
    settings->SetByteArray(StateKey, std::vector<unsigned char>(state.begin(), state.end()));
    // The normal rectangle, so that a maximised window comes back to where it was before.
    const QRect normal = normalGeometry();
    settings->SetInt(GeometryFixXKey, normal.x());
    settings->SetInt(GeometryFixYKey, normal.y());
    settings->SetInt(GeometryFixWKey, normal.width());
    settings->SetInt(GeometryFixHKey, normal.height());
    settings->SetBool(GeometryFixMaxKey, isMaximized());
}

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
    if (m_firstShowPending) {
        m_firstShowPending = false;
        // After the show has been handled, so the window is on screen before the files arrive.
        QTimer::singleShot(0, this, &MainForm::FirstShow);
    }
    if (App::Application* application = App::Application::Instance()) {
        if (auto customization = application->GetCustomizationManager()) {
            customization->UpdateControls(this);
        }
    }
}

void MainForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_ui) {
        m_ui->retranslateUi(this);
        setWindowTitle(ApplicationTitle());
        InitAddDestinationButton();
        UpdateDragFilesAreaText();
        m_localesMenu->setTitle(tr("Language"));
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
        if (m_watchFolderMode && (change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized)
            && !m_trayIcon.isVisible()) {
            // Without a tray the mode waits in the task bar; the user's coming back ends it, as
            // restoring from the tray does.
            SetIdlePriority(false);
            emit RestoredFromTray();
        }
    }
    QMainWindow::changeEvent(event);
}

} // namespace Zelmar
