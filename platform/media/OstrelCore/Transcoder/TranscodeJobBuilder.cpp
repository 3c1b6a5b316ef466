#include "media/OstrelCore/Transcoder/TranscodeJobBuilder.h"

#include "media/Engine/EngineFailure.h"
#include "media/Engine/SubtitleFileSource.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatHelpers/CreateDataHelper.h"
#include "media/OstrelCore/DvdReader.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/OstrelCore/Transcoder/StreamCopyCheck.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "media/ProcessingSettings/SettingsSubtitleSoft.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <glog/logging.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace Zelmar {
namespace OstrelCore {

namespace {

using Proc::EngineFailure;

// The encoder libavcodec prefers for a codec named as a decoder is ("h264", "aac").
std::string DefaultEncoderFor(const std::string& codecId)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codecId.c_str());
    const AVCodec* encoder = descriptor ? avcodec_find_encoder(descriptor->id) : nullptr;
    if (!encoder) {
        throw EngineFailure(Proc::ENCODER_NOT_EXISTS, "No encoder writes " + codecId, codecId);
    }
    return encoder->name;
}

bool IsTextSubtitle(const std::string& codecId)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codecId.c_str());
    return descriptor && (descriptor->props & AV_CODEC_PROP_TEXT_SUB);
}

bool MuxerTakes(const std::string& muxer, const std::string& codecId)
{
    const AVOutputFormat* format = av_guess_format(muxer.c_str(), nullptr, nullptr);
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codecId.c_str());
    return format && descriptor && avformat_query_codec(format, descriptor->id, FF_COMPLIANCE_NORMAL) == 1;
}

// The encoder of a text subtitle codec the muxer holds, for a text stream of the codec; empty when
// it holds none. MP4 names no subtitle codec of its own, yet holds MPEG-4 timed text.
std::string SubtitleEncoderOf(const std::string& muxer, const std::string& codecId)
{
    const AVOutputFormat* format = av_guess_format(muxer.c_str(), nullptr, nullptr);
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codecId.c_str());
    const AVCodec* encoder
        = Proc::SubtitleFileSource::EncoderFor(format, descriptor ? descriptor->id : AV_CODEC_ID_NONE);
    return encoder ? encoder->name : std::string();
}

// How many audio tracks the output container holds, 0 for any number.
std::size_t ReadAudioTrackLimit(const PresetEncoding& preset)
{
    std::int64_t limit = 0;
    try {
        const auto helper = Conf::CreateDataHelper(Conf::IPreset::KEY_FORMAT, preset.container);
        const Core::Property& properties = helper->GetProperties();
        const std::string path
            = Conf::IFormatFile::TAG_LIMITS + Core::Property::SEPARATOR + Conf::IFormatFile::TAG_LIMITS_AUDIO;
        if (properties.ChildExistsByPath(path)) {
            limit = properties.ChildByPath(path).GetInt64();
        }
    } catch (const std::exception&) {
        // A container the format data does not know: libav's muxer is the judge then.
    }
    const AVOutputFormat* format = av_guess_format(preset.muxer.c_str(), nullptr, nullptr);
    if (limit <= 0 && format
        && (std::strcmp(format->name, "mp3") == 0 || std::strcmp(format->name, "adts") == 0
            || std::strcmp(format->name, "wav") == 0 || std::strcmp(format->name, "flac") == 0)) {
        // Muxers of a single stream of sound.
        limit = 1;
    }
    return limit > 0 ? std::size_t(limit) : 0;
}

// The same, kept per container and muxer: both answers are fixed for the process, and the list
// asks for them on every reckoning of a row's output size, a thousand times while a folder of
// files is analysed (the muxer look-up alone walks every muxer libavformat has).
std::size_t AudioTrackLimit(const PresetEncoding& preset)
{
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::size_t> known;
    std::pair<std::string, std::string> key(preset.container, preset.muxer);
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = known.find(key);
        if (found != known.end()) {
            return found->second;
        }
    }
    const std::size_t limit = ReadAudioTrackLimit(preset);
    std::lock_guard<std::mutex> lock(mutex);
    known.emplace(std::move(key), limit);
    return limit;
}

