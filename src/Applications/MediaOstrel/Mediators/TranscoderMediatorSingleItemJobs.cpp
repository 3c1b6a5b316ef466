/*
 * Runs work on one listed item apart from the batch: a job such as a preview clip on
 * m_singleItemTranscoder, or the writing of one subtitle track to a file on m_subtitleTranscoder.
 * For a job, the path is settled and the folders checked first, then the callbacks are set and the
 * transcoder started. Its results and progress come back through m_forwarder. m_currentJob marks
 * the one job in progress: it is filled once the start has succeeded and emptied by the result or
 * by a stop, whichever comes first. Subtitle extraction doesn't use that slot and ends by opening
 * the folder of the new file.
 */
#include "Mediators/TranscoderMediator.h"
#include "ui/QtUtil/Formatting.h"

#include "Features/Cut/Adapters/SaveIntervalStatisticsHandler.h"
#include "FileList/FileListRows.h"
#include "FileList/MediaFileListModel.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/StatisticsRelays.h"
#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetsController.h"
#include "Presets/PresetsWidget.h"
#include "SingleItemJobs/PreviewClipJob.h"
#include "Statistics/StatisticsHandler.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/FilePath/FileHelpers.h"
#include "base/Version/Version.h"
#include "components/Items/ItemCollectionViewProxy.h"
#include "components/Transcoder/TranscoderMediatorProxy.h"
#include "media/FormatConfig/IFormatCodecSubtitle.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/DataItemStatus.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/OstrelCore/Transcoder/TranscoderFeaturesManager.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {

namespace {

using Ostrel::Transcoder::Adapters::TranscoderMediatorProxy;

// Gives a key for comparing two paths, not a path to open. Cleaning removes "." and ".." steps and
// doubled separators, so "C:/Video/../Clips/A.MP4" and "c:/clips/a.mp4" give the same key. Only
// the text is worked on: two links to one file still compare as different.
QString LowerPreferred(const ioPath& path)
{
    return QDir::cleanPath(QString::fromStdString(path.ToUtf8())).toLower();
}

// Text from a media file made fit to be part of a file name: no folder separators, no
// characters other systems refuse, no control characters, no leading dots (a hidden file) and a
// bounded length. Nothing left gives "subtitles".
QString SafeFileNamePart(const QString& text)
{
    static const QString refused = QStringLiteral("<>:\"/\\|?*");
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        // Format characters are the invisible ones, such as zero-width and text-direction marks,
        // which would make a name read differently from what it is. Tabs and line breaks count as
        // control characters, so they become "_" here and don't reach the space branch below.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || refused.contains(c)) {
            safe.append(QLatin1Char('_'));
        } else if (c.isSpace()) {
            safe.append(QLatin1Char(' '));
        } else {
            safe.append(c);
        }
    }
    // Trims both ends and turns each run of spaces into one, so the length limit below isn't spent
    // on padding.
    safe = safe.simplified();
    // Dots and spaces go in one loop because removing one can bring the other to the front: ".
    // .name" becomes "name".
    while (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char(' '))) {
        safe.remove(0, 1);
    }
    constexpr int MaxLength = 80;
    if (safe.size() > MaxLength) {
        safe.truncate(MaxLength);
    }
    // This has to follow the cut, which can itself leave a dot or space at the end: a text whose
    // 80th character is a space comes out with 79. Windows doesn't keep such endings in file
    // names.
    while (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' '))) {
        safe.chop(1);
    }
    return safe.isEmpty() ? QStringLiteral("subtitles") : safe;
}

// The subtitle file format written for a track's codec; empty for codecs no file is made of.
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
    // ExtractSubtitlesTrack takes the empty result as its sign to stop before any file is named.
    return std::string();
}

} // namespace

void TranscoderMediator::MakePreviewClip(uint32_t itemUid, Zelmar::avTime previewDuration)
{
    auto job = std::make_shared<Ostrel::PreviewClipJob>();
    job->SetItemUid(itemUid);
    job->SetClipDuration(previewDuration);
    StartSingleItemJob(job);
}

