/*
 * Ties the main window's signals to the file list, the presets, the destination chooser, the
 * exports and the conversion slots, and carries their answers back to the window. The constructor
 * builds these parts in dependency order and makes nearly all the connections; the destructor
 * undoes the registrations and releases the parts in an order that keeps callbacks away from what
 * is already gone. In between, requests to remove or duplicate rows arrive here, are turned from
 * view selections or item uids into list model calls, and end with a refreshed list header. Bursts
 * of row changes go through two single-shot timers, so the costly follow-up work runs once per
 * burst.
 */
#include "Mediators/TranscoderMediator.h"

#include "Features/Cut/Adapters/SaveIntervalStatisticsHandler.h"
#include "FileList/FileListRows.h"
#include "FileList/ItemListHeader.h"
#include "FileList/MediaFileListModel.h"
#include "MainWindow/DragDropListView.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/FeatureTrackerRecipient.h"
#include "Mediators/StatisticsRelays.h"
#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetsController.h"
#include "Presets/PresetsWidget.h"
#include "SingleItemJobs/SingleItemJob.h"
#include "Statistics/PlayerStatistics.h"
#include "Statistics/StatisticsHandler.h"
#include "Statistics/WindowStatisticsTrackers.h"
#include "Utils/TranscoderFeaturesAdapter.h"
#include "Utils/WheelEventFilter.h"
#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "base/Version/Version.h"
#include "components/Items/ItemCollectionViewProxy.h"
#include "components/Transcoder/TranscoderMediatorProxy.h"
#include "media/Engine/JobRunner.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/OstrelCore/Transcoder/TranscoderFeaturesManager.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/SystemActions.h"

#include <QAbstractItemView>
#include <QFileSystemWatcher>
#include <QItemSelectionModel>
#include <QListWidgetItem>
#include <QTimer>
#include <QWidget>

#include <boost/exception/diagnostic_information.hpp>

#include <algorithm>

namespace Zelmar {

namespace {

using Ostrel::Transcoder::Adapters::TranscoderMediatorProxy;

} // namespace

// The order of the body matters: storage comes before the list model and the statistics that use
// it, the list model before its connections, and the destination mediator before the signals that
// are connected to it. Both transcoders exist from the initializer list on, so the slots can rely
// on them.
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
    // Registered with the meta-type system so that these types can be carried by queued signals,
    // which copy their arguments by type name or id.
    qRegisterMetaType<Zelmar::Progress>();
    qRegisterMetaType<Zelmar::PathList>();
    // Without an application instance m_settings stays null, and the destination mediator below is
    // handed that null pointer.
    if (App::Application* application = App::Application::Instance()) {
        m_settings = application->GetSettingsManager();
    }
    // Only the manager is made here; its modules are added further down, before the window asks
    // which of them are available.
    m_exportManager = std::make_unique<ExportManager>(&m_model, nullptr);
    // The windows' own recorders report through the same tracker for as long as this lives.
    Ostrel::SetWindowStatisticsTracker(tracker);
    // The tracker is moved into the hub here and is empty afterwards, so any other use of it has
    // to come before this statement.
    m_statistics
        = std::make_shared<StatisticsHandler>(m_model, statisticsDumpPath, launchTypeProcessor, std::move(tracker));
    m_statistics->AddTrackerRecipient(std::make_shared<FeatureTrackerRecipient>());
    // Segments saved from the trim window are reported as conversions of their own.
    Ostrel::Adapters::SaveIntervalStatisticsHandler::SetStatisticsHandler(m_statistics);

    // In the cache folder: partial outputs are nothing to back up, and the start-up sweeps it.
    m_batchTranscoder->SetTemporaryDir(Proc::JobRunner::DefaultTemporaryDir());
    m_batchTranscoder->SetTranscoderModel(&m_model);