const ModelStreamInfo* ChosenVideo(const DataItem& item, const std::vector<ModelStreamInfo>& video)
{
    for (const ModelStreamInfo& info : video) {
        if (!info.attachedPicture && item.GetStreamEnabled(info.streamId)) {
            return &info;
        }
    }
    return nullptr;
}

bool SamePath(const ioPath& a, const ioPath& b)
{
    if (a.empty() || b.empty()) {
        return false;
    }
    try {
        return a.absolute().lexically_normal().string() == b.absolute().lexically_normal().string();
    } catch (const std::exception&) {
        return a.string() == b.string();
    }
}

// The subtitle files the user attached to the item, each a stream of its own in an output that
// can hold text subtitles. Elsewhere they are left out, which the log tells.
std::vector<Proc::SubtitleFile> SubtitleFilesOf(const DataItem& item, const PresetEncoding& preset)
{
    std::vector<Proc::SubtitleFile> files;
    const auto soft = std::dynamic_pointer_cast<Proc::SettingsSubtitleSoft>(
        item.GetModelItemWithStreams()->GetSettings(Proc::SettingsSubtitleSoft::CLASS_ID));
    if (!soft || soft->GetTracks().empty()) {
        return files;
    }
    const AVOutputFormat* format = av_guess_format(preset.muxer.c_str(), nullptr, nullptr);
    if (!preset.hasVideo || preset.still || !Proc::SubtitleFileSource::EncoderFor(format, AV_CODEC_ID_SUBRIP)) {
        LOG(WARNING) << "The output format " << preset.muxer << " holds no text subtitles: " << soft->GetTracks().size()
                     << " subtitle file(s) of " << item.GetTitle() << " left out";
        return files;
    }
    for (const Proc::SettingsSubtitleSoft::Track& track : soft->GetTracks()) {
        files.push_back(Proc::SubtitleFile {
            ioPath::FromUtf8(track.filePath), track.language, track.title, track.encoding, track.shiftUs });
    }
    return files;
}

struct SourcePlan {
    Proc::JobInput input;
    const ModelStreamInfo* video = nullptr;
    std::vector<ModelStreamInfo> audio;
    avTime durationUs = 0;
};

} // namespace

