/*
 * Holds the state of one conversion input behind a single mutex and hands out copies of it.
 * Analysis fills the stream lists, builds matching edit streams and sets the initial stream
 * choice; presets, stream choice, cuts and subtitles are then changed on top of that, and the
 * bitrate and duration estimates read the result. The mutex is not recursive, so code that holds
 * it uses the fields directly and calls no locking accessor of the same item. Processing settings
 * live in a separate model object, fetched under the lock but used after its release, except while
 * cloning and while storing an analysis.
 */
#include "media/OstrelCore/DataItem.h"

#include "base/Exception/Exception.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/OstrelCore/DvdReader.h"
#include "media/OstrelCore/MediaProber.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/OstrelCore/Transcoder/StreamCopyCheck.h"
#include "media/OstrelCore/ViewStreamsBuilder.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "media/ProcessingSettings/SettingsSubtitleMixer.h"

#include <algorithm>

namespace Zelmar {

namespace {

// Uids of items made outside the list count down from the top, so they never meet the list's.
std::atomic<std::uint32_t> g_standaloneUid { 0xFFFFFFF0u };

// Gives one edit stream per info in the same order, so an index into one list also fits the other;
// no infos give an empty list.
std::vector<Proc::SettingsEditStreamPtr> MakeEditStreams(int kind, const std::vector<ModelStreamInfo>& infos)
{
    std::vector<Proc::SettingsEditStreamPtr> streams;
    for (const ModelStreamInfo& info : infos) {
        streams.push_back(Proc::SettingsEditStream::Create(kind, info.streamId));
    }
    return streams;
}

} // namespace

// fetch_sub returns the value before the subtraction, so the first caller gets 0xFFFFFFF0 and the
// next 0xFFFFFFEF. Being one atomic step, it cannot give the same uid to two threads.
std::uint32_t DataItem::NextStandaloneUid()
{
    return g_standaloneUid.fetch_sub(1);
}

DataItem::DataItem(const ioPath& source, Conf::IPresetPtr preset)
    : DataItem(NextStandaloneUid(), source, std::move(preset))
{
}

// The trimmed preset is built from m_preset, not from the parameter, which has been moved from by
// then. This relies on m_preset being declared before m_trimmedPreset, since members are
// initialised in declaration order.
DataItem::DataItem(std::uint32_t uid, const ioPath& source, Conf::IPresetPtr preset)
    : m_uid(uid)
    , m_source(source)
    , m_title(source.stem().ToUtf8())
    , m_preset(std::move(preset))
    , m_trimmedPreset(m_preset)
    , m_modelItem(Proc::ModelItemWithStreams::Create())
    , m_subtitles(std::make_unique<SubtitlesManager>())
{
    if (source.empty()) {
        ZELMAR_THROW(Core::IOException("A media item needs a source path"));
    }
}

DataItem::~DataItem() = default;

// The lock is held for the whole copy, so the clone shows the item at one moment. The constructor
// only sets uid, source, title and preset; every other field is carried over by hand below, so a
// field added to the class has to be added here as well. The copy's own mutex need not be taken,
// as no other thread can reach the copy yet.
std::shared_ptr<DataItem> DataItem::Clone(bool /*deep*/) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::shared_ptr<DataItem> copy(new DataItem(m_uid, m_source, m_preset));
    copy->m_title = m_title;
    copy->m_dvdTitle = m_dvdTitle;
    copy->m_destination = m_destination;
    copy->m_destinationSuffix = m_destinationSuffix;
    copy->m_status = m_status;
    copy->m_progress = m_progress;
    copy->m_error = m_error;
    copy->m_trimmedPreset = m_trimmedPreset;
    copy->m_metadata = m_metadata;
    copy->m_preview = m_preview;
    copy->m_isImage = m_isImage;
    copy->m_video = m_video;
    copy->m_audio = m_audio;
    copy->m_subtitle = m_subtitle;
    copy->m_enabledStreams = m_enabledStreams;
    copy->m_predictedSize = m_predictedSize;
    copy->m_checked = m_checked;
    copy->m_autoConvert = m_autoConvert;
    copy->m_features = m_features;
    copy->m_lowVolume = m_lowVolume;
    // The model is held by a shared pointer, so copying the pointer would make edits of the clone
    // show up in this item; it needs a clone of its own.
    copy->m_modelItem = m_modelItem->Clone();
    copy->m_cutIntervals = m_cutIntervals;
    copy->m_subtitles = std::make_unique<SubtitlesManager>(*m_subtitles);
    return copy;
}

