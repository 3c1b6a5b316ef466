#include "Mediators/TranscoderMediator.h"

#include "FileList/MediaFileListModel.h"
#include "IPC/FileStorageHolder.h"
#include "FileList/ItemListHeader.h"
#include "FileList/FileListRows.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Presets/DefaultPresetInitializer.h"
#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetsController.h"
#include "app/UsbDevices/UsbDeviceWatcher.h"
#include "media/Engine/JobRunner.h"
#include "media/OstrelCore/Transcoder/TranscoderFeaturesManager.h"
#include "Presets/PresetsWidget.h"
#include "MainWindow/DragDropListView.h"
#include "Utils/TranscoderFeaturesAdapter.h"
#include "Utils/WheelEventFilter.h"
#include "components/Items/ItemCollectionViewProxy.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "Constants/ProgramConstants.h"
#include "app/AppCore/ICustomizationManager.h"
#include "app/SettingsStore/IProductSettingsManager.h"
#include "base/Version/Version.h"
#include "base/AppPaths/AppLocations.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "ui/QtUtil/Formatting.h"
#include "SingleItemJobs/PreviewClipJob.h"
#include "components/Transcoder/TranscoderMediatorProxy.h"
#include "media/FormatConfig/IFormatCodecSubtitle.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/IPreset.h"
#include "Statistics/StatisticsHandler.h"
#include "Statistics/PlayerStatistics.h"
#include "Mediators/StatisticsRelays.h"
#include "Statistics/WindowStatisticsTrackers.h"
#include "Features/Cut/Adapters/SaveIntervalStatisticsHandler.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/Exception/Exception.h"
#include "base/FilePath/FileHelpers.h"
#include "base/FilePath/QtPathHelpers.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/SystemActions.h"

#include <QSet>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidgetItem>
#include <QStyledItemDelegate>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {

namespace {

using Ostrel::Transcoder::Adapters::TranscoderMediatorProxy;

// The version whose users were last asked for their opinion.
const char* const ReviewShownInVersionKey = "appstore_review_showed_in_version";

QString LowerPreferred(const ioPath& path)
{
    return QDir::cleanPath(QString::fromStdString(path.ToUtf8())).toLower();
}

// The subtitle file format written for a track's codec; empty for codecs no file is made of.
// Text from a media file made fit to be part of a file name: no folder separators, no
// characters other systems refuse, no control characters, no leading dots (a hidden file) and a
// bounded length. Nothing left gives "subtitles".
QString SafeFileNamePart(const QString& text)
{
    static const QString refused = QStringLiteral("<>:\"/\\|?*");
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || refused.contains(c)) {
            safe.append(QLatin1Char('_'));
        } else if (c.isSpace()) {
            safe.append(QLatin1Char(' '));
        } else {
            safe.append(c);
        }
    }
    safe = safe.simplified();
    while (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char(' '))) {
        safe.remove(0, 1);
    }
    constexpr int MaxLength = 80;
    if (safe.size() > MaxLength) {
        safe.truncate(MaxLength);
    }
    while (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' '))) {
        safe.chop(1);
    }
    return safe.isEmpty() ? QStringLiteral("subtitles") : safe;
}

std::string SubtitleFormatOfCodec(const std::string& codecId)
{
    using Conf::IFormatCodecSubtitle;
    if (codecId == IFormatCodecSubtitle::CODEC_ID_SRT || codecId == IFormatCodecSubtitle::CODEC_ID_SUBRIP
        || codecId == IFormatCodecSubtitle::CODEC_ID_TEXT) {
        return Conf::IFormatFile::FORMAT_SRT;
    }
    if (codecId == IFormatCodecSubtitle::CODEC_ID_ASS) {
        return Conf::IFormatFile::FORMAT_ASS;
    }
    if (codecId == IFormatCodecSubtitle::CODEC_ID_SSA) {
        return Conf::IFormatFile::FORMAT_SSA;
    }
    return std::string();
}

} // namespace