TranscodeJobBuilder::Built TranscodeJobBuilder::Build(
    const std::vector<DataItemPtr>& sources, const DataItem& target, const Options& options)
{
    if (sources.empty()) {
        throw EngineFailure(Proc::NOT_ENOUGH_FILES_FOR_JOIN, "Nothing to convert");
    }
    const Conf::IPresetPtr presetPtr = target.GetPreset();
    if (!presetPtr) {
        throw EngineFailure(Proc::DATAHELPER_UNAVAILABLE, "The item has no output preset");
    }
    PresetEncoding preset = PresetEncoding::Read(*presetPtr, target.GetTrimmedPreset());
    if (options.keepStreams) {
        // A copy keeps the source's picture: the preset's frame size is not asked of it.
        preset.resize = PresetEncoding::Resize::Original;
    }
    const ioPath destination = target.GetDestinationPath();
    if (destination.empty()) {
        throw EngineFailure(Proc::INCORRECT_FILE_PATH, "The item has no output path");
    }

    Built built;
    Proc::TranscodeJob& job = built.job;
    job.muxer = preset.muxer;
    job.outputPaths = { destination };
    job.overwrite = options.overwrite;

    // Streams of every source, and their cut ranges.
    std::vector<SourcePlan> plans;
    std::vector<std::vector<ModelStreamInfo>> videoInfos;
    for (const DataItemPtr& source : sources) {
        if (SamePath(source->GetSourcePath(), destination)) {
            // The source itself is never replaced: the output gets a free name beside it.
            job.overwrite = false;
        }
        videoInfos.push_back(source->GetVideoStreamsInfo());
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        const DataItem& source = *sources[i];
        SourcePlan plan;
        plan.input = TranscodeJobBuilder::InputOf(source);
        if (preset.hasVideo) {
            plan.video = ChosenVideo(source, videoInfos[i]);
            plan.input.videoStream = plan.video ? plan.video->streamId : -1;
        }
        if (preset.hasAudio && !preset.still) {
            plan.audio = AudioTracksOf(source, preset);
            const std::size_t enabled = source.GetEnabledAudioStreamsInfo().size();
            if (plan.audio.size() < enabled) {
                LOG(INFO) << "The output format " << preset.container << " holds " << plan.audio.size()
                          << " audio track(s): " << enabled - plan.audio.size() << " of " << source.GetTitle()
                          << " left out";
            }
            for (const ModelStreamInfo& info : plan.audio) {
                plan.input.audioStreams.push_back(info.streamId);
                plan.input.audioLanguages.push_back(info.language);
            }
        }
        plan.input.cuts = CutsOf(source);
        plan.durationUs = source.GetSourceMetadata().duration;
        plan.input.subtitleFiles = SubtitleFilesOf(source, preset);
        // The engine keeps it where the output format has a place for a cover.
        plan.input.keepCover = !preset.still;
        built.durationUs += source.GetDestinationDuration(true);
        plans.push_back(std::move(plan));
    }

    // The first source's edits and picture decide the output's.
    const DataItem& first = *sources.front();
    const SourcePlan& lead = plans.front();
    const std::vector<Proc::SettingsEditStreamPtr> videoEdits = first.GetVideoStreams();
    const std::vector<Proc::SettingsEditStreamPtr> audioEdits = first.GetAudioStreams();
    Proc::SettingsEditStreamPtr videoEdit;
    if (lead.video) {
        for (const auto& edit : videoEdits) {
            if (edit->GetStreamId() == lead.video->streamId) {
                videoEdit = edit;
            }
        }
        if (!videoEdit && !videoEdits.empty()) {
            videoEdit = videoEdits.front();
        }
    }
    ProcessingFilterMapper::Picture picture;
    if (lead.video) {
        picture = ProcessingFilterMapper::PictureOf(*lead.video);
    }
    ProcessingFilterMapper::Result filters
        = ProcessingFilterMapper::Map(videoEdit, nullptr, picture, preset, options.workFolder);
    built.temporaryFiles = filters.temporaryFiles;
    job.videoFilters = filters.video;
    // Each audio track has its own edits; a joined source's tracks take those of the first
    // source's track in the same place.
    bool audioUntouched = true;
    for (const ModelStreamInfo& info : lead.audio) {
        Proc::SettingsEditStreamPtr audioEdit;
        for (const auto& edit : audioEdits) {
            if (edit->GetStreamId() == info.streamId) {
                audioEdit = edit;
            }
        }
        job.audioFilters.push_back(ProcessingFilterMapper::MapAudio(audioEdit));
        audioUntouched = audioUntouched && job.audioFilters.back().empty();
    }

    // Subtitles of a lone source: the one drawn into the picture, and the chosen ones kept as
    // streams, copied when the container takes them, else converted when they are text.
    if (sources.size() == 1 && preset.hasVideo && !preset.still) {
        Proc::JobInput& input = plans.front().input;
        // Drawing subtitles in reads them from a file by name, which a DVD title is not.
        if (filters.burnInStream >= 0 && input.videoStream >= 0 && !first.IsDVD()) {
            input.subtitleTracks.push_back(
                { filters.burnInStream, Proc::SubtitleTrack::Mode::BurnIn, {}, {}, filters.burnInLook });
        }
        for (const ModelStreamInfo& info : first.GetSubtitleStreamsInfo()) {
            if (info.streamId == filters.burnInStream || !first.GetStreamEnabled(info.streamId)) {
                continue;
            }
            const std::string encoder
                = IsTextSubtitle(info.codecId) ? SubtitleEncoderOf(preset.muxer, info.codecId) : "";
            if (MuxerTakes(preset.muxer, info.codecId)) {
                input.subtitleTracks.push_back({ info.streamId, Proc::SubtitleTrack::Mode::Copy, {}, info.language });
            } else if (!encoder.empty()) {
                input.subtitleTracks.push_back(
                    { info.streamId, Proc::SubtitleTrack::Mode::Convert, encoder, info.language });
            } else {
                LOG(WARNING) << "The output format " << preset.muxer << " cannot hold the " << info.codecId
                             << " subtitles of " << first.GetTitle() << ": left out";
            }
        }
    }

    // Encoders.
    if (preset.hasVideo && lead.video) {
        job.video = preset.video;
        if (preset.videoKeepsCodec) {
            job.video.encoder = DefaultEncoderFor(lead.video->codecId);
        }
        job.video.width = filters.output.width;
        job.video.height = filters.output.height;
        if (filters.video.empty()) {
            const ProcessingFilterMapper::Picture box = ProcessingFilterMapper::BoxSize(picture, preset);
            job.video.width = box.width;
            job.video.height = box.height;
        }
        if (preset.videoFollowsSource && lead.video->bitrate > 0) {
            job.video.rateControl = Proc::VideoEncoderSetting::RateControl::VariableBitrate;
            job.video.bitrate = lead.video->bitrate;
            job.video.maxBitrate = lead.video->bitrate + lead.video->bitrate / 2;
        }
    }
    if (preset.hasAudio && !lead.audio.empty() && !preset.still) {
        job.audio = preset.audio;
        if (preset.audioKeepsCodec) {
            job.audio.encoder = DefaultEncoderFor(lead.audio.front().codecId);
        }
    }
    // A sound format asked of a picture or a silent video: the reason is the missing sound, not
    // that no stream at all would fit.
    if (preset.hasAudio && !preset.hasVideo && !preset.still && lead.audio.empty()) {
        throw EngineFailure(Proc::NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET, "The source has no audio stream to convert");
    }
    if (preset.still) {
        job.singleFrame = true;
        job.stillTimeUs = lead.input.cuts.empty() ? 0 : lead.input.cuts.front().startUs;
    }

    // Stream copy: only for a stream whose codec the preset keeps anyway and that no edit or
    // size change touches. The engine copies whatever it may, so a stream that must be encoded
    // is given a setting the copy cannot meet.
    if (options.lossless && !job.singleFrame) {
        bool anyCopy = false;
        if (!job.video.encoder.empty() && lead.video) {
            const bool same = preset.videoKeepsCodec || lead.video->codecId == preset.videoCodecId;
            const bool untouched = filters.video.empty()
                && (options.keepStreams
                    || ((job.video.width == 0 || job.video.width == lead.video->width)
                        && (job.video.height == 0 || job.video.height == lead.video->height)));
            // A copy cut off a keyframe would keep deleted frames: such a picture is encoded, cut
            // to the frame.
            const bool cutOnKeyframes = std::all_of(plans.begin(), plans.end(), [&](const SourcePlan& plan) {
                return !plan.video
                    || StreamCopyCheck::CutsFallOnKeyframes(plan.input.cuts, plan.durationUs, *plan.video);
            });
            if (same && untouched && cutOnKeyframes && (options.keepStreams || !preset.videoRateChosen)) {
                job.video.width = 0;
                job.video.height = 0;
                job.video.frameRateNum = 0;
                job.video.pixelFormat.clear();
                anyCopy = true;
            } else if (job.video.frameRateNum == 0) {
                job.video.frameRateNum = lead.video->frameRateNum > 0 ? lead.video->frameRateNum : 25;
                job.video.frameRateDen = lead.video->frameRateNum > 0 ? std::max(1, lead.video->frameRateDen) : 1;
            }
        }
        if (!job.audio.encoder.empty() && !lead.audio.empty()) {
            // A copied stream keeps its rate and channels: it is only the same when those the
            // output asks for (if any) are the source's.
            const bool same = std::all_of(lead.audio.begin(), lead.audio.end(), [&](const ModelStreamInfo& info) {
                return (preset.audioKeepsCodec || info.codecId == preset.audioCodecId)
                    && (options.keepStreams
                        || ((job.audio.sampleRate == 0 || job.audio.sampleRate == info.sampleRate)
                            && (job.audio.channels == 0 || job.audio.channels == info.channels)));
            });
            if (same && audioUntouched && (options.keepStreams || !preset.audioRateChosen)) {
                job.audio.sampleRate = 0;
                job.audio.channels = 0;
                job.audio.bitrate = 0;
                anyCopy = true;
            } else if (job.audio.sampleRate == 0 && job.audio.channels == 0) {
                job.audio.sampleRate = lead.audio.front().sampleRate > 0 ? lead.audio.front().sampleRate : 48000;
            }
        }
        job.lossless = anyCopy;
    }

    for (SourcePlan& plan : plans) {
        job.inputs.push_back(std::move(plan.input));
    }
    return built;
}

