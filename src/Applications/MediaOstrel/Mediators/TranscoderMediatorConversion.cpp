#include "Mediators/TranscoderMediator.h"
#include "ui/QtUtil/Formatting.h"

#include "Features/Cut/Adapters/SaveIntervalStatisticsHandler.h"
#include "FileList/FileListRows.h"
#include "FileList/MediaFileListModel.h"
#include "IPC/FileStorageHolder.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/StatisticsRelays.h"
#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetsController.h"
#include "Statistics/StatisticsHandler.h"
#include "app/AppCore/ICustomizationManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/IProductSettingsManager.h"
#include "base/FilePath/FileHelpers.h"
#include "base/Version/Version.h"
#include "components/Items/ItemCollectionViewProxy.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/DataItemStatus.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/OstrelCore/Transcoder/TranscoderFeaturesManager.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "media/ProcessingApi/ProcessingError.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/SystemActions.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QSet>
#include <QSoundEffect>
#include <QUrl>
#include <QWidget>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {

namespace {

// The version whose users were last asked for their opinion.
const char* const ReviewShownInVersionKey = "appstore_review_showed_in_version";

} // namespace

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
    // Without the support page's host the text names the team without a link.
    return Util::WithoutEmptyLinks(tr("Could not start conversion: unknown error occured. Contact our <a href=\"%1\" "
                                      "style=\"%2\">support team</a>, please.")
                                       .arg(url, style));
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
    // Not in the first minutes of a run: a later batch asks again. Only a request the user saw
    // counts as made (none is shown offline or without a service), so a later one may try again.
    if (m_creationTime.secsTo(QDateTime::currentDateTime()) > 300) {
        emit ShowFeedbackDialog();
        if (m_mainWindow.ShowFeedbackDialog()) {
            product->SetString(ReviewShownInVersionKey, version);
        }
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
            const std::weak_ptr<StatisticsHandler> statistics = m_statistics;
            transcoder->SetItemChangedCallback([this, statistics](std::uint32_t uid) {
                m_model.NotifyItemChanged(uid);
                const std::shared_ptr<DataItem> item = m_model.GetItem(uid);
                if (!item) {
                    return;
                }
                const int status = item->GetStatus();
                // Told at once, in the core's order: a new start must be known before the list
                // reads the status it leads to.
                if (const auto hub = statistics.lock()) {
                    hub->NoteCoreItemStatus(uid, status);
                }
                const ioPath destination = item->GetDestinationPath();
                m_forwarder.Forward([this, uid, status, destination] { OnItemFinished(uid, status, destination); });
            });
            // The transcoder owns the callback: a plain pointer keeps no cycle.
            transcoder->SetTranscondingResultCallback(
                [this, transcoderPointer = transcoder.get()](const Transcoder::TranscondingResult& result) {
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
    ReportStopped();
}

void TranscoderMediator::ReportStopped()
{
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
    ReportStopped();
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

} // namespace Zelmar