    // Has to run before the statistics hub and the list model are given m_presetStorage; otherwise
    // both would receive the pointer as it was before loading.
    LoadPresets();
    // A user preset's change is told against the stored one.
    m_statistics->SetPresetStorage(m_presetStorage);
    // A child of this object by Qt ownership, so it is deleted by the QObject base after the
    // destructor body has run and can still be used there.
    m_listModel = new MediaFileListModel(m_model, m_presetStorage, this);
    // The live rows, the output name pop-up and the header's counts.
    m_fileListRows = new FileListRows(
        m_mainWindow.GetFileListView(), m_listModel, &m_model, m_mainWindow.GetItemListHeader(), this);
    // The quality pop-up's preview clip goes through the window's own requests.
    connect(
        m_fileListRows, &FileListRows::PreviewClipRequested, &m_mainWindow, &IMainWindowSignals::PreviewClipRequested);
    // Signal to signal: the window's PreviewClipAborted is in turn connected to AbortSingleItemJob
    // below, so an abort from a row and one from the window end in the same slot.
    connect(m_fileListRows, &FileListRows::PreviewClipAborted, &m_mainWindow, &IMainWindowSignals::PreviewClipAborted);
    connect(&m_mainWindow, &IMainWindowSignals::PreviewClipStatusUpdated, m_fileListRows,
        &FileListRows::PreviewClipStatusUpdated);
    connect(&m_mainWindow, &IMainWindowSignals::PreviewClipProgressUpdated, m_fileListRows,
        &FileListRows::PreviewClipProgressUpdated);
    // With this as context, the statistics connections end together with the mediator.
    ConnectListStatistics(this, m_listModel, m_fileListRows, m_statistics);
    // Added files are analysed on the queue's workers; a model that already has a queue keeps it.
    if (!m_model.GetMediaInfoExtractionQueue()) {
        // Kept in m_mediaInfoQueue only when it is created here. With a queue already in the model
        // the member stays null, and the destructor then leaves that queue alone.
        m_mediaInfoQueue = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(m_mediaInfoQueue);
    }