TranscodeJobBuilder::Built TranscodeJobBuilder::BuildSubtitleExtraction(const DataItem& item, std::uint32_t streamId,
    const ioPath& path, const std::string& formatName, const Options& options)
{
    std::string muxer;
    std::string encoder;
    if (formatName == Conf::IFormatFile::FORMAT_SRT) {
        muxer = "srt";
        encoder = "srt";
    } else if (formatName == Conf::IFormatFile::FORMAT_ASS || formatName == Conf::IFormatFile::FORMAT_SSA) {
        muxer = "ass";
        encoder = "ass";
    } else {
        throw EngineFailure(Proc::UNSUPPORTED_CODEC_BY_FORMAT, "Subtitles cannot be written as " + formatName);
    }
    const std::vector<ModelStreamInfo> subtitles = item.GetSubtitleStreamsInfo();
    const auto found = std::find_if(subtitles.begin(), subtitles.end(),
        [&](const ModelStreamInfo& info) { return info.streamId == int(streamId); });
    if (found == subtitles.end()) {
        throw EngineFailure(Proc::NO_ELIGIBLE_STREAMS, "The item has no subtitle stream " + std::to_string(streamId));
    }
    if (!IsTextSubtitle(found->codecId)) {
        throw EngineFailure(Proc::UNSUPPORTED_CODEC_BY_FORMAT, "Picture subtitles cannot be written as text");
    }

    Built built;
    Proc::TranscodeJob& job = built.job;
    job.muxer = muxer;
    job.outputPaths = { path };
    job.overwrite = options.overwrite && !SamePath(item.GetSourcePath(), path);
    Proc::JobInput input = TranscodeJobBuilder::InputOf(item);
    input.cuts = CutsOf(item);
    input.subtitleTracks.push_back({ int(streamId), Proc::SubtitleTrack::Mode::Convert, encoder, {} });
    job.inputs.push_back(input);
    built.durationUs = item.GetDestinationDuration(true);
    return built;
}