// Each early return comes before m_currentJob is set, so a refused job leaves the slot free for
// the next one.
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
    // An item that has left the list gives no output, and the request ends without a message.
    const std::shared_ptr<DataItem> output = item ? job->MakeOutputItem(item) : nullptr;
    if (!output) {
        return;
    }

    ioPath path = output->GetDestinationPath();
    // Read once and used twice, for choosing the name here and for the transcoder's own flag
    // below, so both follow the same answer even if the setting changes in between.
    const bool overwrite = Setting(Settings::overWriteExistingFiles, Settings::overWriteExistingFilesDefault);
    // Overwriting never reaches the source itself, whatever the letter case of the two names.
    if (!overwrite || LowerPreferred(output->GetSourcePath()) == LowerPreferred(path)) {
        const Conf::IPresetPtr preset = output->GetPreset();
        try {
            // The path goes in as the wanted name and comes back as the one to use.
            Core::UpdateFilePathIfExist(nullptr, false, preset ? preset->GetFileExtension() : std::string(), &path);
        } catch (const std::exception& e) {
            LOG(ERROR) << "No free name for the clip: " << boost::diagnostic_information(e);
            m_mainWindow.ShowErrorMessage(QString(), StartFailureText());
            return;
        }
    }
    // The output item must carry the final path before the start. The result callback captures the
    // same path, so the folder opened later is the one written to.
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
    // These are the folders of the listed items. The answer isn't used, so a bad one shows its
    // message and doesn't hold up the job.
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
        // Unique connections keep the window from hearing each change twice should the same job
        // object be started again.
        connect(job.get(), &Ostrel::SingleItemJob::StatusChanged, &m_mainWindow,
            &IMainWindowSignals::PreviewClipStatusUpdated, Qt::UniqueConnection);
        connect(job.get(), &Ostrel::SingleItemJob::ProgressChanged, &m_mainWindow,
            &IMainWindowSignals::PreviewClipProgressUpdated, Qt::UniqueConnection);
        // The slot acts on m_currentJob, not on the job that sent the signal.
        connect(job.get(), &Ostrel::SingleItemJob::Aborted, this, &TranscoderMediator::AbortSingleItemJob,
            Qt::UniqueConnection);
        m_singleItemTranscoder->SetTranscondingResultCallback(
            [this, job, path](const Transcoder::TranscondingResult& result) {
                // The flags are copied because the result is only a reference lent for this call,
                // while the forwarded code may run after it. The captured job pointer keeps the
                // job alive until then.
                const bool aborted = result.aborted;
                const bool success = result.success;
                m_forwarder.Forward(
                    [this, job, path, aborted, success] { OnSingleItemJobResult(job, path, aborted, success); });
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
        // The status must be on before the start: the progress callback drops news for a job whose
        // status is off, and AbortSingleItemJob ignores such a job.
        job->SetStatus(true);
        emit TranscodingStarting();
        m_singleItemTranscoder->Start({ output });
        ConversionStatistics record = CollectStatistics();
        // CollectStatistics counts the whole list, but a job concerns one item.
        record.itemCount = 1;
        record.conversionKind = kind;
        m_statistics->OnConvertStarted(record);
        // Set only after Start has returned, so a start that throws leaves no job behind to block
        // later ones.
        m_currentJob = job;
    } catch (const std::exception& e) {
        LOG(ERROR) << "Exception has been caught while starting conversion. Details: "
                   << boost::diagnostic_information(e);
        job->SetStatus(false);
        m_mainWindow.ShowErrorMessage(QString(), failure);
    }
}

// Ends a job, whether it succeeded, failed or was stopped. A stopped job is no longer in
// m_currentJob when its result gets here, so the comparisons with m_currentJob tell a late result
// from that of the running job.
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
        // A stop by the user was already reported as finished in AbortSingleItemJob; counting it
        // here too would report one run twice.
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
            // Runs 300 ms later, when m_currentJob no longer holds the job; the captured pointer
            // keeps it alive until then. As the timer is bound to this mediator, nothing runs if
            // the mediator is gone by that time.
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
        // A job stopped just before its success arrived isn't told of a saved output.
        if (m_currentJob == job) {
            job->OnOutputSaved(path);
        }
    }
    // If job A is stopped, B is started and only then A's result arrives, the slot holds B and
    // must stay as it is.
    if (m_currentJob == job) {
        m_currentJob.reset();
    }
}

// Frees the slot at once, without waiting for the transcoder's result. The job's own status and
// progress are reset in OnSingleItemJobResult when that result comes.
void TranscoderMediator::AbortSingleItemJob()
{
    // A second stop, or one after the job has ended, finds nothing to do and reports nothing.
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
    // Last, because the record above still reads the job's kind.
    m_currentJob.reset();
}

void TranscoderMediator::ExtractSubtitles(uint32_t, size_t) { }

void TranscoderMediator::ExtractSubtitlesTrack(std::uint32_t itemUid, std::size_t streamSubtitleId,
    const std::string& formatCodecID, const std::string& trackTitle)
{
    const std::shared_ptr<DataItem> item = m_model.GetItem(itemUid);
    if (!item) {
        return;
    }
    // The transcoder is handed this clone, not the item the list holds.
    const std::shared_ptr<DataItem> clone = item->Clone(true);
    if (!m_destinationMediator->ValidateDirectory(QString())) {
        return;
    }
    const std::string format = SubtitleFormatOfCodec(formatCodecID);
    // A track whose codec has no matching text format ends here, without a message.
    if (format.empty()) {
        return;
    }
    // Both parts of the name come from the file (its title, the stream's title or language):
    // they are made plain file-name text, and the file never replaces one that is there.
    const QString base = SafeFileNamePart(QFileInfo(QString::fromStdString(clone->GetTitle())).completeBaseName());
    const QString track = SafeFileNamePart(QString::fromStdString(trackTitle));
    // With the title "Movie.2020.mkv", the track "English" and the format "srt" this gives
    // "Movie.2020_English.srt": only the last extension of the title is dropped.
    const QString name = QStringLiteral("%1_%2.").arg(base, track) + QString::fromStdString(format);
    // The file goes to the folder the item would be converted to, which need not be the source's.
    ioPath path = clone->GetDestinationPath().parent_path() / ioPath(name.toUtf8().toStdString());

    // Without an application object the address stays empty, and the message then names the
    // support team without a link.
    QString url;
    if (App::Application* application = App::Application::Instance()) {
        url = application->GetUrl(URLKeys::CONTACT_SUPPORT_URL_menu);
    }
    QCoreApplication* application = QCoreApplication::instance();
    const QString style = application ? application->property("linkStyle").toString() : QString();
    const QString failure
        = Util::WithoutEmptyLinks(tr("Could not extract subtitles: unknown error occured. Contact our <a href=\"%1\" "
                                     "style=\"%2\">support team</a>, please.")
                                      .arg(url, style));

    bool named = true;
    try {
        Core::UpdateFilePathIfExist(nullptr, false, format, &path);
    } catch (const std::exception& e) {
        LOG(ERROR) << "No free name for the subtitle file: " << boost::diagnostic_information(e);
        // Noted rather than returned on, so that a missing name and a transcoder that isn't ready
        // share one message below.
        named = false;
    }

    // A new transcoder for each extraction, with a callback that knows only its own path. It is
    // held in a member because the work goes on after this function returns.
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
                    // The path is captured by value, as the local one is gone by the time this
                    // runs.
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