TranscoderMediator::TranscoderMediator(QObject* parent, IMainWindowSignals& mainWindow, TranscoderModel& model,
    const ioPath& statisticsDumpPath, const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor,
    std::shared_ptr<Tracking::GeneralZelmarTracker> tracker)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_model(model)
    , m_batchTranscoder(std::make_shared<Transcoder>())
    , m_singleItemTranscoder(std::make_shared<Transcoder>())
    , m_creationTime(QDateTime::currentDateTime())
{
    qRegisterMetaType<Zelmar::Progress>();
    qRegisterMetaType<Zelmar::PathList>();
    if (App::Application* application = App::Application::Instance()) {
        m_settings = application->GetSettingsManager();
    }
    m_exportManager = std::make_unique<ExportManager>(&m_model, nullptr);
    // The windows' own recorders report through the same tracker for as long as this lives.
    Ostrel::SetWindowStatisticsTracker(tracker);
    m_statistics
        = std::make_shared<StatisticsHandler>(m_model, statisticsDumpPath, launchTypeProcessor, std::move(tracker));
    // Segments saved from the trim window are reported as conversions of their own.
    Ostrel::Adapters::SaveIntervalStatisticsHandler::SetStatisticsHandler(m_statistics);

    // In the cache folder: partial outputs are nothing to back up, and the start-up sweeps it.
    m_batchTranscoder->SetTemporaryDir(Proc::JobRunner::DefaultTemporaryDir());
    m_batchTranscoder->SetTranscoderModel(&m_model);

    LoadPresets();
    m_listModel = new MediaFileListModel(m_model, m_presetStorage, this);
    // The live rows, the output name pop-up and the header's counts.
    m_fileListRows = new FileListRows(
        m_mainWindow.GetFileListView(), m_listModel, &m_model, m_mainWindow.GetItemListHeader(), this);
    // The quality pop-up's preview clip goes through the window's own requests.
    connect(m_fileListRows, &FileListRows::PreviewClipRequested, &m_mainWindow, &IMainWindowSignals::PreviewClipRequested);
    connect(m_fileListRows, &FileListRows::PreviewClipAborted, &m_mainWindow, &IMainWindowSignals::PreviewClipAborted);
    connect(&m_mainWindow, &IMainWindowSignals::PreviewClipStatusUpdated, m_fileListRows,
        &FileListRows::PreviewClipStatusUpdated);
    connect(&m_mainWindow, &IMainWindowSignals::PreviewClipProgressUpdated, m_fileListRows,
        &FileListRows::PreviewClipProgressUpdated);
    ConnectListStatistics(this, m_listModel, m_fileListRows, m_statistics);
    // Added files are analysed on the queue's workers; a model that already has a queue keeps it.
    if (!m_model.GetMediaInfoExtractionQueue()) {
        m_mediaInfoQueue = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(m_mediaInfoQueue);
    }

    connect(&m_mainWindow, &IMainWindowSignals::AddItem, this,
        [this](const ioPath& path) { m_listModel->AddItem(path, m_currentPreset); });
    connect(&m_mainWindow, &IMainWindowSignals::AddListItems, this,
        [this](const Zelmar::PathList& paths, const QString& folder) {
            m_listModel->AddListItems(paths, m_currentPreset, folder);
        });
    connect(&m_mainWindow, &IMainWindowSignals::AddDVD, this,
        [this](const ioPath& path) { m_listModel->AddDVD(path, m_currentPreset); });
    connect(&m_mainWindow, &IMainWindowSignals::SelectAllFiles, m_listModel,
        &MediaFileListModel::OnSelectAllFilesRequested);
    connect(&m_mainWindow, &IMainWindowSignals::RemoveCheckedFilesClicked, this, [this] { RemoveCheckedItems(); });
    connect(&m_mainWindow, &IMainWindowSignals::RemoveSelectedFilesClicked, this, [this] { RemoveCurrentItem(); });
    connect(&m_mainWindow, &IMainWindowSignals::RemoveAllFilesClicked, this, &TranscoderMediator::OnRemoveAllFiles);
    connect(&m_mainWindow, &IMainWindowSignals::FilesLoadingCanceled, this, &TranscoderMediator::OnFilesLoadingCanceled);
    connect(&m_mainWindow, &IMainWindowSignals::DuplicateRowsTriggered, this,
        &TranscoderMediator::OnDuplicateSelectedFiles);
    connect(m_listModel, &MediaFileListModel::ItemAboutToRemove, &m_mainWindow,
        &IMainWindowSignals::OnItemAboutToBeRemoved);
    connect(m_listModel, &MediaFileListModel::Error, &m_mainWindow, &IMainWindowSignals::ShowErrorMessage);
    // Join is offered while the listed files can be joined; not while a batch runs. Whether they
    // can is a look at every item, so a burst of changes asks once.
    m_joinStateUpdate.setSingleShot(true);
    m_joinStateUpdate.setInterval(100);
    connect(&m_joinStateUpdate, &QTimer::timeout, this, [this] {
        if (!(m_model.GetStatus() & 8u)) {
            m_mainWindow.OnUpdateJoinState(m_listModel->IsJoinPossible(), m_listModel->IsLosslessJoinPossible());
        }
    });
    const auto updateJoin = [this] { m_joinStateUpdate.start(); };
    connect(m_listModel, &QAbstractItemModel::rowsInserted, this, updateJoin);
    connect(m_listModel, &QAbstractItemModel::rowsRemoved, this, updateJoin);
    connect(m_listModel, &QAbstractItemModel::dataChanged, this, updateJoin);
    connect(m_listModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int start) {
        // Adding to an empty selection selects the first row; the first new row becomes current.
        QAbstractItemView* view = m_mainWindow.GetFileListView();
        if (parent.isValid() || !view || !view->selectionModel()) {
            return;
        }
        if (!view->selectionModel()->hasSelection()) {
            view->selectionModel()->select(m_listModel->index(0), QItemSelectionModel::ClearAndSelect);
        }
        view->selectionModel()->setCurrentIndex(m_listModel->index(start), QItemSelectionModel::NoUpdate);
    });
    if (QAbstractItemView* view = m_mainWindow.GetFileListView()) {
        if (QItemSelectionModel* selection = view->selectionModel()) {
            connect(selection, &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) { OnCurrentRowChanged(current.isValid() ? current.row() : -1); });
        }
        // A row dropped in a new place is the one selected there.
        if (auto* list = qobject_cast<DragDropListView*>(view)) {
            connect(m_listModel, &MediaFileListModel::ElementDropped, list, &DragDropListView::OnElementDropped);
        } else {
            connect(m_listModel, &MediaFileListModel::ElementDropped, view, [view](const QModelIndex& index) {
                if (view->selectionModel()) {
                    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
                }
            });
        }
    }
    // Each changed row of an item is announced on its own; the joined header row (uid 0) is not.
    connect(m_listModel, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            if (!topLeft.isValid() || !bottomRight.isValid()) {
                return;
            }
            for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                const std::uint32_t uid = m_listModel->GetUidByRow(row);
                if (uid != 0) {
                    emit WidgetModelItemChanged(uid);
                }
            }
            ScrollToFailedJoinedItem();
        });
    connect(m_listModel, &QAbstractItemModel::rowsRemoved, this, [this] { ScrollToFailedJoinedItem(); });
    m_outputFolders = new QFileSystemWatcher(this);
    m_outputNamesRefresh.setSingleShot(true);
    m_outputNamesRefresh.setInterval(200);
    connect(&m_outputNamesRefresh, &QTimer::timeout, this, &TranscoderMediator::RefreshOutputNames);
    const auto refreshNames = [this] { m_outputNamesRefresh.start(); };
    connect(m_outputFolders, &QFileSystemWatcher::directoryChanged, this, refreshNames);
    connect(m_listModel, &QAbstractItemModel::rowsInserted, this, refreshNames);
    connect(m_listModel, &QAbstractItemModel::dataChanged, this, refreshNames);
    if (parent && parent->metaObject()->indexOfSignal("WidgetModelItemChanged(uint32_t)") >= 0) {
        connect(this, SIGNAL(WidgetModelItemChanged(uint32_t)), parent, SIGNAL(WidgetModelItemChanged(uint32_t)));
    }
    if (PresetsWidget* panel = m_mainWindow.GetPresetsPanel()) {
        connect(panel, &PresetsWidget::CurrentPresetChanged, this, [this](QListWidgetItem* item) {
            if (item) {
                OnPresetChosen(item->data(PresetsWidget::PresetIdRole).toString());
            }
        });
    }

    connect(&m_mainWindow, &IMainWindowSignals::JoinToggled, m_listModel, &MediaFileListModel::SetJoinMode);
    connect(m_listModel, &MediaFileListModel::TranscoderModelStatusChanged, &m_mainWindow,
        &IMainWindowSignals::OnTranscoderModelStatusChanged);
    connect(m_listModel, &MediaFileListModel::AllTranscodingCompleted, &m_mainWindow,
        &IMainWindowSignals::OnAllTranscodingCompleted);
    connect(m_listModel, &MediaFileListModel::AllTranscodingCompleted, &m_mainWindow,
        &IMainWindowSignals::StopRamainingTimer);
    connect(m_listModel, &MediaFileListModel::AllTranscodingCompleted, &m_mainWindow,
        &IMainWindowSignals::AllTranscodingCompleted);
    connect(m_listModel, &MediaFileListModel::AllTranscodingAborted, &m_mainWindow,
        &IMainWindowSignals::AllTranscodingAborted);
    connect(this, &TranscoderMediator::ChangeTotalProgress, &m_mainWindow, &IMainWindowSignals::OnChangeTotalProgress);

    connect(&m_mainWindow, &IMainWindowSignals::NotifyOnQuit, this, &TranscoderMediator::OnQuit);
    connect(&m_mainWindow, &IMainWindowSignals::SettingsChanged, this, &TranscoderMediator::OnSettingsChanged);
    connect(&m_mainWindow, &IMainWindowSignals::WhenCompleteModeChanged, this,
        &TranscoderMediator::OnWhenCompleteModeChanged);
    connect(&m_mainWindow, &IMainWindowSignals::ConvertStartClicked, this, &TranscoderMediator::OnConvertStartClicked);
    connect(&m_mainWindow, &IMainWindowSignals::ConvertStopClicked, this, &TranscoderMediator::OnConvertStopClicked);
    connect(&m_mainWindow, &IMainWindowSignals::ConvertPauseClicked, this, &TranscoderMediator::OnConvertPauseClicked);
    connect(
        &m_mainWindow, &IMainWindowSignals::ConvertResumeClicked, this, &TranscoderMediator::OnConvertResumeClicked);

    connect(this, &TranscoderMediator::ShowFeedbackDialog, &m_mainWindow, &IMainWindowSignals::ShowFeedbackDialog);
    connect(&m_mainWindow, &IMainWindowSignals::AllTranscodingCompleted, this,
        &TranscoderMediator::OnAllTranscodingCompleted);
    connect(
        &m_mainWindow, &IMainWindowSignals::AllTranscodingAborted, this, &TranscoderMediator::OnAllTranscodingAborted);

    m_model.SetLosslessConversionEnabled(Setting(Settings::losslessConversion, Settings::losslessConversionDefault));

    // A window that is a widget gets the chooser's change and join connections from the chooser
    // itself; otherwise they are made here, and the first choice, made while the chooser was
    // being built, is handed on afterwards.
    QWidget* form = qobject_cast<QWidget*>(&m_mainWindow);
    // Held by its shared pointer alone: a Qt parent would delete it a second time.
    m_destinationMediator = std::make_shared<DestinationDirectoryMediator>(form, &m_mainWindow, m_settings, nullptr);
    if (!form) {
        connect(m_destinationMediator.get(), &DestinationDirectoryMediator::DestinationDirectoryChanged, &m_mainWindow,
            &IMainWindowSignals::OnDestinationDirectoryChanged);
        connect(&m_mainWindow, &IMainWindowSignals::JoinToggled, m_destinationMediator.get(),
            &DestinationDirectoryMediator::OnJoin);
        m_mainWindow.OnDestinationDirectoryChanged(
            m_destinationMediator->GetDirectory(), m_destinationMediator->IsSameAsInput());
    }

    connect(&m_mainWindow, &IMainWindowSignals::PreviewClipRequested, this,
        [this](uint32_t uid, qint64 duration) { MakePreviewClip(uid, duration); });
    connect(&m_mainWindow, &IMainWindowSignals::PreviewClipAborted, this, &TranscoderMediator::AbortSingleItemJob);
    connect(this, &TranscoderMediator::StartExtractSubtitles, &m_mainWindow,
        &IMainWindowSignals::OnStartExtractSubtitles);
    TranscoderMediatorProxy::GetInstance().SetExtractSubtitles(this);

    m_exportManager->AddExportModules();
    connect(m_exportManager.get(), &ExportManager::Exported, this, &TranscoderMediator::OnExported);

    connect(&m_mainWindow, &IMainWindowSignals::JoinToggled, m_destinationMediator.get(),
        &DestinationDirectoryMediator::SetJoin);
    connect(&m_mainWindow, &IMainWindowSignals::DestinationBrowseClicked, m_destinationMediator.get(),
        &DestinationDirectoryMediator::OnDestinationBrowseClicked);
    // A module that cannot export here (iTunes has no Linux version) is not offered.
    m_mainWindow.SetShareWidgets(m_exportManager->GetAvailableExportWidgets());

    FillPresetsPanel();
    CreateFeaturesManager();
    SelectInitialPreset();
    OnPresetApplied();
    UpdateListHeader();

    // Only the widgets the window holds now; those made later turn with the wheel as usual.
    if (QAbstractItemView* view = m_mainWindow.GetFileListView()) {
        WheelEventFilter::InstallOnChildren(view->window());
    }
}