std::vector<ModelStreamInfo> TranscodeJobBuilder::AudioTracksOf(const DataItem& item, const PresetEncoding& preset)
{
    if (!preset.hasAudio || preset.still) {
        return {};
    }
    std::vector<ModelStreamInfo> tracks = item.GetEnabledAudioStreamsInfo();
    if (tracks.empty() && !preset.hasVideo) {
        // An output of sound alone with no track chosen takes the first: "No audio" is no choice there.
        const std::vector<ModelStreamInfo> all = item.GetAudioStreamsInfo();
        if (!all.empty()) {
            tracks.push_back(all.front());
        }
    }
    // The container holds fewer tracks than are chosen: the first ones go in, as the row's track
    // limit tells the user.
    const std::size_t limit = AudioTrackLimit(preset);
    if (limit > 0 && tracks.size() > limit) {
        tracks.resize(limit);
    }
    return tracks;
}

std::vector<Proc::CutSegment> TranscodeJobBuilder::CutsOf(const DataItem& item)
{
    std::vector<Proc::CutSegment> cuts;
    const auto cut = std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
        item.GetModelItemWithStreams()->GetSettings(Proc::SettingsFilterCutController::CLASS_ID));
    if (!cut || !cut->IsEnabled()) {
        return cuts;
    }
    const avTime duration = item.GetSourceMetadata().duration;
    for (const auto& range : cut->GetKeptRanges(duration)) {
        cuts.push_back(Proc::CutSegment { range.first, range.second });
    }
    if (cuts.empty()) {
        throw EngineFailure(Proc::TARGET_AREA_BEYOND_FRAME, "The cut keeps nothing of " + item.GetTitle());
    }
    return cuts;
}

Proc::JobInput TranscodeJobBuilder::InputOf(const DataItem& item)
{
    Proc::JobInput input;
    input.path = item.GetSourcePath();
    if (item.IsDVD()) {
        input.openBytes = DvdReader::TitleOpener(input.path, item.GetDVDTitle());
        input.demuxer = "mpeg";
    }
    return input;
}

} // namespace OstrelCore
} // namespace Zelmar