// Probing reads the source and can take long, so it runs without the lock; only SetAnalysisResult
// takes it. A DVD title is told from a file by its title number, so SetDVDTitle has to come first
// for a DVD item.
void DataItem::ExtractStreamsInfo()
{
    AnalysisResult result;
    if (IsDVD()) {
        result = DvdReader(GetSourcePath()).ProbeTitle(GetDVDTitle(), {});
    } else {
        result = MediaProber::ProbeFile(GetSourcePath(), {});
    }
    // The result is stored before the status is checked, so after the exception below the item
    // still carries the status and error of the failed probe.
    SetAnalysisResult(result);
    if (result.status != DataItemStatusReady) {
        ZELMAR_THROW(Core::IOException(
            "Cannot analyse " + GetSourcePath().ToUtf8() + ": " + result.error.GetErrorDescription()));
    }
}

std::string DataItem::GetTitle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_title;
}

ioPath DataItem::GetSourcePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source;
}

// Takes the lock through GetDVDTitle, so it must not be called by code that already holds m_mutex.
bool DataItem::IsDVD() const
{
    return GetDVDTitle() > 0;
}

int DataItem::GetDVDTitle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dvdTitle;
}

// A number above 0 is what turns the item into a DVD one. The given name replaces the title that
// the constructor took from the file name.
void DataItem::SetDVDTitle(int title, const std::string& titleName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dvdTitle = title;
    m_title = titleName;
}

ioPath DataItem::GetDestinationPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_destination;
}

void DataItem::SetDestinationPath(const ioPath& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_destination = path;
}

// Path and suffix change under one lock, so no reader can meet a new path with an old suffix
// between two separate calls. SetDestinationPath, by contrast, leaves the suffix as it was.
void DataItem::SetDestination(const ioPath& path, const std::string& suffix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_destination = path;
    m_destinationSuffix = suffix;
}

std::string DataItem::GetDestinationSuffix() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_destinationSuffix;
}

DataItemStatus DataItem::GetStatus() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status;
}

void DataItem::SetStatus(DataItemStatus status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status = status;
}

int DataItem::GetProgressPercent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

// Values outside the range are pulled to its nearest end: 130 is stored as 100 and -5 as 0.
void DataItem::SetProgressPercent(int percent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_progress = std::clamp(percent, 0, 100);
}

Proc::ProcessingError DataItem::GetProcessingError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

// Stores the error alone; the status stays as it is and has to be set separately.
void DataItem::SetProcessingError(const Proc::ProcessingError& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_error = error;
}

// Besides a fitting status the item needs at least one video or audio stream, so a source with
// subtitles alone is refused. Whether any of those streams is enabled is not looked at here.
bool DataItem::IsValidForTranscoding() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (m_status) {
    case DataItemStatusReady:
    case DataItemStatusConverted:
    case DataItemStatusFailed:
    case DataItemStatusExportFailed:
    case DataItemStatusExportAppMissing:
    case DataItemStatusUploadAppMissing:
    case DataItemStatusBurnAppMissing:
        return !m_video.empty() || !m_audio.empty();
    default:
        return false;
    }
}

Conf::IPresetPtr DataItem::GetPreset() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_preset;
}

// Rebuilding the trimmed preset discards whatever SetTrimmedPreset had stored for this item. The
// predicted size belonged to the old preset, so it is dropped too.
void DataItem::UpdatePreset(const Conf::IPresetPtr& preset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_preset = preset;
    m_trimmedPreset = TrimmedPreset(preset);
    m_predictedSize.reset();
}

TrimmedPreset DataItem::GetTrimmedPreset() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_trimmedPreset;
}