TranscoderMediator::~TranscoderMediator()
{
    // The program ends: a plain player still open gets no close event, yet its showing counts.
    Ostrel::PlayerStatistics::GetInstance().OnApplicationQuit();
    Ostrel::ResetWindowStatisticsTracker();
    if (m_featuresManager) {
        if (m_featuresAdapter) {
            m_featuresManager->RemoveHandler(m_featuresAdapter.get());
        }
        if (m_accelerationHandler) {
            m_featuresManager->RemoveHandler(m_accelerationHandler.data());
        }
        if (m_presetStorage) {
            m_presetStorage->GetEventPublisher().RemoveObserver(m_featuresManager.get());
        }
        m_model.UnregisterEventHandler(m_featuresManager.get());
        m_featuresManager.reset();
    }
    m_featuresAdapter.reset();
    if (TranscoderMediatorProxy::GetInstance().GetExtractSubtitles() == this) {
        TranscoderMediatorProxy::GetInstance().SetExtractSubtitles(nullptr);
    }
    // Both wait for their threads: no callback reaches what goes below.
    m_subtitleTranscoder.reset();
    m_singleItemTranscoder.reset();
    m_currentJob.reset();
    m_statistics.reset();
    m_destinationMediator.reset();
    disconnect(m_listModel, nullptr, this, nullptr);
    m_model.RemoveAllItems();
    if (m_mediaInfoQueue) {
        m_mediaInfoQueue->RemoveAll();
        // The model outlives this mediator; it must not keep analysing for nobody.
        if (m_model.GetMediaInfoExtractionQueue() == m_mediaInfoQueue) {
            m_model.SetMediaInfoExtractionQueue(nullptr);
        }
        m_mediaInfoQueue.reset();
    }
    // The transcoder waits for its thread; no callback runs after this.
    m_batchTranscoder.reset();
    m_whenCompleteAction = nullptr;
    m_exportManager.reset();
}

namespace {
// The user's last choice of preset.
const std::string CurrentPresetKey = "currentPresetId";
// The installer's file name, which may name an output format.
const std::string InstallerNameKey = "InstallerName";
} // namespace

boost::intrusive_ptr<ClientAPI::PresetStorage> TranscoderMediator::GetPresetStorage() const
{
    return m_presetStorage;
}

void TranscoderMediator::LoadPresets()
{
    m_presetStorage = ClientAPI::PresetStorage::Create();
    try {
        m_presetStorage->LoadPresets(Settings::StandardPresetsPath(), Settings::UserPresetsPath());
    } catch (const Core::IOException& e) {
        // Without the catalogue nothing can be converted: the user is told what is missing, and
        // the start ends here.
        LOG(ERROR) << "Cannot load the presets: " << boost::diagnostic_information(e);
        m_mainWindow.ShowErrorMessage(QString(),
            tr("The program can't start because %1 is missing from your computer. Try reinstalling the program "
               "to fix the problem.")
                .arg(QString::fromStdString(Settings::standardPresetsFilenameDefault)));
        throw;
    }
    if (m_presetStorage->GetDamagedUserFile().empty()) {
        return;
    }
    // The damaged file goes aside now (the storage keeps a copy) and a readable empty one takes
    // its place, so the user hears of it once, not at every start.
    try {
        m_presetStorage->SavePresets(ioPath(), Settings::UserPresetsPath());
    } catch (const std::exception& e) {
        LOG(ERROR) << "Cannot put the damaged user presets aside: " << boost::diagnostic_information(e);
        return;
    }
    // After the window is up, not in the middle of building it.
    QTimer::singleShot(0, this, [this] {
        m_mainWindow.ShowErrorMessage(QString(),
            tr("Your own presets could not be read, so only the standard presets are offered. A copy of the "
               "damaged file was kept beside it."));
    });
}