    // The lambda reads m_currentPreset when the signal arrives, not when the connection is made,
    // so a file gets the preset that is current at the moment it is added.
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
    connect(
        &m_mainWindow, &IMainWindowSignals::FilesLoadingCanceled, this, &TranscoderMediator::OnFilesLoadingCanceled);
    connect(&m_mainWindow, &IMainWindowSignals::DuplicateRowsTriggered, this,
        &TranscoderMediator::OnDuplicateSelectedFiles);
    connect(m_listModel, &MediaFileListModel::ItemAboutToRemove, &m_mainWindow,
        &IMainWindowSignals::OnItemAboutToBeRemoved);
    connect(m_listModel, &MediaFileListModel::Error, &m_mainWindow, &IMainWindowSignals::ShowErrorMessage);
    // Join is offered while the listed files can be joined; not while a batch runs. Whether they
    // can is a look at every item, so a burst of changes asks once.
    m_joinStateUpdate.setSingleShot(true);
    // Each start() restarts the 100 ms wait. Changes at 0, 40 and 90 ms therefore lead to one
    // check, at about 190 ms.
    m_joinStateUpdate.setInterval(100);
    connect(&m_joinStateUpdate, &QTimer::timeout, this, [this] {
        // While the bit is set the update is dropped, not postponed; the next row change starts
        // the timer again.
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
        // Rows below a parent are not top-level rows of the list, so their start number would
        // point at the wrong row here.
        if (parent.isValid() || !view || !view->selectionModel()) {
            return;
        }
        // Three files added to an empty list arrive as rows 0 to 2: row 0 is selected and made
        // current. With row 1 selected and two files added as rows 3 and 4, the selection stays on
        // row 1 and row 3 becomes current.
        if (!view->selectionModel()->hasSelection()) {
            view->selectionModel()->select(m_listModel->index(0), QItemSelectionModel::ClearAndSelect);
        }
        // NoUpdate moves only the current row and leaves the selection as it is; the move is then
        // reported through currentRowChanged like one made by the user.
        view->selectionModel()->setCurrentIndex(m_listModel->index(start), QItemSelectionModel::NoUpdate);
    });
    // The connection is made to the selection model the view holds now.
    // QAbstractItemView::setModel installs a new one, so giving the view another model later would
    // leave this connection on the old one.
    if (QAbstractItemView* view = m_mainWindow.GetFileListView()) {
        if (QItemSelectionModel* selection = view->selectionModel()) {
            connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
                // Rows removed together move the current row on their way: only where it ends counts.
                if (!m_removingRows) {
                    // -1 stands for no current row, as when the last row has gone.
                    OnCurrentRowChanged(current.isValid() ? current.row() : -1);
                }
            });
        }
        // A row dropped in a new place is the one selected there.
        if (auto* list = qobject_cast<DragDropListView*>(view)) {
            connect(m_listModel, &MediaFileListModel::ElementDropped, list, &DragDropListView::OnElementDropped);
        } else {
            // A plain view has no slot for the drop, so the lambda does the selecting. The view is
            // the context object, which ends the connection before the captured pointer can
            // dangle.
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
            // Both ends are included: a change from row 2 to row 4 visits rows 2, 3 and 4, and
            // emits up to three signals.
            for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                const std::uint32_t uid = m_listModel->GetUidByRow(row);
                if (uid != 0) {
                    emit WidgetModelItemChanged(uid);
                }
            }
            // Called once after the loop, however many rows the change covered.
            ScrollToFailedJoinedItem();
        });
    connect(m_listModel, &QAbstractItemModel::rowsRemoved, this, [this] { ScrollToFailedJoinedItem(); });
    m_outputFolders = new QFileSystemWatcher(this);
    m_outputNamesRefresh.setSingleShot(true);
    // Works like the join timer: every trigger restarts the 200 ms, so a folder that receives many
    // files in quick succession causes one refresh after the last of them.
    m_outputNamesRefresh.setInterval(200);
    connect(&m_outputNamesRefresh, &QTimer::timeout, this, &TranscoderMediator::RefreshOutputNames);
    const auto refreshNames = [this] { m_outputNamesRefresh.start(); };
    connect(m_outputFolders, &QFileSystemWatcher::directoryChanged, this, refreshNames);
    connect(m_listModel, &QAbstractItemModel::rowsInserted, this, refreshNames);
    connect(m_listModel, &QAbstractItemModel::dataChanged, this, refreshNames);
    // The parent is known only as a QObject, so its signal is looked up by text at run time. The
    // lookup compares normalized signatures: the argument must be spelled uint32_t in the parent's
    // declaration too, or indexOfSignal returns -1 and nothing is forwarded.
    if (parent && parent->metaObject()->indexOfSignal("WidgetModelItemChanged(uint32_t)") >= 0) {
        connect(this, SIGNAL(WidgetModelItemChanged(uint32_t)), parent, SIGNAL(WidgetModelItemChanged(uint32_t)));
    }
    if (PresetsWidget* panel = m_mainWindow.GetPresetsPanel()) {
        connect(panel, &PresetsWidget::CurrentPresetChanged, this, [this](QListWidgetItem* item) {
            // The item is null when the panel has no current entry; the preset in use then stays.
            if (item) {
                OnPresetChosen(item->data(PresetsWidget::PresetIdRole).toString());
            }
        });
    }

    // Direct connections run in the order they were made, so on a toggle the list model switches
    // its mode before the destination mediator is told.
    connect(&m_mainWindow, &IMainWindowSignals::JoinToggled, m_listModel, &MediaFileListModel::SetJoinMode);
    connect(m_listModel, &MediaFileListModel::TranscoderModelStatusChanged, &m_mainWindow,
        &IMainWindowSignals::OnTranscoderModelStatusChanged);
    // The order of these connections sets the order of events at the end of a batch: the window
    // updates itself, its timer stops, and only then is the window's own AllTranscodingCompleted
    // emitted.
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

    // Taken from the window's signal, not from the list model's. A finished batch thus reaches
    // this slot through the re-emitted signal, after the window's two direct slots have run.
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

    // The lambda bridges the argument types: the signal carries a qint64, while MakePreviewClip
    // takes an avTime.
    connect(&m_mainWindow, &IMainWindowSignals::PreviewClipRequested, this,
        [this](uint32_t uid, qint64 duration) { MakePreviewClip(uid, duration); });
    connect(&m_mainWindow, &IMainWindowSignals::PreviewClipAborted, this, &TranscoderMediator::AbortSingleItemJob);
    connect(
        this, &TranscoderMediator::StartExtractSubtitles, &m_mainWindow, &IMainWindowSignals::OnStartExtractSubtitles);
    // The proxy is a process-wide singleton that holds this object by plain pointer, so the
    // destructor has to take the pointer back.
    TranscoderMediatorProxy::GetInstance().SetExtractSubtitles(this);

    // Has to come before GetAvailableExportWidgets below, which can report only modules that have
    // been added.
    m_exportManager->AddExportModules();
    connect(m_exportManager.get(), &ExportManager::Exported, this, &TranscoderMediator::OnExported);

    // Made for every kind of window, unlike the OnJoin connection above, which is made here only
    // for a window that is not a widget.
    connect(&m_mainWindow, &IMainWindowSignals::JoinToggled, m_destinationMediator.get(),
        &DestinationDirectoryMediator::SetJoin);
    connect(&m_mainWindow, &IMainWindowSignals::DestinationBrowseClicked, m_destinationMediator.get(),
        &DestinationDirectoryMediator::OnDestinationBrowseClicked);
    // A module that cannot export here (iTunes has no Linux version) is not offered.
    m_mainWindow.SetShareWidgets(m_exportManager->GetAvailableExportWidgets());

    // The panel is filled before the first preset is selected. Its CurrentPresetChanged is already
    // connected, so a choice it signals from here on goes through OnPresetChosen. OnPresetApplied
    // follows the selection because it works from the current preset and also updates the export
    // modules added above.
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