void DataItem::SetTrimmedPreset(const TrimmedPreset& preset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_trimmedPreset = preset;
    m_predictedSize.reset();
}

Proc::ItemMetadata DataItem::GetSourceMetadata() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_metadata;
}

// Only the pointer is copied, not the picture. The counted reference keeps the picture alive for
// the caller even if a new analysis replaces it, and const keeps callers from altering the shared
// data.
boost::intrusive_ptr<const Proc::DataVideoFF> DataItem::GetPreview() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_preview;
}

bool DataItem::IsImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_isImage;
}

std::vector<ModelStreamInfo> DataItem::GetVideoStreamsInfo() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_video;
}

std::vector<ModelStreamInfo> DataItem::GetAudioStreamsInfo() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_audio;
}

std::vector<ModelStreamInfo> DataItem::GetSubtitleStreamsInfo() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_subtitle;
}

// The result follows the order of the source's audio streams, not the order in which they were
// enabled.
std::vector<ModelStreamInfo> DataItem::GetEnabledAudioStreamsInfo() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<ModelStreamInfo> enabled;
    std::copy_if(m_audio.begin(), m_audio.end(), std::back_inserter(enabled),
        [&](const ModelStreamInfo& info) { return m_enabledStreams.count(info.streamId) != 0; });
    return enabled;
}

bool DataItem::GetStreamEnabled(int streamId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_enabledStreams.count(streamId) != 0;
}

void DataItem::EnableStream(int streamId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto known = [&](const std::vector<ModelStreamInfo>& infos) {
        return std::any_of(
            infos.begin(), infos.end(), [&](const ModelStreamInfo& info) { return info.streamId == streamId; });
    };
    // An id that belongs to no stream would otherwise stay in the set, where it would make two
    // items with the same real choice compare as different.
    if (known(m_video) || known(m_audio) || known(m_subtitle)) {
        m_enabledStreams.insert(streamId);
        m_predictedSize.reset();
    }
}

// An id that is not enabled is no error: erasing it does nothing, though the predicted size is
// dropped all the same.
void DataItem::DisableStream(int streamId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabledStreams.erase(streamId);
    m_predictedSize.reset();
}

void DataItem::DisableAllAudioStreams()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const ModelStreamInfo& info : m_audio) {
        m_enabledStreams.erase(info.streamId);
    }
    m_predictedSize.reset();
}

// Gives a list position, not a stream id: with audio ids 1, 2 and 3 of which 2 and 3 are enabled,
// the result is 1.
int DataItem::GetSelectedAudioStream() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t index = 0; index < m_audio.size(); ++index) {
        if (m_enabledStreams.count(m_audio[index].streamId)) {
            return int(index);
        }
    }
    return -1;
}

// The list is new but its elements are the model's own objects, so changing one changes this
// item's settings.
std::vector<Proc::SettingsEditStreamPtr> DataItem::GetVideoStreams() const
{
    return GetModelItemWithStreams()->GetStreams(Proc::SettingsEditStream::KIND_VIDEO);
}

std::vector<Proc::SettingsEditStreamPtr> DataItem::GetAudioStreams() const
{
    return GetModelItemWithStreams()->GetStreams(Proc::SettingsEditStream::KIND_AUDIO);
}

Proc::ModelItemWithStreamsPtr DataItem::GetModelItemWithStreams() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_modelItem;
}

// No lock is held here, because the builder receives the item itself and any accessor it called
// would otherwise block on the same mutex.
Proc::ViewStreams DataItem::GetViewStreams(Proc::PlayMode mode, const std::set<std::string>& visibleEffectIds) const
{
    return OstrelCore::ViewStreamsBuilder::Build(*this, mode, visibleEffectIds);
}