QStringList TranscoderMediator::PopularPresetIds()
{
    // The popular presets, in the catalogue's order for them.
    QStringList ids;
    QFile order(QString::fromStdString(Settings::PresetsOrderFilePath().ToUtf8()));
    if (order.open(QIODevice::ReadOnly)) {
        for (const QJsonValue& value : QJsonDocument::fromJson(order.readAll()).object().value("presets").toArray()) {
            ids.append(value.toString());
        }
    }
    return ids;
}

void TranscoderMediator::FillPresetsPanel()
{
    PresetsWidget* panel = m_mainWindow.GetPresetsPanel();
    if (!panel || !m_presetStorage) {
        return;
    }
    if (!m_presetsController) {
        m_presetsController = std::make_shared<PresetsController>(panel, m_presetStorage, m_settings);
        PresetsController* controller = m_presetsController.get();
        connect(
            &m_mainWindow, &IMainWindowSignals::NeedToDetectDevice, controller, &PresetsController::DetectDevicePreset);
        if (Usb::UsbDeviceWatcher* watcher = controller->GetDeviceWatcher()) {
            connect(
                watcher, &Usb::UsbDeviceWatcher::DevicesChanged, &m_mainWindow, &IMainWindowSignals::OnDevicesChanged);
        }
        connect(controller, &PresetsController::OnDevicesTabClicked, this,
            [this](int tab) { m_statistics->OnPresetsTabClicked(tab); });
        connect(controller, &PresetsController::NeedToTrackDeviceDetectClicked, this,
            [this] { m_statistics->OnDeviceDetectClicked(); });
        connect(controller, &PresetsController::NeedToTrackDeviceDetected, this,
            [this](bool found) { m_statistics->OnDeviceDetected(found); });
        connect(m_presetsController.get(), &PresetsController::CurrentPresetRemoved, this, [this] {
            // The user deleted the preset the list converts to: the list gets the preset a
            // start would choose.
            m_currentPreset = nullptr;
            SelectInitialPreset();
            if (m_currentPreset) {
                m_model.UpdateGeneralPreset(m_currentPreset);
                OnPresetApplied();
                emit PresetChanged();
            }
        });
    }
    m_presetsController->FillAllPresets();
}

void TranscoderMediator::CreateFeaturesManager()
{
    if (m_featuresManager || !m_presetStorage) {
        return;
    }
    // The badges of the preset lists and the rows follow what the core finds this machine can
    // accelerate or copy; a preset made later (the "+" of the browser) is learnt from the storage.
    m_featuresManager = TranscoderFeaturesManager::Create(m_model, m_presetStorage);
    m_presetStorage->GetEventPublisher().AddObserver(m_featuresManager.get());
    m_model.RegisterEventHandler(m_featuresManager.get());
    PresetsWidget* panel = m_mainWindow.GetPresetsPanel();
    if (AccelerationCapabilitiesHandler* handler = panel ? panel->GetAccelerationCapabilitiesHandler() : nullptr) {
        m_accelerationHandler = handler;
        m_featuresManager->AddHandler(handler);
        // A window that goes first takes its handler along: the core must stop calling it.
        connect(handler, &QObject::destroyed, this, [manager = m_featuresManager, handler] {
            manager->RemoveHandler(handler);
        });
    }
    m_featuresAdapter = std::make_unique<TranscoderFeaturesAdapter>(this);
    m_featuresManager->AddHandler(m_featuresAdapter.get());
    m_featuresManager->UpdateCapabilities();
}

void TranscoderMediator::OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures>)
{
    // The presets panel's own handler shows the badges.
}

void TranscoderMediator::OnItemCapabilitiesChanged(unsigned int uid, TranscodingFeatures features, bool available)
{
    if (m_model.GetItem(uid)) {
        m_model.SetTranscodingFeaturesCapabilitiesForItem(uid, features, available);
    }
}

void TranscoderMediator::OnSettingsChanged()
{
    if (m_featuresManager) {
        m_featuresManager->RereadSettings();
    }
    m_model.SetLosslessConversionEnabled(Setting(Settings::losslessConversion, Settings::losslessConversionDefault));
}

void TranscoderMediator::OnPresetApplied()
{
    UpdateOutputSizeVisibility();
    ScrollToFailedJoinedItem();
    if (m_currentPreset) {
        m_exportManager->SetPreset(m_currentPreset);
    }
}

void TranscoderMediator::UpdateOutputSizeVisibility()
{
    ItemListHeader* header = m_mainWindow.GetItemListHeader();
    if (!header || !m_currentPreset) {
        return;
    }
    // A picture's size is not reckoned from rates, and the header would tell a guess.
    const std::string container = m_currentPreset->GetContainer();
    const bool shown = !OstrelCore::IsImageFormat(container, Conf::ExcludeAnimatedImages)
        && container != Conf::IFormatFile::FORMAT_GIF;
    header->SetOutputSizeVisible(shown);
}

void TranscoderMediator::RefreshOutputNames()
{
    // A running batch names its outputs itself; the rows catch up after it.
    if (m_converting || (m_model.GetStatus() & TranscoderModel::STATUS_CONVERTING)) {
        return;
    }
    QStringList wanted;
    for (const ioPath& folder : m_model.RefreshTakenDestinations()) {
        const QString path = QString::fromStdString(folder.ToUtf8());
        if (!path.isEmpty() && QFileInfo(path).isDir()) {
            wanted.append(path);
        }
    }
    const QStringList watched = m_outputFolders->directories();
    for (const QString& path : watched) {
        if (!wanted.contains(path)) {
            m_outputFolders->removePath(path);
        }
    }
    for (const QString& path : wanted) {
        if (!watched.contains(path)) {
            m_outputFolders->addPath(path);
        }
    }
}

void TranscoderMediator::OnCurrentRowChanged(int row)
{
    const std::uint32_t uid = row >= 0 ? m_listModel->GetUidByRow(row) : 0;
    if (row >= 0) {
        Ostrel::Items::Details::ItemCollectionViewProxy::GetInstance().SetSelectedItem(uid);
    }
    m_mainWindow.SetCurrentItemUid(uid);
    emit CurrentItemChanged(uid);
}