// Runs while the Qt children (list model, rows, folder watcher) still exist, since the QObject
// base deletes them only after the body and the members. Sources of callbacks are shut down first,
// and the items and the batch transcoder follow.
TranscoderMediator::~TranscoderMediator()
{
    // The program ends: a plain player still open gets no close event, yet its showing counts.
    Ostrel::PlayerStatistics::GetInstance().OnApplicationQuit();
    Ostrel::ResetWindowStatisticsTracker();
    // The manager is reference counted, so reset() drops only this object's share. Handlers and
    // observer registrations are removed first, because a manager kept alive elsewhere would
    // otherwise go on calling objects that are being destroyed.
    if (m_featuresManager) {
        if (m_featuresAdapter) {
            m_featuresManager->RemoveHandler(m_featuresAdapter.get());
        }
        // A QPointer turns null when its object is deleted, so a handler that is already gone is
        // skipped.
        if (m_accelerationHandler) {
            m_featuresManager->RemoveHandler(m_accelerationHandler.data());
        }
        if (m_presetStorage) {
            m_presetStorage->GetEventPublisher().RemoveObserver(m_featuresManager.get());
        }
        m_model.UnregisterEventHandler(m_featuresManager.get());
        m_featuresManager.reset();
    }
    // Destroyed only after the manager has dropped it as a handler, since the manager may call it
    // from its worker.
    m_featuresAdapter.reset();
    // Cleared only while it still points here; another mediator that has registered since keeps
    // its place.
    if (TranscoderMediatorProxy::GetInstance().GetExtractSubtitles() == this) {
        TranscoderMediatorProxy::GetInstance().SetExtractSubtitles(nullptr);
    }
    // Both wait for their threads: no callback reaches what goes below.
    m_subtitleTranscoder.reset();
    m_singleItemTranscoder.reset();
    m_currentJob.reset();
    // Only this object's share is released. The relays hold the hub weakly, so once the last share
    // is gone the removals below are no longer recorded.
    m_statistics.reset();
    m_destinationMediator.reset();
    // Ends the list model's connections to this object, lambdas included, since they were made
    // with this as context. Otherwise the removal of the items below would start the timers and
    // run the row handlers on a half-dismantled mediator.
    disconnect(m_listModel, nullptr, this, nullptr);
    m_model.RemoveAllItems();
    // Null unless the constructor created the queue, so a queue supplied with the model is neither
    // emptied nor detached.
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

// The common path for removing chosen rows. The list is taken by value because it is sorted here,
// and the caller's order does not matter. However many rows go, a change of current item is
// reported at most once, at the end.
void TranscoderMediator::RemoveRows(QModelIndexList indexes)
{
    QAbstractItemView* view = m_mainWindow.GetFileListView();
    // Yields 0 when there is no view or no current row, the same value that stands for the joined
    // header row.
    const auto currentUid = [&] {
        return view && view->currentIndex().isValid() ? m_listModel->GetUidByRow(view->currentIndex().row()) : 0u;
    };
    // Compared by uid because the row number can stay the same while the item changes. With uids
    // 11, 12 and 13 in rows 0 to 2 and row 1 current, removing row 1 can leave row 1 current
    // again, now holding 13; only the uid shows the difference.
    const std::uint32_t before = currentUid();
    // From the bottom up, so the rows still to go keep their numbers.
    std::sort(
        indexes.begin(), indexes.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() > b.row(); });
    // Plain indexes are not updated when rows move. To remove rows 1 and 3, row 3 goes first and
    // row 1 is still row 1; the other way round, the old row 3 would have become row 2. The flag
    // silences the currentRowChanged handler meanwhile.
    m_removingRows = true;
    for (const QModelIndex& index : indexes) {
        if (index.isValid()) {
            m_listModel->RemoveItem(QPersistentModelIndex(index));
        }
    }
    // Lowered before the final report, so later moves of the current row are handled as usual
    // again.
    m_removingRows = false;
    // The row the removal left current is told once.
    if (view && currentUid() != before) {
        OnCurrentRowChanged(view->currentIndex().isValid() ? view->currentIndex().row() : -1);
    }
    UpdateListHeader();
}