void DataItem::UpdateSubtitlesSettings()
{
    // Fetched before the block below, as this call takes the lock itself.
    std::vector<Proc::SettingsEditStreamPtr> video = GetVideoStreams();
    std::size_t checked = 0;
    int streamId = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        checked = m_subtitles->GetCurrentIndexChecked();
        // The checked index counts from 1, with 0 for no choice: 2 stands for m_subtitle[1]. With
        // 0 or an index past the source's own streams, streamId stays -1 and the mixer is removed
        // further down.
        if (checked > 0 && checked <= m_subtitle.size()) {
            streamId = m_subtitle[checked - 1].streamId;
        }
    }
    if (video.empty()) {
        return;
    }
    if (streamId < 0) {
        video.front()->RemoveSettings(Proc::SettingsSubtitleMixer::CLASS_ID, std::string());
        return;
    }
    // Choosing another stream keeps how the subtitles were made to look; the encoding and the
    // shift were a burnt-in file's own.
    auto mixer = std::make_shared<Proc::SettingsSubtitleMixer>();
    // The settings are copied into a new mixer instead of being edited in place, so anyone still
    // holding the old object sees it unchanged.
    if (const auto held = std::dynamic_pointer_cast<Proc::SettingsSubtitleMixer>(
            video.front()->GetSettings(Proc::SettingsSubtitleMixer::CLASS_ID, std::string()))) {
        *mixer = *held;
        mixer->SetFilePath(std::string());
        mixer->SetEncoding(std::string());
        mixer->SetShiftUs(0);
    }
    mixer->SetStreamIndex(streamId);
    video.front()->SetSettings(mixer, std::string());
}

avTime DataItem::GetDestinationDuration(bool /*exact*/) const
{
    const avTime source = GetSourceMetadata().duration;
    const auto cut = std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
        GetModelItemWithStreams()->GetSettings(Proc::SettingsFilterCutController::CLASS_ID));
    // Without an active cut filter the output is as long as the source. An unknown length, zero or
    // negative, is passed on as it is, since nothing can be subtracted from it.
    if (!cut || !cut->IsEnabled() || source <= 0) {
        return source;
    }
    return cut->GetResultDuration(source);
}

ClientAPI::BitrateRange DataItem::GetOutputBitrate() const
{
    return GetOutputBitrate(GetTrimmedPreset(), false);
}

// A stream is counted at the constant rate its encoder settings name; where they name none (an
// automatic or variable rate, or a copied stream) at the rate of the source stream it comes from.
ClientAPI::BitrateRange DataItem::GetOutputBitrate(const TrimmedPreset& preset, bool mainStreamOnly) const
{
    // Gives 0 when the codec settings name no rate or a mode other than constant; add() then falls
    // back on the source stream. A rate without any mode entry is taken as constant.
    const auto presetRate = [](const Core::Property& codec) -> std::int64_t {
        if (!codec.ChildExists(Conf::IFormatCodec::TAG_BITRATE)) {
            return 0;
        }
        if (codec.ChildExists(Conf::IFormatCodec::TAG_BITRATE_MODE)
            && codec.Child(Conf::IFormatCodec::TAG_BITRATE_MODE).GetString()
                != Conf::IFormatCodec::TAG_BITRATE_MODE_CBR) {
            return 0;
        }
        return codec.Child(Conf::IFormatCodec::TAG_BITRATE).GetInt64();
    };
    const std::int64_t videoRate = presetRate(preset.GetVideoEncoderSettings());
    const std::int64_t audioRate = presetRate(preset.GetAudioEncoderSettings());
    const bool presetKnown = preset.GetPreset() != nullptr;

    std::lock_guard<std::mutex> lock(m_mutex);
    std::int64_t total = 0;
    bool counted = false;
    // With a constant video rate of 4000000 and two enabled audio streams that take their source
    // rates, 192000 and 128000, the total becomes 4320000; for the main stream alone it is
    // 4000000. The counted flag records whether any rate was known at all.
    const auto add = [&](const ModelStreamInfo& info, std::int64_t rate) {
        total += rate > 0 ? rate : info.bitrate;
        counted = counted || rate > 0 || info.bitrate > 0;
    };
    // Without a preset nothing says which kinds of stream the output holds, so both are counted.
    const bool writesVideo = !presetKnown || preset.videoStreams.Count() > 0;
    const bool writesAudio = !presetKnown || preset.audioStreams.Count() > 0;
    bool mainTaken = false;
    if (writesVideo) {
        for (const ModelStreamInfo& info : m_video) {
            if (m_enabledStreams.count(info.streamId) && !mainTaken) {
                add(info, videoRate);
                mainTaken = mainStreamOnly;
            }
        }
    }
    // With mainStreamOnly, an enabled video stream has already set mainTaken, so audio is reached
    // only when no video was counted.
    if (writesAudio && !mainTaken) {
        for (const ModelStreamInfo& info : m_audio) {
            if (m_enabledStreams.count(info.streamId) && !mainTaken) {
                add(info, audioRate);
                mainTaken = mainStreamOnly;
            }
        }
    }
    // When no stream gave a rate, the bitrate of the whole source stands in. It would be wrong for
    // a single stream, so with mainStreamOnly the result stays 0. Both ends of the range are the
    // same value.
    if (!counted && !mainStreamOnly) {
        total = m_metadata.bitrate;
    }
    return ClientAPI::BitrateRange { total, total };
}