void TranscoderMediator::SelectInitialPreset()
{
    Conf::IPresetPtr preset;
    const std::string last = m_settings ? m_settings->GetString(CurrentPresetKey, std::string()) : std::string();
    if (!last.empty()) {
        preset = m_presetStorage->GetPreset(last);
    }
    // A preset chosen for the user rather than by them starts the history of the Popular tab.
    const bool byDefault = !preset;
    if (!preset) {
        std::string fallback;
        if (App::Application* application = App::Application::Instance()) {
            if (auto customization = application->GetCustomizationManager()) {
                fallback = customization->GetValue(Ostrel::SettingsKeys::DefaultPresetId);
            }
        }
        const std::string installer = m_settings ? m_settings->GetString(InstallerNameKey, std::string()) : std::string();
        const Ostrel::DefaultPresetInitializer initializer(
            installer, fallback, Core::AppLocations::GetLocations().GetApplicationFolder());
        preset = m_presetStorage->GetPreset(initializer.GetDefaultPresetId());
    }
    // Then the first popular preset this FFmpeg can write, then any.
    for (const QString& id : PopularPresetIds()) {
        if (preset) {
            break;
        }
        preset = m_presetStorage->GetPreset(id.toStdString());
    }
    if (!preset) {
        const std::vector<Conf::IPresetPtr> all = m_presetStorage->GetPresets();
        if (!all.empty()) {
            preset = all.front();
        }
    }
    if (preset) {
        SetCurrentPreset(preset);
        if (byDefault && m_presetsController) {
            m_presetsController->AddToHistory(preset);
        }
    }
}

void TranscoderMediator::SetCurrentPreset(const Conf::IPresetPtr& preset)
{
    m_currentPreset = preset;
    if (!preset) {
        return;
    }
    if (PresetsWidget* panel = m_mainWindow.GetPresetsPanel()) {
        // The announcement reaches the bottom panel; this mediator already holds the preset.
        panel->SetCurrentPreset(preset, panel->GetCurrentTab());
        panel->SelectCurrentPreset();
    }
}

void TranscoderMediator::OnPresetChosen(const QString& id)
{
    const Conf::IPresetPtr preset = m_presetStorage->GetPreset(id.toStdString());
    if (!preset || preset == m_currentPreset) {
        return;
    }
    m_currentPreset = preset;
    if (m_settings) {
        m_settings->SetString(CurrentPresetKey, preset->GetId());
    }
    // Every listed item converts to the chosen preset.
    m_model.UpdateGeneralPreset(preset);
    OnPresetApplied();
    emit PresetChanged();
}

void TranscoderMediator::UpdateListHeader()
{
    if (m_fileListRows) {
        m_fileListRows->RefreshHeader();
    }
}

void TranscoderMediator::RemoveRows(QModelIndexList indexes)
{
    // From the bottom up, so the rows still to go keep their numbers.
    std::sort(indexes.begin(), indexes.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() > b.row(); });
    for (const QModelIndex& index : indexes) {
        if (index.isValid()) {
            m_listModel->RemoveItem(QPersistentModelIndex(index));
        }
    }
    UpdateListHeader();
}

void TranscoderMediator::RemoveCheckedItems()
{
    QModelIndexList indexes;
    for (const auto& item : m_model.GetCheckedItems()) {
        const QModelIndex index = m_listModel->GetIndexByUid(item->GetUid());
        if (index.isValid()) {
            indexes.append(index);
        }
    }
    if (!indexes.isEmpty()) {
        RemoveRows(indexes);
    }
}

void TranscoderMediator::RemoveCurrentItem()
{
    QAbstractItemView* view = m_mainWindow.GetFileListView();
    QModelIndexList indexes = view && view->selectionModel() ? view->selectionModel()->selectedRows(0) : QModelIndexList();
    if (indexes.isEmpty() && view && view->currentIndex().isValid()) {
        indexes.append(view->currentIndex());
    }
    if (!indexes.isEmpty()) {
        RemoveRows(indexes);
    }
}

void TranscoderMediator::RemoveItemFromModel(uint32_t itemUid)
{
    const QModelIndex index = m_listModel->GetIndexByUid(itemUid);
    if (index.isValid()) {
        RemoveRows({ index });
    }
}

