/*
 * Turns what happens to list items and conversions into statistics events: files added or refused,
 * conversions started and ended, preset changes and exports. OnItemStatusChanged is the junction:
 * it reads an item's current status, drops what was already reported and calls OnFileAdded,
 * OnFileNotOpen or OnItemConverted. Repeated results are told apart by run counters that
 * NoteCoreItemStatus advances under m_runsMutex, so a new start has to be noted before its result
 * is read. Events with fillers keep one order: clear the event, register the fillers, then track
 * it with the direct properties.
 */
#include "Statistics/StatisticsHandler.h"

#include "Constants/ConversionErrorNames.h"
#include "Statistics/AfterConversionModeFiller.h"
#include "Statistics/CustomPresetSettingsFiller.h"
#include "Statistics/EffectsFiller.h"
#include "Statistics/InputInfoFiller.h"
#include "Statistics/PresetParamsFiller.h"
#include "Statistics/PropertyText.h"
#include "Statistics/StatisticsHandlerInternal.h"
#include "Statistics/StatisticsPrivacy.h"
#include "Statistics/UsedAccelerationFiller.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/MediaSourceInfo.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSource.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"

#include <QFileInfo>
#include <QString>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <cstdio>

namespace Zelmar {

using namespace StatisticsHandlerInternal;

namespace {

// Whether an item in the status has been opened and was ready before: it converts or exports,
// or has done so.
bool WasReadyBefore(int status)
{
    // The export states are tested as a range, so this relies on the order of the enumeration: a
    // status inserted between DataItemStatusExporting and DataItemStatusBurnAppMissing counts as
    // opened before, and one moved outside no longer does.
    return status == DataItemStatusConverting || status == DataItemStatusConverted || status == DataItemStatusFailed
        || (status >= DataItemStatusExporting && status <= DataItemStatusBurnAppMissing);
}

std::string Decimal(double value)
{
    // "%f" writes six decimals, so 25 becomes "25.000000". A value too long for the buffer is cut
    // off by snprintf, not written past its end.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

// Duration, size, bitrate, bitrate type and frame (or sample) rate of one file, under the given
// keys; nothing when the file cannot be probed.
void AppendFileInfoParameters(
    const ModelStreamInfo& stream, const ioPath& path, const std::vector<std::string>& keys, Properties& properties)
{
    // Writes by position, so keys must hold at least five names in the order duration, size,
    // bitrate, bitrate type, rate. Probing may throw at any step; what was stored before that
    // stays in properties.
    try {
        const boost::intrusive_ptr<ClientAPI::MediaSourceInfo> info = ClientAPI::MediaSourceInfo::Create(path);
        if (!info || info->GetStreamCount() == 0) {
            return;
        }
        // The stream id serves as an index only while it is in range. The caller passes the
        // source's stream for the output file too, so id 3 against an output with two streams
        // falls back to stream 0.
        const std::size_t index
            = stream.streamId >= 0 && static_cast<std::size_t>(stream.streamId) < info->GetStreamCount()
            ? static_cast<std::size_t>(stream.streamId)
            : 0;
        // The cast drops the fraction: a duration of 90500000 is recorded as 90.
        properties[keys[0]] = std::to_string(static_cast<std::uint64_t>(info->GetFileDuration() / 1000000));
        properties[keys[1]] = std::to_string(info->GetFileSize() / 1024);
        const boost::intrusive_ptr<const Conf::IFormatCodec> codec = info->GetStreamCodec(index);
        // A stream without a codec still gets both bitrate keys, with 0 and an empty mode.
        // Otherwise the division is whole-numbered: 128900 gives 128.
        properties[keys[2]] = std::to_string(codec ? static_cast<std::uint64_t>(codec->GetBitrate()) / 1000 : 0);
        properties[keys[3]] = codec ? codec->GetBitrateMode() : std::string();
        const Core::Property codecInfo = info->GetStreamCodecInfo(index);
        // The fifth key holds frames per second for video and the sample rate for audio. It stays
        // absent for another kind of stream or when the codec does not tell the rate.
        if (codecInfo.GetName() == Conf::IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO
            && codecInfo.ChildExists(Conf::IFormatCodecVideo::TAG_FPS)) {
            const Core::Property& fps = codecInfo.Child(Conf::IFormatCodecVideo::TAG_FPS);
            // The rate is kept as the ratio "num/den".
            const QString ratio = QString::fromStdString(Ostrel::PropertyText(fps));
            const double num = ratio.section(QLatin1Char('/'), 0, 0).toDouble();
            const double den
                = ratio.contains(QLatin1Char('/')) ? ratio.section(QLatin1Char('/'), 1, 1).toDouble() : 1.0;
            const double rate = den < 1 ? 0 : num / den;
            properties[keys[4]] = Decimal(rate);
        } else if (codecInfo.GetName() == Conf::IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO
            && codecInfo.ChildExists(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE)) {
            properties[keys[4]]
                = std::to_string(Ostrel::PropertyInteger(codecInfo.Child(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE)));
        }
    } catch (const std::exception& error) {
        LOG(ERROR) << "Error filling file info params: " << error.what();
    } catch (...) {
        // Exceptions not derived from std::exception end here, so a file that cannot be read costs
        // its own figures but not the event being built.
        LOG(ERROR) << "Error filling file info params: " << boost::current_exception_diagnostic_information();
    }
}

} // namespace

// The three flags are written whatever the kind, and at most one is YES: kind 2 gives NO, YES, NO,
// and a kind outside 1 to 3 gives three times NO.
void StatisticsHandler::AppendConversionKind(const TranscodingInfo& info, Properties& properties)
{
    properties["PREVIEW_CONVERSION"] = YesNo(info.conversionKind == 1);
    properties["CUT_NO_CONVERSION"] = YesNo(info.conversionKind == 2);
    properties["ROTATE_NO_CONVERSION"] = YesNo(info.conversionKind == 3);
}

void StatisticsHandler::OnConvertStarted(const TranscodingInfo& info)
{
    if (!m_tracker) {
        return;
    }
    const std::string event = "CONVERT_STARTED";
    // The same event name gets a new filler with each start, so it is cleared before registering.
    m_tracker->ClearEvent(event);
    m_tracker->RegisterFiller(
        event, std::make_shared<Tracking::Fillers::AfterConversionModeFiller>(m_afterConversionMode));
    Properties properties;
    // A conversion from the trim window leaves out the list's figures altogether instead of
    // sending them as zero or NO.
    if (info.origin == 1) {
        properties["CONVERT_FROM_TRIM"] = "YES";
    } else {
        properties["ITEM_COUNT"] = std::to_string(info.itemCount);
        properties["JOIN_MODE"] = YesNo(info.joinMode);
        properties["AUTOCONVERT_MODE"] = YesNo(info.autoConvertMode);
    }
    AppendConversionKind(info, properties);
    m_tracker->TrackEvent(event, properties);
}

// Everything comes from the info the caller filled in. No item is looked up, so the event goes out
// even if the items have left the list by then.
void StatisticsHandler::OnAllTranscodingFinished(const TranscodingInfo& info)
{
    if (!m_tracker) {
        return;
    }
    Properties properties {
        { "STOP", YesNo(info.stopped) },
        { "PAUSE", YesNo(info.paused) },
        { "SUCCESS", YesNo(info.success) },
        { "ADDED_COUNT", std::to_string(info.itemCount) },
        { "VALID_FILES_CHECKED", std::to_string(info.validCheckedCount) },
        { "AUTOCONVERT_MODE", YesNo(info.autoConvertMode) },
        { "JOIN_MODE", YesNo(info.joinMode) },
    };
    AppendConversionKind(info, properties);
    m_tracker->TrackEvent("ALL_TRANSCODING_FINISH", properties);
}

// The status is read from the item and not taken from the notification, so several notifications
// may find the same status. m_reportedStatuses and m_reportedRuns filter these repeats. Joined
// items and uids the source no longer knows are ignored.
void StatisticsHandler::OnItemStatusChanged(std::uint32_t uid, bool, bool isJoinedItem)
{
    if (!m_tracker || isJoinedItem) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(uid);
    if (!item) {
        return;
    }
    const int status = item->GetStatus();
    // The list reads the status when it gets to the news, so an item can be read first when it
    // is already converting (a start right after its analysis, or an automatic one): it was
    // added all the same.
    if (WasReadyBefore(status) && m_reportedStatuses[uid].insert(DataItemStatusReady).second) {
        // Ready has just been marked as reported, so an item first seen converting is added here,
        // and a later reading of it as ready is dropped as a repeat. The mark is set only for
        // statuses that WasReadyBefore accepts; setting it for a ready item would suppress its own
        // case in the switch.
        OnFileAdded(uid, false);
    }
    if (status == DataItemStatusConverted || status == DataItemStatusFailed) {
        // A result is news once for each conversion the core started of the item: a row
        // converted again is reported again, and its old result seen before the new start is not.
        const int run = ConversionRunOf(uid);
        // With run 1 reported, another notification that still finds run 1 is dropped; once the
        // core starts the item again the run is 2 and its result passes. A missing entry means
        // nothing was reported yet, which keeps a result with run 0 from being mistaken for a
        // repeat.
        const auto reported = m_reportedRuns.find(uid);
        if (reported != m_reportedRuns.end() && reported->second == run) {
            return;
        }
        m_reportedRuns[uid] = run;
    } else if (!m_reportedStatuses[uid].insert(status).second) {
        // Statuses other than results are reported once per item, so an item that returns to ready
        // after a conversion is not added a second time.
        return;
    }
    // Stands after the filters so that a repeated status does not send the event again. It is sent
    // for each new status or result that finds the two stream counts different.
    if (item->GetAudioStreams().size() != item->GetAudioStreamsInfo().size()) {
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_AUDIO_CHANGE", {});
    }
    // Only the uid is set here, and success in one case below. The failed case passes info on as
    // constructed and so relies on success starting as false.
    TranscodingInfo info;
    info.itemUid = uid;
    switch (status) {
    case DataItemStatusReady:
        OnFileAdded(uid, false);
        break;
    case DataItemStatusCopyProtected:
        OnFileAdded(uid, true);
        break;
    case DataItemStatusConverted:
        info.success = true;
        OnItemConverted(info);
        break;
    case DataItemStatusFailed:
        OnItemConverted(info);
        break;
    case DataItemStatusCannotOpen:
        OnFileNotOpen(uid, false);
        break;
    case DataItemStatusDamaged:
        // The conversion core gives damaged and encrypted sources one status; the error says which.
        OnFileNotOpen(uid, item->GetProcessingError().GetErrorCode() == Proc::COPY_PROTECTED_MEDIA);
        break;
    // Converting, exporting and the remaining statuses have no event of their own, though they
    // were entered in m_reportedStatuses above.
    default:
        break;
    }
}

void StatisticsHandler::NoteCoreItemStatus(std::uint32_t uid, int status)
{
    // The core's thread writes these maps while ConversionRunOf reads the run count from the hub's
    // thread.
    std::lock_guard<std::mutex> lock(m_runsMutex);
    // A uid seen for the first time gets 0 here, so its first start is counted only as long as
    // DataItemStatusConverting is not 0.
    int& last = m_lastCoreStatus[uid];
    // Only the step into converting counts, not each progress notice: converting, converting,
    // converted, converting makes two runs.
    if (status == DataItemStatusConverting && last != DataItemStatusConverting) {
        ++m_conversionRuns[uid];
    }
    last = status;
}

// Looks up with find, so asking about an unknown item gives 0 without creating an entry. The lock
// ends with the call, and tracker events are therefore sent without holding it.
int StatisticsHandler::ConversionRunOf(std::uint32_t uid) const
{
    std::lock_guard<std::mutex> lock(m_runsMutex);
    const auto found = m_conversionRuns.find(uid);
    return found == m_conversionRuns.end() ? 0 : found->second;
}

void StatisticsHandler::OnFileAdded(std::uint32_t uid, bool copyProtected)
{
    if (!m_tracker) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(uid);
    if (!item) {
        return;
    }
    const std::string event = "FILE_ADDED";
    m_tracker->ClearEvent(event);
    m_tracker->RegisterFiller(event, std::make_shared<Tracking::Fillers::InputInfoFiller>(item));
    const Proc::ItemMetadata metadata = item->GetSourceMetadata();
    // SIZE is divided as floating point and kept to two decimals, so 1536000 becomes "1.54". The
    // INPUT_SIZE of the conversion events uses 1024 as its divisor, and the two cannot be compared
    // directly.
    Properties properties {
        { "INPUT_AUDIO_TRACK_COUNT", std::to_string(item->GetAudioStreamsInfo().size()) },
        { "INPUT_VIDEO_TRACK_COUNT", std::to_string(item->GetVideoStreamsInfo().size()) },
        { "INPUT_SUBTITLE_TRACK_COUNT", std::to_string(item->GetSubtitleStreamsInfo().size()) },
        { "DURATION", std::to_string(metadata.duration / 1000000) },
        { "SIZE", QStringLiteral("%1").arg(metadata.fileSize / 1000000.0, 0, 'f', 2).toStdString() },
        { "FILE_EXTENSION", Ostrel::StatisticsFileExtension(*item) },
        { "COPY_PROTECTED_FILE", YesNo(copyProtected) },
        // The list never adds a subtitle file of its own accord.
        { "AUTO_ADDED_SUBTITLE", "NO" },
    };
    m_tracker->TrackEvent(event, properties);
}

void StatisticsHandler::OnFileNotOpen(std::uint32_t uid, bool drm)
{
    if (!m_tracker) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(uid);
    if (!item) {
        return;
    }
    const std::string event = "FILE_NOT_OPEN";
    m_tracker->ClearEvent(event);
    Properties properties;
    // A protected source gets a fixed code and no description; the item's processing error is read
    // only for the other files.
    if (drm) {
        properties["ERROR_CODE"] = "DRM_FILE";
    } else {
        const Proc::ProcessingError error = item->GetProcessingError();
        const std::string name = Ostrel::GetConversionErrorName(error.GetErrorCode());
        // An error code without a name falls back to BAD_FILE, so the event does not go out with
        // an empty ERROR_CODE.
        properties["ERROR_CODE"] = name.empty() ? std::string("BAD_FILE") : name;
        properties["ERROR_DESCRIPTION"] = Ostrel::StatisticsErrorDescription(error.GetErrorDescription());
    }
    properties["DVD_INPUT"] = YesNo(item->IsDVD());
    properties["FILE_EXTENSION"] = Ostrel::StatisticsFileExtension(*item);
    m_tracker->TrackEvent(event, properties);
}

// Success and failure are separate events with the same fillers, cleared separately. The error
// fields are added only to the failure. The item must still be in the source, because preset,
// effects and stream data are read from it now.
void StatisticsHandler::OnItemConverted(const TranscodingInfo& info)
{
    if (!m_tracker) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(info.itemUid);
    if (!item) {
        return;
    }
    namespace Fillers = Tracking::Fillers;
    const std::string event = info.success ? "CONVERTING_SUCCESS" : "CONVERTING_FAILED";
    m_tracker->ClearEvent(event);
    m_tracker->RegisterFiller(
        event, std::make_shared<Fillers::UsedAccelerationFiller>(static_cast<int>(item->GetTranscodingFeatures())));
    m_tracker->RegisterFiller(event, std::make_shared<Fillers::PresetParamsFiller>(item->GetPreset()));
    m_tracker->RegisterFiller(event, std::make_shared<Fillers::EffectsFiller>(item));
    m_tracker->RegisterFiller(event, std::make_shared<Fillers::InputInfoFiller>(item));
    Properties properties { { "BITRATE_TYPE", item->GetTrimmedPreset().GetBitrateMode() } };
    if (info.origin == 1) {
        properties["CONVERT_FROM_TRIM"] = "YES";
    }
    if (!info.success) {
        const Proc::ProcessingError error = item->GetProcessingError();
        properties["ERROR_CODE"] = Ostrel::GetConversionErrorName(error.GetErrorCode());
        properties["ERROR_DESCRIPTION"] = Ostrel::StatisticsErrorDescription(error.GetErrorDescription());
    }
    // Runs after a failure too, where it adds nothing if the output file does not exist.
    AppendConversionParameters(*item, properties);
    m_tracker->TrackEvent(event, properties);
}

void StatisticsHandler::AppendConversionParameters(const DataItem& item, Properties& properties) const
{
    const TrimmedPreset preset = item.GetTrimmedPreset();
    const std::vector<ModelStreamInfo> video = item.GetVideoStreamsInfo();
    const std::vector<ModelStreamInfo> audio = item.GetEnabledAudioStreamsInfo();
    const Core::Property videoEncoder = preset.GetVideoEncoderSettings();
    const Core::Property audioEncoder = preset.GetAudioEncoderSettings();
    const bool usableVideo = !video.empty() && videoEncoder.Count() > 0;
    const bool usableAudio = !audio.empty() && audioEncoder.Count() > 0;
    // A kind of stream is usable when the item has such a stream and the preset has encoder
    // settings for it. With neither, there is nothing to measure and no key is added.
    if (!usableVideo && !usableAudio) {
        return;
    }
    // Video is preferred over audio. The reference points into the local vectors, so they must
    // live until both files are probed; the check above guarantees that the chosen one is not
    // empty.
    const ModelStreamInfo& reference = usableVideo ? video.front() : audio.front();
    const ioPath source = item.GetSourcePath();
    const ioPath destination = item.GetDestinationPath();
    // Both files are required: if one is missing, the figures of the other and OUTPUT_QUALITY are
    // left out as well.
    if (!QFileInfo::exists(QString::fromStdString(source.ToUtf8()))
        || !QFileInfo::exists(QString::fromStdString(destination.ToUtf8()))) {
        return;
    }
    Properties fileInfo;
    // The names are matched to the figures by position, so input and output lists must keep the
    // same order.
    AppendFileInfoParameters(reference, source,
        { "INPUT_DURATION", "INPUT_SIZE", "INPUT_BITRATE", "INPUT_BITRATE_TYPE", "INPUT_FRAME_RATE" }, fileInfo);
    AppendFileInfoParameters(reference, destination,
        { "OUTPUT_DURATION", "OUTPUT_SIZE", "OUTPUT_BITRATE", "OUTPUT_BITRATE_TYPE", "OUTPUT_FRAME_RATE" }, fileInfo);
    for (auto& entry : fileInfo) {
        properties[entry.first] = entry.second;
    }
    // Quality is read from the encoder of the stream kind chosen above. A VBR preset without a
    // quality setting leaves the key out, while any other bitrate mode writes NONE.
    if (preset.GetBitrateMode() == "VBR") {
        const Core::Property& encoder = usableVideo ? videoEncoder : audioEncoder;
        if (encoder.ChildExists(Conf::IFormatCodec::TAG_QUALITY)) {
            properties["OUTPUT_QUALITY"]
                = std::to_string(Ostrel::PropertyInteger(encoder.Child(Conf::IFormatCodec::TAG_QUALITY)));
        }
    } else {
        properties["OUTPUT_QUALITY"] = "NONE";
    }
}

void StatisticsHandler::OnPresetChanged(std::uint32_t uid)
{
    if (!m_tracker) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(uid);
    const Conf::IPresetPtr preset = item ? item->GetPreset() : nullptr;
    // Covers an unknown item as well as one without a preset. The key is tested for presence only,
    // so its value plays no part.
    if (!preset || !preset->HasKey(Conf::IPreset::KEY_USER_PRESET)) {
        return;
    }
    // Without a storage the filler gets a null stored preset beside the item's own.
    const Conf::IPresetPtr stored = m_presetStorage ? m_presetStorage->GetPreset(preset->GetId()) : nullptr;
    const std::string event = "PRESET_CHANGE";
    m_tracker->ClearEvent(event);
    m_tracker->RegisterFiller(event, std::make_shared<Tracking::Fillers::CustomPresetSettingsFiller>(preset, stored));
    m_tracker->TrackEvent(event, {});
}

void StatisticsHandler::OnExported(
    const std::string& moduleName, bool success, const std::map<std::string, std::string>& moduleParameters)
{
    if (!m_tracker) {
        return;
    }
    Properties properties { { moduleName, success ? "SUCCESS" : "ERROR" } };
    // The module's own result wins over a parameter of the same name.
    for (const auto& parameter : moduleParameters) {
        // insert keeps what is already there, so if two parameters end up with the same name, the
        // first in the map's key order stays.
        properties.insert(Ostrel::StatisticsExportParameter(parameter.first, parameter.second));
    }
    m_tracker->TrackEvent("EXPORT", properties);
}

} // namespace Zelmar