// The prediction holds only for the present choices: changing the preset, the enabled streams or
// the cut segments clears it, and GetOutputSizePredicted then returns an empty optional until it
// is set again.
void DataItem::SetOutputSizePredicted(std::uint64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_predictedSize = bytes;
}

boost::optional<std::uint64_t> DataItem::GetOutputSizePredicted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_predictedSize;
}

EffectsAvailabilitySettings DataItem::GetEffectsAvailabilitySettings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EffectsAvailabilitySettings settings;
    settings.hasVideo = !m_video.empty();
    settings.hasAudio = !m_audio.empty();
    // An item without a preset counts as having no picture preset, and formats for animated images
    // are left out as well.
    settings.picturePreset
        = m_preset && OstrelCore::IsImageFormat(m_preset->GetContainer(), Conf::ExcludeAnimatedImages);
    settings.isImage = m_isImage;
    return settings;
}

bool DataItem::IsChecked() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_checked;
}

void DataItem::SetChecked(bool checked)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_checked = checked;
}

bool DataItem::GetAutoConvertFlag() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_autoConvert;
}

void DataItem::SetAutoConvertFlag(bool autoConvert)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_autoConvert = autoConvert;
}

TranscodingFeatures DataItem::GetTranscodingFeatures() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_features;
}

void DataItem::SetTranscodingFeatures(TranscodingFeatures features)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_features = features;
}

bool DataItem::IsLowVolume() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lowVolume;
}

void DataItem::SetLowVolume(bool lowVolume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lowVolume = lowVolume;
}

// Each item's lock is taken in turn and never both together, so two threads applying settings in
// opposite directions cannot deadlock. The stream ids are taken over without checking them against
// this item's streams, so both items should have the same source. Title, preset, destination and
// status stay this item's own.
void DataItem::ApplySettingsFromItem(const DataItem& other)
{
    if (&other == this) {
        return;
    }
    const Proc::ModelItemWithStreamsPtr theirs = other.GetModelItemWithStreams();
    std::set<int> enabled;
    SubtitlesManager subtitles;
    std::vector<Ostrel::Entities::CutInterval> intervals;
    {
        std::lock_guard<std::mutex> lock(other.m_mutex);
        enabled = other.m_enabledStreams;
        subtitles = *other.m_subtitles;
        intervals = other.m_cutIntervals;
    }
    // Done before taking the lock, because GetModelItemWithStreams locks the mutex itself.
    GetModelItemWithStreams()->ApplySettingsFrom(*theirs);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabledStreams = enabled;
    m_cutIntervals = intervals;
    *m_subtitles = subtitles;
    m_predictedSize.reset();
}

// Copies the choices out under one lock at a time, for the same reason as ApplySettingsFromItem,
// and compares the processing models only if the choices agree. Uid, source, preset, destination
// and status do not count.
bool DataItem::operator==(const DataItem& other) const
{
    if (&other == this) {
        return true;
    }
    std::set<int> mineEnabled;
    std::set<int> theirsEnabled;
    std::size_t mineSubtitle = 0;
    std::size_t theirsSubtitle = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        mineEnabled = m_enabledStreams;
        mineSubtitle = m_subtitles->GetCurrentIndexChecked();
    }
    {
        std::lock_guard<std::mutex> lock(other.m_mutex);
        theirsEnabled = other.m_enabledStreams;
        theirsSubtitle = other.m_subtitles->GetCurrentIndexChecked();
    }
    return mineEnabled == theirsEnabled && mineSubtitle == theirsSubtitle
        && GetModelItemWithStreams()->IsEqual(*other.GetModelItemWithStreams());
}