bool TranscoderMediator::ConfirmRemoveAll()
{
    Util::AlertBox box(Util::AlertBox::Question, QString(), tr("Remove all files?"), QMessageBox::Yes | QMessageBox::No,
        nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setObjectName(QStringLiteral("removeAllFilesQuestionAlertBox"));
    box.setInformativeText(tr("All files will be removed from the list.  Are you sure?"));
    return box.Exec() == QMessageBox::Yes;
}

void TranscoderMediator::OnRemoveAllFiles(bool requireConfirmation)
{
    if (m_listModel->rowCount() == 0) {
        return;
    }
    if (requireConfirmation && !ConfirmRemoveAll()) {
        return;
    }
    m_listModel->RemoveAllFiles();
    UpdateListHeader();
}

void TranscoderMediator::OnFilesLoadingCanceled()
{
    m_model.AbortPendingActions();
    for (const auto& item : m_model.GetNotReadyItems()) {
        const std::uint32_t uid = item->GetUid();
        const QModelIndex index = m_listModel->GetIndexByUid(uid);
        if (index.isValid()) {
            m_listModel->RemoveItem(QPersistentModelIndex(index));
        }
        m_model.RemoveItem(uid);
    }
    UpdateListHeader();
}

void TranscoderMediator::OnDuplicateSelectedFiles()
{
    QAbstractItemView* view = m_mainWindow.GetFileListView();
    if (!view || !view->selectionModel()) {
        return;
    }
    std::vector<std::uint32_t> uids;
    for (const QModelIndex& index : view->selectionModel()->selectedRows(0)) {
        const std::uint32_t uid = m_listModel->GetUidByRow(index.row());
        const std::shared_ptr<DataItem> item = uid ? m_model.GetItem(uid) : nullptr;
        if (item && item->IsValidForTranscoding()) {
            uids.push_back(uid);
        }
    }
    if (!uids.empty()) {
        m_listModel->DuplicateItems(uids);
        UpdateListHeader();
    }
}

bool TranscoderMediator::Setting(const std::string& key, bool defaultValue) const
{
    return m_settings ? m_settings->GetBool(key, defaultValue) : defaultValue;
}

bool TranscoderMediator::IsWatchFolderMode() const
{
    // Watch-folder mode marks the program's application object; without one there is none.
    QCoreApplication* application = QCoreApplication::instance();
    return application && application->property("watchFolderMode").toBool();
}

ConversionStatistics TranscoderMediator::CollectStatistics() const
{
    ConversionStatistics record;
    record.itemCount = m_model.GetItemCount();
    record.validCheckedCount = m_model.GetValidCheckedItems().size();
    record.joinMode = m_model.IsJoinModeEnabled();
    record.autoConvertMode = IsWatchFolderMode();
    return record;
}

void TranscoderMediator::OnConvertStartClicked()
{
    // The window disables Convert while a batch runs; a request that still arrives must not
    // rewrite the destinations of items being converted.
    if (m_converting) {
        return;
    }
    const std::vector<std::shared_ptr<DataItem>> items = m_model.GetValidCheckedItems();
    if (!items.empty()) {
        StartConversion(m_batchTranscoder, items);
        return;
    }
    Util::AlertBox box(Util::AlertBox::Information, QStringLiteral(" "), tr("Select files for conversion"),
        QMessageBox::Close, nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setObjectName(QStringLiteral("selectFilesQuestionAlertBox"));
    box.setInformativeText(tr("Check the files you want to convert."));
    box.SetButtonText(QMessageBox::Close, tr("Close"));
    // However the box is closed, there is nothing to convert.
    box.Exec();
}

void TranscoderMediator::UpdateDestinationMenu()
{
    m_destinationMediator->RebuildMenu();
}

QString TranscoderMediator::StartFailureText() const
{
    QString url;
    if (App::Application* application = App::Application::Instance()) {
        url = application->GetUrl(URLKeys::CONTACT_SUPPORT_URL_menu);
    }
    QCoreApplication* application = QCoreApplication::instance();
    const QString style = application ? application->property("linkStyle").toString() : QString();
    return tr("Could not start conversion: unknown error occured. Contact our <a href=\"%1\" "
              "style=\"%2\">support team</a>, please.")
        .arg(url, style);
}

void TranscoderMediator::RequestFeedbackIfDue()
{
    App::Application* application = App::Application::Instance();
    const auto customization = application ? application->GetCustomizationManager() : nullptr;
    const auto product = application ? application->GetProductSettingsManager() : nullptr;
    if (!customization || !product) {
        return;
    }
    const std::string version = Util::VersionToString(customization->GetProductVersion(), 2, ".");
    if (product->GetString(ReviewShownInVersionKey, std::string()) == version) {
        return;
    }
    // Not in the first minutes of a run: a later batch asks again.
    if (m_creationTime.secsTo(QDateTime::currentDateTime()) > 300) {
        emit ShowFeedbackDialog();
        product->SetString(ReviewShownInVersionKey, version);
    }
}

void TranscoderMediator::StartConversion(
    const std::shared_ptr<Transcoder>& transcoder, const std::vector<std::shared_ptr<DataItem>>& items)
{
    if (!m_exportManager->IsReadyToExport()) {
        return;
    }
    if (!m_destinationMediator->ValidateDirectory(QString())) {
        return;
    }
    m_destinationMediator->StoreDirectoryHistory();
    m_model.UpdateDestFilePathForItems();
    // Each folder is tried once: items sharing a folder would each write a probe file there and,
    // were it bad, each show the same message.
    QSet<QString> tried;
    for (const QString& folder : m_listModel->GetItemDestinationFolders()) {
        if (tried.contains(folder)) {
            continue;
        }
        tried.insert(folder);
        // A bad folder of one item shows its message; the batch still starts.
        m_destinationMediator->ValidateDirectory(folder);
    }

    const QString failure = StartFailureText();
    bool started = false;
    if (!transcoder->ReadyToStart()) {
        m_mainWindow.ShowErrorMessage(QString(), failure);
    } else {
        m_existingBeforeStart.clear();
        for (const auto& item : items) {
            const ioPath destination = item->GetDestinationPath();
            if (!destination.empty() && destination.exists()) {
                m_existingBeforeStart.insert(destination);
            }
        }
        try {
            transcoder->SetItemChangedCallback([this](std::uint32_t uid) {
                m_model.NotifyItemChanged(uid);
                const std::shared_ptr<DataItem> item = m_model.GetItem(uid);
                if (!item) {
                    return;
                }
                const int status = item->GetStatus();
                const ioPath destination = item->GetDestinationPath();
                m_forwarder.Forward([this, uid, status, destination] { OnItemFinished(uid, status, destination); });
            });
            // The transcoder owns the callback: a plain pointer keeps no cycle.
            transcoder->SetTranscondingResultCallback([this, transcoderPointer = transcoder.get()](
                                                          const Transcoder::TranscondingResult& result) {
                // Queued before the model's news of the end, which enables Convert again: a click
                // that follows it at once must find the mediator ready, not be dropped.
                m_forwarder.Forward([this] { m_converting = false; });
                if (result.aborted) {
                    m_model.OnAllTranscodingAborted(result.outputs);
                } else {
                    // A batch whose last items failed reports no progress for them; the batch is
                    // still over, and the total says so.
                    emit ChangeTotalProgress(Progress { 100, 0, -1 });
                    m_model.OnAllTranscodingCompleted(result.success, result.outputs);
                }
                m_model.SetTranscoding(false, false);
                if (!result.aborted && result.success) {
                    // Offered to the product's other programs; gone at shutdown.
                    if (const auto storage = Ostrel::FileStorageHolder::Instance().GetStorage()) {
                        storage->AddFiles(result.outputs);
                    }
                    if (transcoderPointer->IsEverySecondConversion()) {
                        m_forwarder.Forward([this] { RequestFeedbackIfDue(); });
                    }
                }
                m_forwarder.Forward([this] { ScrollToFailedJoinedItem(); });
            });
            transcoder->SetTotalProgressCallback([this](int percent, int remaining) {
                emit ChangeTotalProgress(Progress { percent, 0, remaining });
            });
            transcoder->SetOverwriteExistingFiles(
                Setting(Settings::overWriteExistingFiles, Settings::overWriteExistingFilesDefault));
            m_model.SetTranscoding(true, false);
            emit TranscodingStarting();
            transcoder->Start(items);
            started = true;
            if (m_presetsController && transcoder == m_batchTranscoder) {
                m_presetsController->AddToHistory(m_currentPreset);
            }
            m_converting = true;
        } catch (const std::exception& e) {
            LOG(ERROR) << "Exception has been caught while starting conversion. Details: "
                       << boost::diagnostic_information(e);
            m_mainWindow.ShowErrorMessage(QString(), failure);
        }
    }
    m_pauseCounter = 0;
    // Only a batch that really runs counts as started.
    if (started) {
        m_statistics->OnConvertStarted(CollectStatistics());
    } else {
        m_model.SetTranscoding(false, false);
    }
}

void TranscoderMediator::OnItemFinished(std::uint32_t uid, int status, const ioPath& destination)
{
    if (m_whenCompleteAction) {
        return;
    }
    if (status == DataItemStatusConverted) {
        m_exportManager->ExportItem(uid);
    } else if (status == DataItemStatusFailed && !destination.empty()
        && m_existingBeforeStart.count(destination) == 0) {
        // Only what this batch wrote may go; a file that was there before is the user's.
        Core::RemoveFile(destination);
    }
}

void TranscoderMediator::ScrollToFailedJoinedItem()
{
    if (!m_model.IsJoinModeEnabled()) {
        return;
    }
    const std::shared_ptr<DataItem> joined = m_model.GetItem(m_model.GetJoinedItemUid());
    if (!joined) {
        return;
    }
    if (joined->GetStatus() == DataItemStatusFailed || joined->GetProcessingError().GetErrorCode() != 0) {
        if (QAbstractItemView* view = m_mainWindow.GetFileListView()) {
            view->scrollToTop();
        }
    }
}

void TranscoderMediator::OnConvertPauseClicked()
{
    m_batchTranscoder->Pause();
    m_model.SetTranscoding(true, true);
    ++m_pauseCounter;
}

void TranscoderMediator::OnConvertResumeClicked()
{
    m_model.SetTranscoding(true, false);
    m_batchTranscoder->Resume();
}

void TranscoderMediator::OnConvertStopClicked()
{
    m_batchTranscoder->Stop();
    ConversionStatistics record = CollectStatistics();
    record.success = false;
    record.stopped = true;
    record.paused = m_pauseCounter != 0;
    m_statistics->OnAllTranscodingFinished(record);
    if (!IsWatchFolderMode()) {
        m_statistics->OnPresetChanged(m_model.GetFirstItemUid());
    }
}

void TranscoderMediator::OnQuit()
{
    ConversionStatistics record = CollectStatistics();
    record.success = false;
    record.stopped = true;
    record.paused = m_pauseCounter != 0;
    m_statistics->OnAllTranscodingFinished(record);
    m_batchTranscoder->Abort();
}

void TranscoderMediator::OnWhenCompleteModeChanged(int mode)
{
    switch (mode) {
    case DoNothing:
        m_whenCompleteAction = nullptr;
        break;
    case ShutDown:
        m_whenCompleteAction = [this] { TurnOffSystem(); };
        break;
    case Hibernate:
        m_whenCompleteAction = [this] { HibernateSystem(); };
        break;
    default:
        break;
    }
    m_statistics->SetWhenCompleteMode(mode);
}

void TranscoderMediator::OnAllTranscodingCompleted(bool isSuccess, Zelmar::PathList lstPathConvertedItems)
{
    const bool watchFolder = IsWatchFolderMode();
    const bool openFolders
        = Setting(Settings::openFoldersAfterConversion, Settings::openFoldersAfterConversionDefault) && !watchFolder;
    if (Setting(Settings::playSoundAfterConversion, Settings::playSoundAfterConversionDefault) && !watchFolder) {
        PlaySound(isSuccess ? QStringLiteral(":/Sounds/TranscodingSuccess.wav")
                            : QStringLiteral(":/Sounds/TranscodingError.wav"));
    }
    ConversionStatistics record = CollectStatistics();
    record.success = isSuccess;
    record.paused = m_pauseCounter != 0;
    m_statistics->OnAllTranscodingFinished(record);
    if (!watchFolder) {
        m_statistics->OnPresetChanged(m_model.GetFirstItemUid());
    }
    m_pauseCounter = 0;
    if (isSuccess && openFolders) {
        for (const auto& entry : Core::MakeDirectoryToFileListMap(lstPathConvertedItems)) {
            ExploreFolder(entry.first, entry.second);
        }
    }
    if (m_whenCompleteAction && !watchFolder && isSuccess) {
        m_whenCompleteAction();
    } else {
        m_exportManager->OnAllTranscodingFinished();
    }
}

void TranscoderMediator::OnAllTranscodingAborted(Zelmar::PathList)
{
    m_exportManager->OnAllTranscodingFinished();
}

void TranscoderMediator::OnExported(
    std::string moduleName, bool success, std::map<std::string, std::string> moduleParameters)
{
    m_statistics->OnExported(moduleName, success, moduleParameters);
}

void TranscoderMediator::PlaySound(const QString& resource)
{
    // Without an audio device the effect stays silent, which is no error.
    if (!m_sound) {
        m_sound = new QSoundEffect(this);
    }
    m_sound->setSource(QUrl(QStringLiteral("qrc") + resource));
    m_sound->play();
}

void TranscoderMediator::ExploreFolder(const ioPath& folder, const std::vector<ioPath>& files)
{
    Util::ExploreFile(folder, files);
}

void TranscoderMediator::TurnOffSystem()
{
    Util::TurnOffSystem();
}

void TranscoderMediator::HibernateSystem()
{
    Util::HibernateSystem();
}

void TranscoderMediator::MakePreviewClip(uint32_t itemUid, Zelmar::avTime previewDuration)
{
    auto job = std::make_shared<Ostrel::PreviewClipJob>();
    job->SetItemUid(itemUid);
    job->SetClipDuration(previewDuration);
    StartSingleItemJob(job);
}

void TranscoderMediator::StartSingleItemJob(const std::shared_ptr<Ostrel::SingleItemJob>& job)
{
    if (!job) {
        return;
    }
    if (m_currentJob) {
        LOG(WARNING) << "Another single item job is already in progress for file" << m_currentJob->GetItemUid();
        return;
    }
    const std::shared_ptr<DataItem> item = m_model.GetItem(job->GetItemUid());
    const std::shared_ptr<DataItem> output = item ? job->MakeOutputItem(item) : nullptr;
    if (!output) {
        return;
    }

    ioPath path = output->GetDestinationPath();
    const bool overwrite = Setting(Settings::overWriteExistingFiles, Settings::overWriteExistingFilesDefault);
    // Overwriting never reaches the source itself, whatever the letter case of the two names.
    if (!overwrite || LowerPreferred(output->GetSourcePath()) == LowerPreferred(path)) {
        const Conf::IPresetPtr preset = output->GetPreset();
        try {
            Core::UpdateFilePathIfExist(nullptr, false, preset ? preset->GetFileExtension() : std::string(), &path);
        } catch (const std::exception& e) {
            LOG(ERROR) << "No free name for the clip: " << boost::diagnostic_information(e);
            m_mainWindow.ShowErrorMessage(QString(), StartFailureText());
            return;
        }
    }
    output->SetDestinationPath(path);

    if (!m_exportManager->IsReadyToExport()) {
        return;
    }
    if (!m_destinationMediator->ValidateDirectory(QString())) {
        return;
    }
    m_destinationMediator->StoreDirectoryHistory();
    // A clip is made with the chosen preset: it counts as a recent one, as a batch does.
    if (m_presetsController) {
        m_presetsController->AddToHistory(m_currentPreset);
    }
    for (const QString& folder : m_listModel->GetItemDestinationFolders()) {
        m_destinationMediator->ValidateDirectory(folder);
    }
    const QString failure = StartFailureText();
    if (!m_singleItemTranscoder->ReadyToStart()) {
        LOG(ERROR) << "Single item transcoder wasn't ready.";
        m_mainWindow.ShowErrorMessage(QString(), failure);
        return;
    }
    try {
        if (!m_whenCompleteAction && output->GetStatus() == DataItemStatusConverted) {
            m_exportManager->ExportItem(output->GetUid());
        }
        const int kind = job->GetJobKind();
        connect(job.get(), &Ostrel::SingleItemJob::StatusChanged, &m_mainWindow,
            &IMainWindowSignals::PreviewClipStatusUpdated, Qt::UniqueConnection);
        connect(job.get(), &Ostrel::SingleItemJob::ProgressChanged, &m_mainWindow,
            &IMainWindowSignals::PreviewClipProgressUpdated, Qt::UniqueConnection);
        connect(job.get(), &Ostrel::SingleItemJob::Aborted, this, &TranscoderMediator::AbortSingleItemJob,
            Qt::UniqueConnection);
        m_singleItemTranscoder->SetTranscondingResultCallback(
            [this, job, path](const Transcoder::TranscondingResult& result) {
                const bool aborted = result.aborted;
                const bool success = result.success;
                m_forwarder.Forward([this, job, path, aborted, success] {
                    OnSingleItemJobResult(job, path, aborted, success);
                });
            });
        m_singleItemTranscoder->SetTotalProgressCallback([this, job](int percent, int remaining) {
            m_forwarder.Forward([job, percent, remaining] {
                // A result that came first has already reset the job.
                if (job->GetStatus()) {
                    job->SetProgress(Progress { percent, 0, remaining });
                }
            });
        });
        m_singleItemTranscoder->SetOverwriteExistingFiles(overwrite);
        job->SetStatus(true);
        emit TranscodingStarting();
        m_singleItemTranscoder->Start({ output });
        ConversionStatistics record = CollectStatistics();
        record.itemCount = 1;
        record.conversionKind = kind;
        m_statistics->OnConvertStarted(record);
        m_currentJob = job;
    } catch (const std::exception& e) {
        LOG(ERROR) << "Exception has been caught while starting conversion. Details: "
                   << boost::diagnostic_information(e);
        job->SetStatus(false);
        m_mainWindow.ShowErrorMessage(QString(), failure);
    }
}

void TranscoderMediator::OnSingleItemJobResult(
    const std::shared_ptr<Ostrel::SingleItemJob>& job, const ioPath& path, bool aborted, bool success)
{
    ConversionStatistics itemRecord;
    itemRecord.itemUid = job->GetItemUid();
    // A clip that failed is no success: nothing is opened and the failure is what is counted.
    if (aborted || !success) {
        job->SetStatus(false);
        job->SetProgress(Progress { 0, 0, 0 });
        itemRecord.success = false;
        m_statistics->OnItemConverted(itemRecord);
        if (!aborted && m_currentJob == job) {
            ConversionStatistics record = CollectStatistics();
            record.itemCount = 1;
            record.conversionKind = job->GetJobKind();
            m_statistics->OnAllTranscodingFinished(record);
        }
    } else {
        job->SetProgress(Progress { 100, 0, 0 });
        // The finished clip shows 100% for a moment before its folder opens.
        QTimer::singleShot(300, this, [this, job, path] {
            job->SetStatus(false);
            for (const auto& entry : Core::MakeDirectoryToFileListMap({ path })) {
                ExploreFolder(entry.first, entry.second);
            }
            job->SetProgress(Progress { 0, 0, 0 });
        });
        itemRecord.success = true;
        m_statistics->OnItemConverted(itemRecord);
        ConversionStatistics record = CollectStatistics();
        record.itemCount = 1;
        record.success = true;
        record.conversionKind = job->GetJobKind();
        m_statistics->OnAllTranscodingFinished(record);
        if (m_currentJob == job) {
            job->OnOutputSaved(path);
        }
    }
    if (m_currentJob == job) {
        m_currentJob.reset();
    }
}

void TranscoderMediator::AbortSingleItemJob()
{
    if (!m_currentJob || !m_currentJob->GetStatus()) {
        return;
    }
    m_singleItemTranscoder->Stop();
    ConversionStatistics record = CollectStatistics();
    record.itemCount = 1;
    record.success = false;
    record.stopped = true;
    record.conversionKind = m_currentJob->GetJobKind();
    m_statistics->OnAllTranscodingFinished(record);
    if (!IsWatchFolderMode()) {
        m_statistics->OnPresetChanged(m_model.GetFirstItemUid());
    }
    m_currentJob.reset();
}

void TranscoderMediator::ExtractSubtitles(uint32_t, size_t)
{
}

void TranscoderMediator::ExtractSubtitlesTrack(
    std::uint32_t itemUid, std::size_t streamSubtitleId, const std::string& formatCodecID, const std::string& trackTitle)
{
    const std::shared_ptr<DataItem> item = m_model.GetItem(itemUid);
    if (!item) {
        return;
    }
    const std::shared_ptr<DataItem> clone = item->Clone(true);
    if (!m_destinationMediator->ValidateDirectory(QString())) {
        return;
    }
    const std::string format = SubtitleFormatOfCodec(formatCodecID);
    if (format.empty()) {
        return;
    }
    // Both parts of the name come from the file (its title, the stream's title or language):
    // they are made plain file-name text, and the file never replaces one that is there.
    const QString base = SafeFileNamePart(QFileInfo(QString::fromStdString(clone->GetTitle())).completeBaseName());
    const QString track = SafeFileNamePart(QString::fromStdString(trackTitle));
    const QString name = QStringLiteral("%1_%2.").arg(base, track) + QString::fromStdString(format);
    ioPath path = clone->GetDestinationPath().parent_path() / ioPath(name.toUtf8().toStdString());

    QString url;
    if (App::Application* application = App::Application::Instance()) {
        url = application->GetUrl(URLKeys::CONTACT_SUPPORT_URL_menu);
    }
    QCoreApplication* application = QCoreApplication::instance();
    const QString style = application ? application->property("linkStyle").toString() : QString();
    const QString failure = tr("Could not extract subtitles: unknown error occured. Contact our <a href=\"%1\" "
                               "style=\"%2\">support team</a>, please.")
                                .arg(url, style);

    bool named = true;
    try {
        Core::UpdateFilePathIfExist(nullptr, false, format, &path);
    } catch (const std::exception& e) {
        LOG(ERROR) << "No free name for the subtitle file: " << boost::diagnostic_information(e);
        named = false;
    }

    m_subtitleTranscoder = std::make_shared<Transcoder>();
    if (!named || !m_subtitleTranscoder->ReadyToStart()) {
        m_mainWindow.ShowErrorMessage(QString(), failure);
    } else {
        try {
            m_subtitleTranscoder->SetTranscondingResultCallback(
                [this, path](const Transcoder::TranscondingResult& result) {
                    if (result.aborted || !result.success) {
                        return;
                    }
                    m_forwarder.Forward([this, path] {
                        ExploreFolder(path.parent_path(), { path });
                        TranscoderMediatorProxy::GetInstance().ExtractCompleted(path);
                    });
                });
            emit StartExtractSubtitles();
            m_subtitleTranscoder->ExtractSubtitles(clone, static_cast<std::uint32_t>(streamSubtitleId), path, format);
        } catch (const std::exception& e) {
            LOG(ERROR) << "Exception has been caught while starting conversion. Details: "
                       << boost::diagnostic_information(e);
            m_mainWindow.ShowErrorMessage(QString(), failure);
        }
    }
    m_statistics->OnSubtitlesSaved();
    m_statistics->OnConvertStarted(CollectStatistics());
}

} // namespace Zelmar