// Works from the check marks kept in the model, independent of what is selected in the view. A
// checked item without a row in the list is skipped.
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
    // selectedRows(0) gives one index for each fully selected row, so a row with several columns
    // is not removed repeatedly.
    QModelIndexList indexes
        = view && view->selectionModel() ? view->selectionModel()->selectedRows(0) : QModelIndexList();
    // The current row is only a fallback: when rows are selected, they alone are removed, even if
    // the current row is not among them.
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
        // Goes through RemoveRows even for a single row, so the current item and the header are
        // brought up to date in the same way.
        RemoveRows({ index });
    }
}

bool TranscoderMediator::ConfirmRemoveAll()
{
    Util::AlertBox box(Util::AlertBox::Question, QString(), tr("Remove all files?"), QMessageBox::Yes | QMessageBox::No,
        nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setObjectName(QStringLiteral("removeAllFilesQuestionAlertBox"));
    box.setInformativeText(tr("All files will be removed from the list.  Are you sure?"));
    // Closing the box without answering does not return Yes, so it keeps the files.
    return box.Exec() == QMessageBox::Yes;
}

void TranscoderMediator::OnRemoveAllFiles(bool requireConfirmation)
{
    // Checked before the question, so an empty list never brings up the box.
    if (m_listModel->rowCount() == 0) {
        return;
    }
    if (requireConfirmation && !ConfirmRemoveAll()) {
        return;
    }
    m_listModel->RemoveAllFiles();
    UpdateListHeader();
}

// Drops the items that are not ready yet and keeps those already loaded.
void TranscoderMediator::OnFilesLoadingCanceled()
{
    // Pending work is aborted before the items are collected, so that it does not go on for items
    // about to be removed.
    m_model.AbortPendingActions();
    for (const auto& item : m_model.GetNotReadyItems()) {
        const std::uint32_t uid = item->GetUid();
        const QModelIndex index = m_listModel->GetIndexByUid(uid);
        if (index.isValid()) {
            m_listModel->RemoveItem(QPersistentModelIndex(index));
        }
        // Done whether or not a row was found: an item may be in the model without having a row
        // yet, and removing rows alone would leave it behind.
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
    // Uids are collected first because duplicating inserts rows. With rows 1 and 2 selected, a
    // copy placed above row 2 would shift it to row 3, while its uid stays the same.
    std::vector<std::uint32_t> uids;
    for (const QModelIndex& index : view->selectionModel()->selectedRows(0)) {
        const std::uint32_t uid = m_listModel->GetUidByRow(index.row());
        // Uid 0, the joined header row, is not looked up and so is never duplicated; items that
        // cannot be converted are left out as well.
        const std::shared_ptr<DataItem> item = uid ? m_model.GetItem(uid) : nullptr;
        if (item && item->IsValidForTranscoding()) {
            uids.push_back(uid);
        }
    }
    // When nothing in the selection qualifies, neither the list nor the header is touched.
    if (!uids.empty()) {
        m_listModel->DuplicateItems(uids);
        UpdateListHeader();
    }
}

} // namespace Zelmar