// Everything changes under one lock, so a thread that reads the new status also finds the streams
// that go with it. The earlier stream choice is discarded: a source with video ids 0 and 5, audio
// ids 1 and 2 and subtitle id 3 starts with 0, 1 and 2 enabled.
void DataItem::SetAnalysisResult(const AnalysisResult& result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status = result.status;
    m_error = result.error;
    m_metadata = result.metadata;
    m_video = result.video;
    m_audio = result.audio;
    m_subtitle = result.subtitle;
    m_preview = result.preview;
    m_isImage = result.isImage;
    m_enabledStreams.clear();
    if (!m_video.empty()) {
        m_enabledStreams.insert(m_video.front().streamId);
    }
    // Every audio track goes into the output until the user chooses; an output format that holds
    // fewer takes the first ones. Subtitle streams stay out until chosen.
    for (const ModelStreamInfo& info : m_audio) {
        m_enabledStreams.insert(info.streamId);
    }
    m_subtitles->SetStreamCount(m_subtitle.size());
    // Uses m_modelItem directly, since the accessor would wait for the lock that is held here.
    m_modelItem->SetStreams(
        Proc::SettingsEditStream::KIND_VIDEO, MakeEditStreams(Proc::SettingsEditStream::KIND_VIDEO, m_video));
    m_modelItem->SetStreams(
        Proc::SettingsEditStream::KIND_AUDIO, MakeEditStreams(Proc::SettingsEditStream::KIND_AUDIO, m_audio));
}

} // namespace Zelmar

namespace Zelmar {

// Built on a clone, so later changes to this item do not reach the returned object. Each call pays
// for a full clone.
Proc::ModelItemPtr DataItem::GetModelItem() const
{
    return Proc::ModelItem::Create(Clone(true));
}

// An item without a preset has no output to copy into, so the answer is false.
bool DataItem::IsLosslessSupported() const
{
    const Conf::IPresetPtr preset = GetPreset();
    return preset && OstrelCore::StreamCopyCheck::CanCopyInto(*this, *preset);
}

// Turns the segment list into a cut filter and keeps the list as given, because the filter holds
// only the deleted parts. With 0 to 5 s kept, 5 to 8 s deleted and 8 to 20 s kept, the filter gets
// the single interval 5000000 to 8000000, while GetCutIntervals still returns all three segments.
void DataItem::SetCutIntervals(const std::vector<Ostrel::Entities::CutInterval>& intervals)
{
    auto cut = std::make_shared<Proc::SettingsFilterCutController>();
    for (const Ostrel::Entities::CutInterval& interval : intervals) {
        // A segment with an unset end has no usable time, and one of zero length removes nothing,
        // so neither reaches the filter.
        if (interval.deleted && interval.IsValid() && !interval.IsEmpty()) {
            cut->AddInterval(interval.start, interval.end, 0, true);
        }
    }
    const Proc::ModelItemWithStreamsPtr model = GetModelItemWithStreams();
    if (cut->IsEnabled()) {
        model->SetSettings(cut);
    } else {
        // Removing the settings matters when an earlier list had deleted parts; otherwise the old
        // filter would go on cutting.
        model->RemoveSettings(Proc::SettingsFilterCutController::CLASS_ID);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cutIntervals = intervals;
    m_predictedSize.reset();
}

// Clears both the filter and the list; with only the list cleared, the conversion would still
// leave out the old segments.
void DataItem::ResetCutIntervals()
{
    GetModelItemWithStreams()->RemoveSettings(Proc::SettingsFilterCutController::CLASS_ID);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cutIntervals.clear();
    m_predictedSize.reset();
}

std::vector<Ostrel::Entities::CutInterval> DataItem::GetCutIntervals() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cutIntervals;
}

} // namespace Zelmar
