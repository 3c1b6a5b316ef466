#include "media/Engine/TranscodeSession.h"

#include "media/Engine/CodecChoice.h"
#include "media/Engine/CueSpan.h"
#include "media/Engine/EncoderChoice.h"
#include "media/Engine/EngineFailure.h"
#include "media/Engine/KeyframeAlignment.h"
#include "media/Engine/Orientation.h"
#include "media/Engine/OutputPlacement.h"
#include "media/Engine/OutputWriter.h"
#include "media/Engine/RunControl.h"
#include "media/Engine/SubtitleFileSource.h"
#include "media/Engine/TimestampMender.h"
#include "media/Engine/TruncatedSource.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavutil/pixdesc.h>
}

#include <glog/logging.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <optional>

namespace Zelmar {
namespace Proc {

namespace {

constexpr int64_t Unbounded = std::numeric_limits<int64_t>::max();
constexpr AVRational MicrosecondBase { 1, 1000000 };
const char* const CopyEncoder = "copy";
const FilterChain NoFilters;
// How far before a part its subtitle streams are read for cues still showing at its start. Cues
// last seconds; libavformat's Matroska reader looks back as far for the same reason.
constexpr int64_t CueLookBackUs = 30 * 1000000;

int64_t LengthOf(int64_t startUs, int64_t endUs)
{
    return endUs == Unbounded ? 0 : endUs - startUs;
}

FilterChain::const_iterator AnalysedStep(const FilterChain& chain)
{
    return std::find_if(chain.begin(), chain.end(), [](const FilterStep& step) { return step.analysis != nullptr; });
}

bool SameVideo(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.codec_id == b.codec_id && a.width == b.width && a.height == b.height && a.format == b.format;
}

// The first keyframe of the picture a seek to the time lands on, as the packets themselves say;
// none when it cannot be told within a bounded read.
std::optional<int64_t> KeyframeFrom(MediaSource& source, int videoStream, int64_t timeUs)
{
    constexpr int MaxPacketsRead = 2000;
    source.SeekTo(timeUs);
    PacketPtr packet = MakePacket();
    for (int read = 0; read < MaxPacketsRead && source.ReadPacket(packet.get()); ++read) {
        const bool key = packet->stream_index == videoStream && (packet->flags & AV_PKT_FLAG_KEY);
        const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (key && ts != AV_NOPTS_VALUE) {
            return source.ToSourceUs(ts, source.Stream(videoStream)->time_base);
        }
        av_packet_unref(packet.get());
    }
    return std::nullopt;
}

bool SameAudio(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.codec_id == b.codec_id && a.sample_rate == b.sample_rate
        && a.ch_layout.nb_channels == b.ch_layout.nb_channels;
}

AVRational SourceFrameRate(const AVStream& stream)
{
    if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0) {
        return stream.avg_frame_rate;
    }
    if (stream.r_frame_rate.num > 0 && stream.r_frame_rate.den > 0) {
        return stream.r_frame_rate;
    }
    return AVRational { 25, 1 };
}

// How long one picture shows, by the rate the stream gives or is taken to have.
int64_t FrameUsOf(const AVStream& stream)
{
    const AVRational rate = SourceFrameRate(stream);
    return rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), MicrosecondBase) : 0;
}

// Log lines for mended time stamps per part; a badly damaged file has many.
constexpr int MaxJumpLines = 20;

// Frames the decoder may fail to give one after another before what it still holds is given up.
constexpr int MaxDecodeErrorsInARow = 64;

// How far past the duration a source claims a leap may land and still be a hole in it.
constexpr int64_t LeapSlackUs = 2 * 1000000;

// A frame that lands this far past its stream's last one and past everything the source holds
// (its duration and the other streams' times) has a time the mending of packets could not
// place, such as one a decoder made up: it is dropped, since keeping it would fill the leap with
// silence or repeated pictures. Damaged stretches that are real come nowhere near this.
constexpr int64_t FarPastSourceUs = 60 * 1000000;

// How many packets are read ahead for another stream to tell a hole in the file from a jump of
// one stream: interleaving keeps the streams far closer than this.
constexpr size_t MaxLeapLookAhead = 512;

// The streams of a source whose time stamps are kept in line while it is read: the picture and
// the sound that the job uses, and the subtitle streams it reads, whose cues come and go.
TimestampMender MenderFor(const JobInput& input, const MediaSource& source, const std::vector<int>& subtitles)
{
    TimestampMender mender;
    if (input.videoStream >= 0) {
        mender.Watch(input.videoStream, source.Stream(input.videoStream)->time_base);
    }
    for (int index : input.audioStreams) {
        mender.Watch(index, source.Stream(index)->time_base);
    }
    for (int index : subtitles) {
        mender.Watch(index, source.Stream(index)->time_base, true);
    }
    return mender;
}

// The index of a subtitle stream among the file's subtitle streams, as the subtitles filter counts.
int SubtitleOrdinal(const AVFormatContext& context, int streamIndex)
{
    int ordinal = 0;
    for (int i = 0; i < streamIndex; ++i) {
        if (context.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) {
            ++ordinal;
        }
    }
    return ordinal;
}

} // namespace

struct TranscodeSession::Layout {
    bool video = false;
    bool videoCopy = false;
    const AVCodec* videoEncoder = nullptr;
    VideoEncoderSetting videoSetting;
    size_t audioCount = 0;
    bool audioCopy = false;
    const AVCodec* audioEncoder = nullptr;
    AudioEncoderSetting audioSetting;
    std::vector<SubtitleTrack> subtitles;
    std::vector<const AVCodec*> subtitleEncoders;
    int burnInStream = -1;

    // Known once the first part has opened the output.
    int videoLane = -1;
    std::vector<int> audioLanes;
    std::vector<int> subtitleLanes;
    const AVCodecContext* videoEncoderContext = nullptr;

    // One lane per position of the sources' attached subtitle files, opened with the encoder and
    // the header of the first source that has a file there.
    std::vector<const AVCodec*> fileEncoders;
    std::vector<const SubtitleFileSource*> fileHeaders;
    std::vector<const SubtitleFile*> fileTags;
    std::vector<int> fileLanes;

    // The first source's cover picture, where the output keeps one.
    int coverStream = -1;
    int coverLane = -1;
};

// What one part of an output decodes and filters.
struct TranscodeSession::PieceState {
    struct Stream {
        int source = -1;
        int lane = -1;
        bool copy = false;
        bool done = false;
        CodecContextPtr decoder;
        std::unique_ptr<FrameFilter> filter;
        int64_t lastUs = AV_NOPTS_VALUE;
        int64_t endUs = 0;
        // The time of the last frame or packet taken, in the source's timeline.
        int64_t keptUs = AV_NOPTS_VALUE;
    };
    Stream video;
    std::vector<Stream> audio;
    std::vector<Stream> subtitles;
    bool stopAll = false;
};

TranscodeSession::TranscodeSession(
    const TranscodeJob& job, const ioPath& temporaryFolder, RunControl& control, ProgressMeter::Callback progress)
    : m_job(job)
    , m_temporaryFolder(temporaryFolder)
    , m_control(control)
    , m_progressCallback(std::move(progress))
{
}

TranscodeSession::~TranscodeSession() = default;

PathList TranscodeSession::Run()
{
    if (m_job.inputs.empty()) {
        throw EngineFailure(NO_ELIGIBLE_STREAMS, "The job has no source");
    }
    if (m_job.muxer.empty() || !av_guess_format(m_job.muxer.c_str(), nullptr, nullptr)) {
        throw EngineFailure(MUXER_NOT_EXISTS, "The output format " + m_job.muxer + " does not exist");
    }
    for (const ioPath& path : m_job.outputPaths) {
        if (path.empty() || path.filename().empty()) {
            throw EngineFailure(INCORRECT_FILE_PATH, "An output has no file name");
        }
    }
    for (const ioPath& path : m_job.outputPaths) {
        // A destination that cannot exist is known before any work is done; one removed later
        // is caught when the output is moved there.
        const std::string folder = path.parent_path().empty() ? "." : path.parent_path().ToUtf8();
        struct stat info { };
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            throw EngineFailure(CAN_NOT_CREATE_OUTPUT_FILE, "The output folder " + folder + " does not exist");
        }
    }
    OpenSources();
    DropUndecodableStreams();
    DecideLayout();
    MakePlans();

    // The first pass counts as much as the conversion, so the estimate covers both.
    m_analysisUs = NeedsAnalysis() ? m_totalUs : 0;
    m_progress = std::make_unique<ProgressMeter>(m_totalUs + m_analysisUs, m_control, m_progressCallback);
    // Never committed: whatever the run ends in, the first pass's files go with it.
    OutputPlacement analysisFiles(m_temporaryFolder);
    AnalyseAll(analysisFiles);
    OutputPlacement placement(m_temporaryFolder);
    int64_t doneUs = m_analysisUs;
    for (const Plan& plan : m_plans) {
        const ioPath file = placement.CreateTemporary(plan.finalPath);
        if (!WriteOutput(plan, file, doneUs, CanLeaveOutEmptyStreams())) {
            // Streams that decoded to nothing are out of the job now; the output is written
            // again from the start without them.
            m_sources.front() = OpenSource(m_job.inputs.front());
            m_sourceRead.front() = false;
            DecideLayout();
            WriteOutput(plan, file, doneUs, false);
        }
        for (const Piece& piece : plan.pieces) {
            doneUs += piece.endUs - piece.startUs;
        }
    }
    m_control.CheckPoint();
    PathList outputs = placement.CommitAll(m_job.overwrite);
    m_progress->Finish();
    return outputs;
}

void TranscodeSession::OpenSources()
{
    for (const JobInput& input : m_job.inputs) {
        m_sources.push_back(OpenSource(input));
        m_sourceRead.push_back(false);
        const MediaSource& source = *m_sources.back();
        auto check = [&](int index, AVMediaType type) {
            if (source.Stream(index)->codecpar->codec_type != type) {
                throw EngineFailure(NO_ELIGIBLE_STREAMS,
                    "Stream " + std::to_string(index) + " of " + input.path.ToUtf8() + " is not of the expected kind");
            }
        };
        if (input.videoStream >= 0) {
            check(input.videoStream, AVMEDIA_TYPE_VIDEO);
        }
        for (int index : input.audioStreams) {
            check(index, AVMEDIA_TYPE_AUDIO);
        }
        for (const SubtitleTrack& track : input.subtitleTracks) {
            check(track.streamIndex, AVMEDIA_TYPE_SUBTITLE);
        }
        // A file that lost its end converts as far as it can be read; the output is shorter than
        // its source claims, and says why.
        const AVFormatContext& context = *source.Context();
        const int64_t size = !input.openBytes && context.pb ? avio_size(context.pb) : -1;
        if (const std::optional<int64_t> readable
            = size > 0 ? TruncatedSource::ReadableLengthUs(context, std::uint64_t(size)) : std::nullopt) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f", double(*readable) / 1000000);
            const std::string why = "The end of " + input.path.ToUtf8() + " is missing: only its first "
                + std::string(seconds) + " s are converted";
            LOG(WARNING) << why;
            m_warnings.push_back(ProcessingError(SOURCE_FILE_IO_ERROR, why));
        }
        m_subtitleFiles.emplace_back();
        if (!m_job.singleFrame) {
            for (const SubtitleFile& file : input.subtitleFiles) {
                m_subtitleFiles.back().push_back(std::make_unique<SubtitleFileSource>(file.path, m_control));
            }
        }
    }
}

std::unique_ptr<MediaSource> TranscodeSession::OpenSource(const JobInput& input)
{
    auto source = input.openBytes
        ? std::make_unique<MediaSource>(input.path, input.openBytes(), input.demuxer, m_control)
        : std::make_unique<MediaSource>(input.path, m_control);
    source->SetThreads(m_job.threads);
    return source;
}

bool TranscodeSession::CanLeaveOutEmptyStreams() const
{
    // As with streams left out before the run: a join shares its tracks between sources, and
    // outputs cut from one source are written one after the other, so only a single output of a
    // single source is written again without them.
    return m_job.inputs.size() == 1 && m_plans.size() == 1 && !m_job.singleFrame;
}

void TranscodeSession::LeaveOutEmptyStreams(bool video, const std::vector<size_t>& audioTracks)
{
    JobInput& input = m_job.inputs.front();
    const MediaSource& source = *m_sources.front();
    auto leaveOut = [&](int index) {
        const std::string codec = avcodec_get_name(source.Stream(index)->codecpar->codec_id);
        const ProcessingError why(SOURCE_FILE_IO_ERROR,
            "Stream " + std::to_string(index) + " (" + codec + ") of " + input.path.ToUtf8()
                + " cannot be decoded: not one of its frames decodes",
            codec);
        LOG(WARNING) << "Leaving stream " << index << " of " << input.path.ToUtf8()
                     << " out of the conversion: " << why.GetErrorDescription();
        m_warnings.push_back(why);
    };
    if (video) {
        leaveOut(input.videoStream);
        input.videoStream = -1;
    }
    RemoveAudioTracks(input, [&](size_t a) {
        if (std::find(audioTracks.begin(), audioTracks.end(), a) == audioTracks.end()) {
            return false;
        }
        leaveOut(input.audioStreams[a]);
        return true;
    });
}

void TranscodeSession::RemoveAudioTracks(JobInput& input, const std::function<bool(size_t)>& remove)
{
    // The languages and filter chains go by track, so they leave with their stream.
    std::vector<int> streams;
    std::vector<std::string> languages;
    std::vector<FilterChain> filters;
    for (size_t a = 0; a < input.audioStreams.size(); ++a) {
        if (remove(a)) {
            continue;
        }
        streams.push_back(input.audioStreams[a]);
        if (a < input.audioLanguages.size()) {
            languages.push_back(input.audioLanguages[a]);
        }
        if (a < m_job.audioFilters.size()) {
            filters.push_back(m_job.audioFilters[a]);
        }
    }
    input.audioStreams = std::move(streams);
    input.audioLanguages = std::move(languages);
    m_job.audioFilters = std::move(filters);
}

void TranscodeSession::DropUndecodableStreams()
{
    // In a join the n-th audio stream of every source shares an output track, so a source cannot
    // lose one of its own; a join with an undecodable stream fails as before.
    if (m_job.inputs.size() != 1 || m_job.singleFrame) {
        return;
    }
    JobInput& input = m_job.inputs.front();
    const MediaSource& source = *m_sources.front();
    // Why the stream cannot be decoded; nothing when it can. A decoder that does not open on the
    // stream's own set-up data, or a stream whose data no decoder made anything of while the file
    // was opened (no picture size or sample format), is damaged. A decoder that is missing or
    // switched off is no damage: a copied stream needs none, and a converted one fails the run
    // with that code where its decoder is opened.
    auto whyNot = [&](int index) -> std::optional<ProcessingError> {
        const AVStream* stream = source.Stream(index);
        const std::string codec = avcodec_get_name(stream->codecpar->codec_id);
        try {
            CodecChoice::Decoders(stream->codecpar->codec_id);
        } catch (const EngineFailure&) {
            return std::nullopt;
        }
        CodecContextPtr decoder;
        try {
            decoder = source.OpenDecoder(index);
        } catch (const EngineFailure& failure) {
            return ProcessingError(SOURCE_FILE_IO_ERROR,
                "Stream " + std::to_string(index) + " (" + codec + ") of " + input.path.ToUtf8()
                    + " cannot be decoded: " + failure.Error().GetErrorDescription(),
                codec);
        }
        const bool video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        const bool unknown = video ? decoder->pix_fmt == AV_PIX_FMT_NONE || decoder->width <= 0
                                   : decoder->sample_fmt == AV_SAMPLE_FMT_NONE || decoder->sample_rate <= 0
                || decoder->ch_layout.nb_channels <= 0;
        if (unknown) {
            return ProcessingError(SOURCE_FILE_IO_ERROR,
                "Stream " + std::to_string(index) + " (" + codec + ") of " + input.path.ToUtf8()
                    + " cannot be decoded: its data is damaged",
                codec);
        }
        return std::nullopt;
    };
    std::vector<ProcessingError> dropped;
    auto drop = [&](int index, const ProcessingError& why) {
        LOG(WARNING) << "Leaving stream " << index << " of " << input.path.ToUtf8()
                     << " out of the conversion: " << why.GetErrorDescription();
        dropped.push_back(why);
    };

    const bool wantsVideo = !m_job.video.encoder.empty() && input.videoStream >= 0;
    const bool wantsAudio = !m_job.audio.encoder.empty() && !input.audioStreams.empty();
    // Copied streams are not decoded, but a stream with nothing decodable in it is no better
    // copied; the decoder's check serves both.
    if (wantsVideo) {
        if (const std::optional<ProcessingError> why = whyNot(input.videoStream)) {
            drop(input.videoStream, *why);
            input.videoStream = -1;
        }
    }
    if (wantsAudio) {
        RemoveAudioTracks(input, [&](size_t a) {
            const std::optional<ProcessingError> why = whyNot(input.audioStreams[a]);
            if (why) {
                drop(input.audioStreams[a], *why);
            }
            return why.has_value();
        });
    }
    if (dropped.empty()) {
        return;
    }
    const bool videoLeft = wantsVideo && input.videoStream >= 0;
    const bool audioLeft = wantsAudio && !input.audioStreams.empty();
    if (!videoLeft && !audioLeft) {
        // Nothing the output asks for can be decoded: the file is as good as unreadable.
        const ProcessingError& first = dropped.front();
        throw EngineFailure(first.GetErrorCode(), first.GetErrorDescription(), first.GetCodecID());
    }
    m_warnings.insert(m_warnings.end(), dropped.begin(), dropped.end());
}

void TranscodeSession::DecideLayout()
{
    m_layout = std::make_unique<Layout>();
    Layout& layout = *m_layout;
    const JobInput& first = m_job.inputs.front();
    const AVOutputFormat* format = av_guess_format(m_job.muxer.c_str(), nullptr, nullptr);
    const bool joined = m_job.inputs.size() > 1;

    layout.video = !m_job.video.encoder.empty() && first.videoStream >= 0;
    layout.audioCount = (m_job.audio.encoder.empty() || m_job.singleFrame) ? 0 : first.audioStreams.size();

    if (!joined && !m_job.singleFrame) {
        for (const SubtitleTrack& track : first.subtitleTracks) {
            if (track.mode == SubtitleTrack::Mode::BurnIn) {
                if (layout.video && layout.burnInStream < 0) {
                    layout.burnInStream = track.streamIndex;
                }
            } else {
                layout.subtitles.push_back(track);
            }
        }
    }
    if (!layout.video && layout.audioCount == 0 && layout.subtitles.empty()) {
        if (!m_job.audio.encoder.empty() && m_job.video.encoder.empty() && first.audioStreams.empty()) {
            throw EngineFailure(NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET, "The source has no audio stream");
        }
        throw EngineFailure(NO_ELIGIBLE_STREAMS, "The source has no stream for this output");
    }

    for (size_t i = 1; i < m_job.inputs.size(); ++i) {
        const JobInput& input = m_job.inputs[i];
        if (layout.video && input.videoStream < 0) {
            throw EngineFailure(NO_VIDEO_STREAMS_FOR_VIDEO_JOIN, input.path.ToUtf8() + " has no video stream to join");
        }
        if (input.audioStreams.size() < layout.audioCount) {
            throw EngineFailure(
                layout.video ? AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN : NO_AUDIO_STREAMS_FOR_AUDIO_JOIN,
                input.path.ToUtf8() + " has fewer audio streams than the joined output");
        }
    }

    if (layout.video) {
        const AVCodecParameters& source = *m_sources[0]->Stream(first.videoStream)->codecpar;
        const VideoEncoderSetting& setting = m_job.video;
        // A copy keeps the source's turn, so it is shown at the upright size; where the output
        // cannot keep the turn, the picture is turned upright instead.
        const Orientation turn = Orientation::Of(*m_sources[0]->Stream(first.videoStream));
        const int shownWidth = turn.Swaps() ? source.height : source.width;
        const int shownHeight = turn.Swaps() ? source.width : source.height;
        bool canCopy = m_job.videoFilters.empty() && layout.burnInStream < 0 && !m_job.singleFrame
            && (turn.IsUpright() || Orientation::KeptBy(*format)) && (setting.width == 0 || setting.width == shownWidth)
            && (setting.height == 0 || setting.height == shownHeight) && setting.frameRateNum == 0
            && setting.pixelFormat.empty() && avformat_query_codec(format, source.codec_id, FF_COMPLIANCE_NORMAL) == 1;
        for (size_t i = 1; canCopy && i < m_job.inputs.size(); ++i) {
            const AVStream& part = *m_sources[i]->Stream(m_job.inputs[i].videoStream);
            // One stream has one turn: parts turned differently are each turned upright instead.
            canCopy = SameVideo(source, *part.codecpar) && Orientation::Of(part) == turn;
        }
        // A cut picture is copied only where the source shows every cut on a keyframe: the copy
        // would otherwise begin at the keyframe before a cut and hold frames the user deleted.
        // Looked at only when a copy is in question, since it reads the source.
        for (size_t i = 0; canCopy && (m_job.lossless || setting.encoder == CopyEncoder) && i < m_job.inputs.size();
             ++i) {
            const JobInput& input = m_job.inputs[i];
            if (input.cuts.empty()) {
                continue;
            }
            MediaSource& part = *m_sources[i];
            canCopy = KeyframeAlignment::CutsFallOnKeyframes(input.cuts, part.DurationUs(),
                FrameUsOf(*part.Stream(input.videoStream)),
                [&](int64_t timeUs) { return KeyframeFrom(part, input.videoStream, timeUs); });
            m_sourceRead[i] = true;
        }
        if (setting.encoder == CopyEncoder) {
            if (!canCopy) {
                throw EngineFailure(joined ? INCONSISTENT_VIDEO_STREAMS_FOR_JOIN : UNSUPPORTED_CODEC_BY_FORMAT,
                    "The video cannot be copied into this output");
            }
            layout.videoCopy = true;
        } else {
            layout.videoCopy = m_job.lossless && canCopy;
            if (!layout.videoCopy) {
                ChooseVideoEncoder(source, *m_sources[0]->Stream(first.videoStream), format);
            }
        }
    }
    if (layout.audioCount > 0) {
        bool canCopy = m_job.audio.sampleRate == 0 && m_job.audio.channels == 0;
        for (size_t a = 0; canCopy && a < layout.audioCount; ++a) {
            canCopy = AudioChainOf(a).empty();
        }
        for (size_t a = 0; canCopy && a < layout.audioCount; ++a) {
            const AVCodecParameters& source = *m_sources[0]->Stream(first.audioStreams[a])->codecpar;
            canCopy = avformat_query_codec(format, source.codec_id, FF_COMPLIANCE_NORMAL) == 1;
            for (size_t i = 1; canCopy && i < m_job.inputs.size(); ++i) {
                canCopy = SameAudio(source, *m_sources[i]->Stream(m_job.inputs[i].audioStreams[a])->codecpar);
            }
        }
        if (m_job.audio.encoder == CopyEncoder) {
            if (!canCopy) {
                throw EngineFailure(joined ? INCONSISTENT_AUDIO_STREAMS_FOR_JOIN : UNSUPPORTED_CODEC_BY_FORMAT,
                    "The audio cannot be copied into this output");
            }
            layout.audioCopy = true;
        } else {
            layout.audioCopy = m_job.lossless && canCopy;
            if (!layout.audioCopy) {
                layout.audioEncoder = CodecChoice::Encoders(m_job.audio.encoder, AVMEDIA_TYPE_AUDIO).front().codec;
                layout.audioSetting = m_job.audio;
                if (layout.audioSetting.encoder != layout.audioEncoder->name) {
                    // The preset's options belong to the encoder it names.
                    layout.audioSetting.privateOptions.clear();
                }
            }
        }
    }
    for (const SubtitleTrack& track : layout.subtitles) {
        if (track.mode == SubtitleTrack::Mode::Convert) {
            layout.subtitleEncoders.push_back(
                CodecChoice::Encoders(track.encoder, AVMEDIA_TYPE_SUBTITLE).front().codec);
        } else {
            layout.subtitleEncoders.push_back(nullptr);
        }
    }
    if (!m_job.singleFrame && first.keepCover) {
        const AVFormatContext& context = *m_sources[0]->Context();
        for (unsigned i = 0; i < context.nb_streams; ++i) {
            const AVStream* cover = context.streams[i];
            if ((cover->disposition & AV_DISPOSITION_ATTACHED_PIC) && cover->attached_pic.size > 0) {
                if (OutputWriter::TakesCover(format, cover->codecpar->codec_id)) {
                    layout.coverStream = int(i);
                }
                break;
            }
        }
    }
    for (size_t i = 0; i < m_subtitleFiles.size(); ++i) {
        for (size_t k = layout.fileEncoders.size(); k < m_subtitleFiles[i].size(); ++k) {
            const SubtitleFileSource& file = *m_subtitleFiles[i][k];
            const AVCodec* encoder = SubtitleFileSource::EncoderFor(format, file.Codec());
            if (!encoder) {
                throw EngineFailure(UNSUPPORTED_CODEC_BY_FORMAT,
                    "The output format " + m_job.muxer + " cannot hold the subtitles of "
                        + m_job.inputs[i].subtitleFiles[k].path.ToUtf8());
            }
            layout.fileEncoders.push_back(encoder);
            layout.fileHeaders.push_back(&file);
            layout.fileTags.push_back(&m_job.inputs[i].subtitleFiles[k]);
        }
    }
}

void TranscodeSession::ChooseVideoEncoder(
    const AVCodecParameters& source, const AVStream& stream, const AVOutputFormat* format)
{
    const VideoEncoderSetting& setting = m_job.video;
    auto settingFor = [&](const AVCodec* encoder) {
        VideoEncoderSetting chosen = setting;
        if (chosen.encoder != encoder->name) {
            // The preset's options belong to the encoder it names.
            chosen.privateOptions.clear();
        }
        if (!chosen.pixelFormat.empty() && encoder->pix_fmts) {
            // So does its pixel format: another encoder takes the nearest it has instead.
            const AVPixelFormat requested = av_get_pix_fmt(chosen.pixelFormat.c_str());
            const AVPixelFormat* format = encoder->pix_fmts;
            while (*format != AV_PIX_FMT_NONE && *format != requested) {
                ++format;
            }
            if (*format == AV_PIX_FMT_NONE) {
                chosen.pixelFormat.clear();
            }
        }
        return chosen;
    };
    const int width = setting.width > 0 ? setting.width : source.width;
    const int height = setting.height > 0 ? setting.height : source.height;
    const AVRational rate = setting.frameRateNum > 0
        ? AVRational { setting.frameRateNum, std::max(1, setting.frameRateDen) }
        : SourceFrameRate(stream);
    // A hardware encoder the probe found may still refuse this picture or its driver may be gone:
    // only opening it tells, and the conversion goes on in software then.
    const CodecChoice::Candidate chosen = CodecChoice::FirstThatOpens(
        CodecChoice::Encoders(setting.encoder, AVMEDIA_TYPE_VIDEO), [&](const AVCodec* encoder) {
            const VideoEncoderSetting candidate = settingFor(encoder);
            return OutputWriter::VideoEncoderOpens(encoder, candidate, width, height,
                EncoderChoice::PixelFormat(encoder, AVPixelFormat(source.format), candidate.pixelFormat),
                EncoderChoice::FrameRate(encoder, rate), (format->flags & AVFMT_GLOBALHEADER) != 0);
        });
    m_layout->videoEncoder = chosen.codec;
    m_layout->videoSetting = settingFor(chosen.codec);
}

void TranscodeSession::MakePlans()
{
    auto clamp = [](const MediaSource& source, CutSegment cut) {
        const int64_t duration = source.DurationUs();
        Piece piece;
        piece.startUs = std::max<int64_t>(0, cut.startUs);
        piece.endUs = duration > 0 ? std::min(cut.endUs, duration) : cut.endUs;
        piece.toEnd = duration <= 0 || cut.endUs >= duration;
        return piece;
    };
    auto piecesOf = [&](size_t index) {
        std::vector<Piece> pieces;
        const JobInput& input = m_job.inputs[index];
        const std::vector<CutSegment> cuts
            = input.cuts.empty() ? std::vector<CutSegment> { CutSegment {} } : input.cuts;
        for (const CutSegment& cut : cuts) {
            Piece piece = clamp(*m_sources[index], cut);
            piece.input = index;
            if (piece.endUs > piece.startUs) {
                pieces.push_back(piece);
            }
        }
        return pieces;
    };

    if (m_job.singleFrame) {
        if (m_job.outputPaths.empty()) {
            throw EngineFailure(INCORRECT_FILE_PATH, "The job names no output");
        }
        Piece piece;
        piece.startUs = std::max<int64_t>(0, m_job.stillTimeUs);
        piece.endUs = Unbounded;
        m_plans.push_back(Plan { { piece }, m_job.outputPaths.front() });
        m_totalUs = 1;
        return;
    }
    if (m_job.splitCuts) {
        const std::vector<Piece> pieces = piecesOf(0);
        if (m_job.inputs.size() != 1 || m_job.outputPaths.size() != m_job.inputs.front().cuts.size()
            || pieces.size() != m_job.inputs.front().cuts.size()) {
            throw EngineFailure(INCORRECT_FILE_PATH, "Each cut segment needs its own output name");
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            m_plans.push_back(Plan { { pieces[i] }, m_job.outputPaths[i] });
        }
    } else {
        if (m_job.outputPaths.size() != 1) {
            throw EngineFailure(INCORRECT_FILE_PATH, "A joined output needs exactly one name");
        }
        Plan plan;
        plan.finalPath = m_job.outputPaths.front();
        for (size_t i = 0; i < m_job.inputs.size(); ++i) {
            const std::vector<Piece> pieces = piecesOf(i);
            plan.pieces.insert(plan.pieces.end(), pieces.begin(), pieces.end());
        }
        if (plan.pieces.empty()) {
            throw EngineFailure(TARGET_AREA_BEYOND_FRAME, "The cut segments lie outside the source");
        }
        m_plans.push_back(plan);
    }
    m_totalUs = 0;
    for (const Plan& plan : m_plans) {
        for (const Piece& piece : plan.pieces) {
            m_totalUs += piece.endUs == Unbounded ? 0 : piece.endUs - piece.startUs;
        }
    }
}

bool TranscodeSession::NeedsAnalysis() const
{
    return m_layout->video && !m_layout->videoCopy && !m_job.singleFrame
        && AnalysedStep(m_job.videoFilters) != m_job.videoFilters.end();
}

void TranscodeSession::AnalyseAll(OutputPlacement& files)
{
    if (!NeedsAnalysis()) {
        return;
    }
    int64_t doneUs = 0;
    for (Plan& plan : m_plans) {
        for (Piece& piece : plan.pieces) {
            // Every part is looked at on its own: its second pass starts its own filters at the
            // part's first frame, and the findings are read frame by frame from there.
            piece.analysisFile = files.CreateTemporary(ioPath("stabilisation.trf"));
            if (!AnalysePiece(piece, doneUs)) {
                piece.analysisFile.clear();
            }
            doneUs += LengthOf(piece.startUs, piece.endUs);
        }
    }
}

bool TranscodeSession::AnalysePiece(const Piece& givenPiece, int64_t doneBeforeUs)
{
    Piece piece = givenPiece;
    if (piece.toEnd) {
        piece.endUs = Unbounded;
    }
    MediaSource& source = *m_sources[piece.input];
    const JobInput& input = m_job.inputs[piece.input];
    const AVStream& stream = *source.Stream(input.videoStream);
    const AVRational rate = SourceFrameRate(stream);
    CodecContextPtr decoder = source.OpenDecoder(input.videoStream);

    const auto analysed = AnalysedStep(m_job.videoFilters);
    FilterChain chain = UprightThen(stream, FilterChain(m_job.videoFilters.cbegin(), analysed));
    FilterStep analysis { analysed->analysis->name, analysed->analysis->options, {} };
    analysis.options.emplace_back(analysed->analysis->resultOption, piece.analysisFile.ToUtf8());
    chain.push_back(analysis);
    VideoFilterTarget target;
    target.trimStartUs = piece.startUs;
    target.trimEndUs = piece.endUs;
    target.threads = m_job.threads;

    if (m_sourceRead[piece.input] || piece.startUs > 0) {
        source.SeekTo(piece.startUs);
    }
    m_sourceRead[piece.input] = true;

    std::unique_ptr<FrameFilter> filter;
    bool done = false;
    int64_t lastUs = AV_NOPTS_VALUE;
    const int64_t lengthUs = LengthOf(givenPiece.startUs, givenPiece.endUs);
    // The same streams as the conversion watches, so that both passes mend alike.
    TimestampMender mender = MenderFor(input, source, {});
    auto endUs = [&] {
        if (!piece.toEnd || givenPiece.endUs == Unbounded) {
            return piece.endUs;
        }
        return givenPiece.endUs + mender.LongestDelayUs();
    };
    auto take = [&](AVFrame* frame) {
        if (frame->pts != AV_NOPTS_VALUE) {
            m_progress->SetDone(doneBeforeUs + std::clamp<int64_t>(frame->pts - piece.startUs, 0, lengthUs));
        }
    };
    auto filterFrame = [&](AVFrame* frame) {
        const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        int64_t us;
        if (ts == AV_NOPTS_VALUE) {
            if (lastUs == AV_NOPTS_VALUE) {
                return;
            }
            us = lastUs + 1;
        } else {
            us = source.ToSourceUs(ts, stream.time_base);
        }
        lastUs = us;
        if (us >= endUs()) {
            done = true;
            return;
        }
        if (!filter) {
            filter = std::make_unique<FrameFilter>(*frame, rate, chain, target);
        } else if (!filter->Accepts(*frame)) {
            // The second pass leaves the frames after a change of format unstabilised; the
            // findings up to here still serve the frames before it.
            done = true;
            return;
        }
        frame->pts = us;
        filter->Push(frame);
        filter->Pull(take);
    };
    auto decode = [&](AVPacket* packet) {
        // As in the conversion: an error may be an earlier packet's, and the frames held still count.
        avcodec_send_packet(decoder.get(), packet);
        FramePtr frame = MakeFrame();
        for (int errors = 0;;) {
            const int received = avcodec_receive_frame(decoder.get(), frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
                return;
            }
            if (received < 0) {
                if (++errors > MaxDecodeErrorsInARow) {
                    return;
                }
                continue;
            }
            errors = 0;
            if (!done) {
                filterFrame(frame.get());
            }
            av_frame_unref(frame.get());
        }
    };

    PacketPtr packet = MakePacket();
    while (!done && source.ReadPacket(packet.get())) {
        m_control.CheckPoint();
        mender.Mend(*packet);
        if (packet->stream_index == input.videoStream) {
            decode(packet.get());
        }
        av_packet_unref(packet.get());
    }
    if (!done) {
        decode(nullptr);
    }
    if (!filter) {
        return false;
    }
    filter->Push(nullptr);
    filter->Pull(take);
    // The analysing filter completes its file only when it is freed.
    filter.reset();
    m_progress->SetDone(doneBeforeUs + lengthUs);
    return true;
}

FilterChain TranscodeSession::VideoChainOf(const Piece& piece, bool withAnalysedStep) const
{
    // The edits were made on the picture as shown, and every part of a joined output is turned
    // upright on its own.
    FilterChain chain = Orientation::Of(*m_sources[piece.input]->Stream(m_job.inputs[piece.input].videoStream)).Steps();
    for (const FilterStep& step : m_job.videoFilters) {
        if (!step.analysis) {
            chain.push_back(step);
        } else if (withAnalysedStep && !piece.analysisFile.empty()) {
            FilterStep resolved = step;
            resolved.options.emplace_back(step.analysis->inputOption, piece.analysisFile.ToUtf8());
            resolved.analysis = nullptr;
            chain.push_back(resolved);
        }
    }
    return chain;
}

const FilterChain& TranscodeSession::AudioChainOf(size_t track) const
{
    return track < m_job.audioFilters.size() ? m_job.audioFilters[track] : NoFilters;
}

VideoFilterTarget TranscodeSession::FirstVideoTarget(const AVCodecContext& decoder, const AVStream& stream) const
{
    const VideoEncoderSetting& setting = m_layout->videoSetting;
    VideoFilterTarget target;
    target.width = setting.width;
    target.height = setting.height;
    const bool gif = std::string(m_layout->videoEncoder->name) == "gif";
    target.palette = gif && m_job.gifMode == TranscodeJob::GifMode::Palette && setting.pixelFormat.empty();
    if (!target.palette) {
        target.format = EncoderChoice::PixelFormat(m_layout->videoEncoder, decoder.pix_fmt, setting.pixelFormat);
    }
    if (!m_job.singleFrame) {
        const AVRational wanted = setting.frameRateNum > 0
            ? AVRational { setting.frameRateNum, std::max(1, setting.frameRateDen) }
            : SourceFrameRate(stream);
        target.frameRate = EncoderChoice::FrameRate(m_layout->videoEncoder, wanted);
    }
    return target;
}

AudioFilterTarget TranscodeSession::FirstAudioTarget(const AVCodecContext& decoder) const
{
    AudioFilterTarget target;
    const AVCodec* encoder = m_layout->audioEncoder;
    target.sampleRate
        = EncoderChoice::SampleRate(encoder, m_job.audio.sampleRate > 0 ? m_job.audio.sampleRate : decoder.sample_rate);
    target.channels = EncoderChoice::Channels(
        encoder, m_job.audio.channels > 0 ? m_job.audio.channels : decoder.ch_layout.nb_channels);
    target.format = EncoderChoice::SampleFormat(encoder, decoder.sample_fmt);
    return target;
}

bool TranscodeSession::WriteOutput(const Plan& plan, const ioPath& file, int64_t doneBeforeUs, bool mayLeaveOut)
{
    OutputWriter writer(m_job.muxer, file, m_control);
    writer.SetThreads(m_job.threads);
    Layout& layout = *m_layout;
    layout.videoLane = -1;
    layout.videoEncoderContext = nullptr;
    layout.audioLanes.clear();
    layout.subtitleLanes.clear();
    layout.fileLanes.clear();
    layout.coverLane = -1;
    int64_t offsetUs = 0;
    for (size_t i = 0; i < plan.pieces.size(); ++i) {
        offsetUs += RunPiece(writer, plan.pieces[i], i == 0, offsetUs, doneBeforeUs);
        if (m_job.singleFrame) {
            break;
        }
    }
    bool wroteAnything = false;
    if (layout.videoLane >= 0) {
        wroteAnything = writer.FramesWritten(layout.videoLane) > 0;
    }
    for (int lane : layout.audioLanes) {
        wroteAnything = wroteAnything || writer.FramesWritten(lane) > 0;
    }
    if (layout.videoLane < 0 && layout.audioLanes.empty()) {
        wroteAnything = true; // a subtitle file may well be empty
    }
    if (!wroteAnything) {
        throw EngineFailure(SOURCE_FILE_IO_ERROR, "Nothing could be decoded from the source");
    }
    // A stream whose every packet the decoder refused would be an empty track: it is left out,
    // with a warning, as a stream known to be undecodable before the run is, and the others are
    // written again without it. Where that cannot be done, the empty track stays and the item
    // says so rather than failing, since the rest of the file converted.
    std::vector<size_t> emptyAudio;
    for (size_t a = 0; a < layout.audioLanes.size(); ++a) {
        if (!layout.audioCopy && writer.FramesWritten(layout.audioLanes[a]) == 0) {
            emptyAudio.push_back(a);
        }
    }
    const bool emptyVideo = layout.videoLane >= 0 && !layout.videoCopy && writer.FramesWritten(layout.videoLane) == 0;
    if (mayLeaveOut && (emptyVideo || !emptyAudio.empty())) {
        LeaveOutEmptyStreams(emptyVideo, emptyAudio);
        return false;
    }
    for (size_t a = 0; a < layout.audioLanes.size(); ++a) {
        if (writer.FramesWritten(layout.audioLanes[a]) == 0) {
            const std::string why = "Audio track " + std::to_string(a + 1) + " of the output of "
                + m_job.inputs.front().path.ToUtf8() + " is empty: nothing of its source could be decoded";
            LOG(WARNING) << why;
            m_warnings.push_back(ProcessingError(SOURCE_FILE_IO_ERROR, why));
        }
    }
    if (layout.videoLane >= 0 && writer.FramesWritten(layout.videoLane) == 0) {
        const std::string why = "The picture of the output of " + m_job.inputs.front().path.ToUtf8()
            + " is empty: nothing of its source could be decoded";
        LOG(WARNING) << why;
        m_warnings.push_back(ProcessingError(SOURCE_FILE_IO_ERROR, why));
    }
    writer.Finish();
    return true;
}

int64_t TranscodeSession::RunPiece(
    OutputWriter& writer, const Piece& givenPiece, bool first, int64_t offsetUs, int64_t doneBeforeUs)
{
    Layout& layout = *m_layout;
    Piece piece = givenPiece;
    if (piece.toEnd) {
        // Whatever the source holds past the duration it claims is kept: a file with a stretch
        // written twice runs longer than its header says.
        piece.endUs = Unbounded;
    }
    MediaSource& source = *m_sources[piece.input];
    const JobInput& input = m_job.inputs[piece.input];
    PieceState state;

    // A copied picture can only start on a keyframe; every stream of the part starts there,
    // so sound and picture stay together.
    if (layout.videoCopy && piece.startUs > 0) {
        // The layout made sure the cut lies on a keyframe; the part begins with it, even where it
        // is shown a moment after the cut, so the seek looks that far ahead.
        const int64_t frameUs = FrameUsOf(*source.Stream(input.videoStream));
        const std::optional<int64_t> keyUs
            = KeyframeFrom(source, input.videoStream, piece.startUs + KeyframeAlignment::WindowUs(frameUs));
        if (keyUs) {
            piece.startUs = KeyframeAlignment::IsOn(piece.startUs, keyUs, frameUs) ? *keyUs
                                                                                   : std::min(piece.startUs, *keyUs);
        }
        m_sourceRead[piece.input] = true;
    }

    // Decoders and filter graphs of this part. Later parts are fitted to the encoders that the
    // first part opened.
    if (layout.video) {
        state.video.source = input.videoStream;
        state.video.copy = layout.videoCopy;
        if (!layout.videoCopy) {
            state.video.decoder = source.OpenDecoder(input.videoStream);
        }
    }
    for (size_t a = 0; a < layout.audioCount; ++a) {
        PieceState::Stream stream;
        stream.source = input.audioStreams[a];
        stream.copy = layout.audioCopy;
        if (!layout.audioCopy) {
            stream.decoder = source.OpenDecoder(stream.source);
        }
        state.audio.push_back(std::move(stream));
    }
    for (size_t s = 0; s < layout.subtitles.size(); ++s) {
        PieceState::Stream stream;
        stream.source = layout.subtitles[s].streamIndex;
        stream.copy = layout.subtitles[s].mode == SubtitleTrack::Mode::Copy;
        if (!stream.copy) {
            stream.decoder = source.OpenDecoder(stream.source);
        }
        state.subtitles.push_back(std::move(stream));
    }

    auto videoTarget = [&](const AVCodecContext& decoder) {
        VideoFilterTarget target;
        if (!layout.videoEncoderContext) {
            target = FirstVideoTarget(decoder, *source.Stream(input.videoStream));
        } else {
            const AVCodecContext& encoder = *layout.videoEncoderContext;
            target.width = encoder.width;
            target.height = encoder.height;
            target.letterbox = true;
            target.sampleAspect = encoder.sample_aspect_ratio;
            target.format = std::string(encoder.codec->name) == "gif" && m_job.gifMode == TranscodeJob::GifMode::Palette
                ? AV_PIX_FMT_NONE
                : encoder.pix_fmt;
            target.palette = target.format == AV_PIX_FMT_NONE;
            target.frameRate = m_job.singleFrame ? AVRational { 0, 1 } : encoder.framerate;
        }
        target.trimStartUs = piece.startUs;
        target.trimEndUs = piece.endUs;
        if (layout.burnInStream >= 0) {
            target.subtitlesFile = input.path;
            target.subtitlesIndex = SubtitleOrdinal(*source.Context(), layout.burnInStream);
        }
        target.threads = m_job.threads;
        return target;
    };
    auto templateVideo = [&](const AVCodecContext& decoder) {
        FramePtr frame = MakeFrame();
        frame->width = decoder.width;
        frame->height = decoder.height;
        frame->format = decoder.pix_fmt;
        frame->sample_aspect_ratio = decoder.sample_aspect_ratio;
        source.TakeShownPixelShape(input.videoStream, *frame);
        return frame;
    };
    auto audioTarget = [&](size_t a, const AVCodecContext& decoder) {
        AudioFilterTarget target;
        if (a < layout.audioLanes.size() && !layout.audioCopy) {
            // The encoder was opened by the first part; everything after matches it.
            const AVCodecContext& encoder = *writer.Encoder(layout.audioLanes[a]);
            target.sampleRate = encoder.sample_rate;
            target.format = encoder.sample_fmt;
            target.channels = encoder.ch_layout.nb_channels;
        } else {
            target = FirstAudioTarget(decoder);
        }
        target.trimStartUs = piece.startUs;
        target.trimEndUs = piece.endUs;
        target.threads = m_job.threads;
        return target;
    };
    auto templateAudio = [](const AVCodecContext& decoder) {
        FramePtr frame = MakeFrame();
        frame->format = decoder.sample_fmt;
        frame->sample_rate = decoder.sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &decoder.ch_layout);
        return frame;
    };

    const AVRational sourceRate
        = layout.video ? SourceFrameRate(*source.Stream(input.videoStream)) : AVRational { 25, 1 };
    if (state.video.decoder) {
        if (state.video.decoder->pix_fmt == AV_PIX_FMT_NONE || state.video.decoder->width <= 0) {
            throw EngineFailure(INVALID_FRAME_PARAMETERS, "The video of " + input.path.ToUtf8() + " has no frame size");
        }
        state.video.filter = std::make_unique<FrameFilter>(*templateVideo(*state.video.decoder), sourceRate,
            VideoChainOf(piece, true), videoTarget(*state.video.decoder));
    }
    for (size_t a = 0; a < state.audio.size(); ++a) {
        PieceState::Stream& stream = state.audio[a];
        if (stream.decoder) {
            if (stream.decoder->sample_fmt == AV_SAMPLE_FMT_NONE || stream.decoder->sample_rate <= 0) {
                throw EngineFailure(INVALID_FRAME_PARAMETERS, "The audio of " + input.path.ToUtf8() + " has no format");
            }
            stream.filter = std::make_unique<FrameFilter>(
                *templateAudio(*stream.decoder), AudioChainOf(a), audioTarget(a, *stream.decoder));
        }
    }

    // The source stream's tags, with the language the item knows where the stream names none.
    auto tagLane = [&](int lane, const AVStream* stream, const std::string& language) {
        AVDictionary* tags = nullptr;
        av_dict_copy(&tags, stream->metadata, 0);
        const AVDictionaryEntry* own = av_dict_get(tags, "language", nullptr, 0);
        if (!language.empty() && (!own || !*own->value)) {
            av_dict_set(&tags, "language", language.c_str(), 0);
        }
        writer.SetStreamMetadata(lane, tags);
        av_dict_free(&tags);
    };

    if (first) {
        if (state.video.copy) {
            layout.videoLane = writer.AddCopy(source.Stream(state.video.source));
        } else if (state.video.filter) {
            layout.videoLane
                = writer.AddVideoEncoder(layout.videoEncoder, layout.videoSetting, state.video.filter->Sink());
        }
        if (layout.videoLane >= 0) {
            writer.SetStreamMetadata(layout.videoLane, source.Stream(input.videoStream)->metadata);
            if (!state.video.copy) {
                // The picture was turned upright: an old-style turn tag would turn it once more.
                writer.RemoveStreamTag(layout.videoLane, "rotate");
            }
        }
        for (size_t a = 0; a < state.audio.size(); ++a) {
            const PieceState::Stream& stream = state.audio[a];
            const int lane = stream.copy
                ? writer.AddCopy(source.Stream(stream.source))
                : writer.AddAudioEncoder(layout.audioEncoder, layout.audioSetting, stream.filter->Sink());
            tagLane(lane, source.Stream(stream.source),
                a < input.audioLanguages.size() ? input.audioLanguages[a] : std::string());
            layout.audioLanes.push_back(lane);
        }
        for (size_t s = 0; s < state.subtitles.size(); ++s) {
            const PieceState::Stream& stream = state.subtitles[s];
            const int lane = stream.copy ? writer.AddCopy(source.Stream(stream.source))
                                         : writer.AddSubtitleEncoder(layout.subtitleEncoders[s], stream.decoder.get());
            tagLane(lane, source.Stream(stream.source), layout.subtitles[s].language);
            layout.subtitleLanes.push_back(lane);
        }
        for (size_t k = 0; k < layout.fileEncoders.size(); ++k) {
            const int lane = writer.AddSubtitleEncoder(layout.fileEncoders[k], layout.fileHeaders[k]->Decoder());
            AVDictionary* tags = nullptr;
            if (!layout.fileTags[k]->language.empty()) {
                av_dict_set(&tags, "language", layout.fileTags[k]->language.c_str(), 0);
            }
            if (!layout.fileTags[k]->title.empty()) {
                av_dict_set(&tags, "title", layout.fileTags[k]->title.c_str(), 0);
            }
            writer.SetStreamMetadata(lane, tags);
            av_dict_free(&tags);
            layout.fileLanes.push_back(lane);
        }
        if (layout.coverStream >= 0) {
            layout.coverLane = writer.AddCover(m_sources.front()->Stream(layout.coverStream));
        }
        writer.SetMetadata(m_job.copyMetadata ? m_sources.front()->Context()->metadata : nullptr, m_job.metadata);
        writer.Open();
        if (layout.coverLane >= 0) {
            writer.WriteCover(layout.coverLane, m_sources.front()->Stream(layout.coverStream)->attached_pic);
        }
        if (layout.videoLane >= 0 && !layout.videoCopy) {
            layout.videoEncoderContext = writer.Encoder(layout.videoLane);
        }
    }
    state.video.lane = layout.videoLane;
    for (size_t a = 0; a < state.audio.size(); ++a) {
        state.audio[a].lane = layout.audioLanes[a];
    }
    for (size_t s = 0; s < state.subtitles.size(); ++s) {
        state.subtitles[s].lane = layout.subtitleLanes[s];
    }

    // A cue that started before the part and still shows in it lies before where the seek to the
    // part lands, so the subtitle streams are read from a little earlier first. The main reading
    // then leaves the cues that start before the part to this.
    std::vector<PacketPtr> earlierCues;
    const bool lookedBack = !state.subtitles.empty() && piece.startUs > 0;
    if (lookedBack) {
        source.SeekTo(std::max<int64_t>(0, piece.startUs - CueLookBackUs));
        PacketPtr packet = MakePacket();
        while (source.ReadPacket(packet.get())) {
            m_control.CheckPoint();
            const AVStream* avStream = source.Stream(packet->stream_index);
            const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            if (ts != AV_NOPTS_VALUE && source.ToSourceUs(ts, avStream->time_base) >= piece.startUs) {
                break;
            }
            const bool cue = std::any_of(state.subtitles.begin(), state.subtitles.end(),
                [&](const PieceState::Stream& stream) { return stream.source == packet->stream_index; });
            if (cue) {
                earlierCues.push_back(MakePacket());
                av_packet_move_ref(earlierCues.back().get(), packet.get());
            }
            av_packet_unref(packet.get());
        }
        m_sourceRead[piece.input] = true;
    }

    if (m_sourceRead[piece.input] || piece.startUs > 0) {
        source.SeekTo(piece.startUs);
    }
    m_sourceRead[piece.input] = true;

    const int64_t frameUs = layout.video && !layout.videoCopy && state.video.filter ? std::max<int64_t>(1,
                                av_rescale_q(1,
                                    av_inv_q(av_buffersink_get_frame_rate(state.video.filter->Sink()).num > 0
                                            ? av_buffersink_get_frame_rate(state.video.filter->Sink())
                                            : sourceRate),
                                    MicrosecondBase))
                                                                                    : 0;

    auto report = [&] { m_progress->SetDone(doneBeforeUs + writer.WrittenUs()); };

    std::vector<int> cueStreams;
    for (const PieceState::Stream& stream : state.subtitles) {
        cueStreams.push_back(stream.source);
    }
    TimestampMender mender = MenderFor(input, source, cueStreams);
    // Where the part's streams end: a part to the source's end ends at the duration the source
    // claims, moved by as much as mended time stamps moved any stream later.
    auto endUs = [&] {
        if (!piece.toEnd || givenPiece.endUs == Unbounded) {
            return piece.endUs;
        }
        return givenPiece.endUs + mender.LongestDelayUs();
    };

    // Whether a frame or packet of the stream at the time leaps past everything the source holds.
    const int64_t claimedUs = source.DurationUs();
    int dropped = 0;
    auto leapsPastSource = [&](const PieceState::Stream& stream, int64_t us) {
        if (stream.keptUs != AV_NOPTS_VALUE && us <= stream.keptUs + FarPastSourceUs) {
            return false;
        }
        // Only a source that says how long it is can be told from: the other streams' times may
        // take it further, never make it shorter.
        if (claimedUs <= 0) {
            return false;
        }
        int64_t heldUs = claimedUs + mender.LongestDelayUs();
        auto reached = [&](const PieceState::Stream& other) {
            if (&other != &stream && other.keptUs != AV_NOPTS_VALUE) {
                heldUs = std::max(heldUs, other.keptUs);
            }
        };
        if (state.video.source >= 0) {
            reached(state.video);
        }
        for (const PieceState::Stream& other : state.audio) {
            reached(other);
        }
        return us > heldUs + FarPastSourceUs;
    };
    auto drop = [&](int streamIndex, int64_t us) {
        if (++dropped <= MaxJumpLines) {
            LOG(WARNING) << "Stream " << streamIndex << " of " << input.path.ToUtf8() << " leaps to " << us / 1000
                         << " ms, past everything the source holds; the frame is dropped";
        }
    };

    auto takeVideo = [&](AVFrame* frame) {
        if (state.stopAll) {
            return;
        }
        const int64_t outUs = frame->pts - piece.startUs + offsetUs;
        writer.WriteFrame(state.video.lane, frame, outUs);
        state.video.endUs = std::max(state.video.endUs, outUs + frameUs - offsetUs);
        if (m_job.singleFrame) {
            state.stopAll = true;
        }
    };
    auto takeAudio = [&](PieceState::Stream& target) {
        PieceState::Stream* stream = &target;
        return [&, stream](AVFrame* frame) {
            const int64_t outUs = frame->pts - piece.startUs + offsetUs;
            writer.WriteFrame(stream->lane, frame, outUs);
            stream->endUs = std::max(
                stream->endUs, outUs + av_rescale(frame->nb_samples, 1000000, frame->sample_rate) - offsetUs);
        };
    };

    // Hands decoded frames to the filter, rebuilding it when the source changes format midway.
    bool videoPushed = false;
    auto filterFrame = [&](PieceState::Stream& stream, AVFrame* frame, bool video, size_t audioIndex) {
        const AVStream* avStream = source.Stream(stream.source);
        if (video) {
            source.TakeShownPixelShape(stream.source, *frame);
        }
        int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        int64_t us;
        if (ts == AV_NOPTS_VALUE) {
            if (stream.lastUs != AV_NOPTS_VALUE) {
                us = stream.lastUs + 1;
            } else if (piece.startUs == 0) {
                // The first frame of the source lost its time to damage; it is shown first all the
                // same. After a seek the first frame may lie before the part, so it is passed over.
                us = 0;
            } else {
                return;
            }
        } else {
            us = source.ToSourceUs(ts, avStream->time_base);
        }
        if (leapsPastSource(stream, us)) {
            drop(stream.source, us);
            return;
        }
        stream.lastUs = us;
        stream.keptUs = us;
        const int64_t limitUs = endUs();
        if (us >= limitUs) {
            stream.done = true;
            return;
        }
        if (!video && piece.toEnd && limitUs != Unbounded && frame->sample_rate > 0) {
            // The sound ends where the part does, to the sample, as a trim would end it.
            const int64_t samples = av_rescale(limitUs - us, frame->sample_rate, 1000000);
            if (samples < frame->nb_samples) {
                frame->nb_samples = int(std::max<int64_t>(1, samples));
            }
        }
        if (!stream.filter->Accepts(*frame)) {
            stream.filter->Push(nullptr);
            if (video) {
                stream.filter->Pull(takeVideo);
                // The first pass ends at a change of format midway: the frames after it are not
                // stabilised.
                stream.filter = std::make_unique<FrameFilter>(
                    *frame, sourceRate, VideoChainOf(piece, !videoPushed), videoTarget(*stream.decoder));
            } else {
                stream.filter->Pull(takeAudio(stream));
                stream.filter = std::make_unique<FrameFilter>(
                    *frame, AudioChainOf(audioIndex), audioTarget(audioIndex, *stream.decoder));
            }
        }
        frame->pts = us;
        stream.filter->Push(frame);
        videoPushed = videoPushed || video;
        if (video) {
            stream.filter->Pull(takeVideo);
        } else {
            stream.filter->Pull(takeAudio(stream));
        }
    };

    auto decode = [&](PieceState::Stream& stream, AVPacket* packet, bool video, size_t audioIndex) {
        // A damaged packet loses its frame, as players do; the rest still converts. The error may
        // well be an earlier packet's, told by another decoding thread, so the frames the decoder
        // holds are taken all the same: above all when it is being drained at the end.
        avcodec_send_packet(stream.decoder.get(), packet);
        FramePtr frame = MakeFrame();
        for (int errors = 0;;) {
            const int received = avcodec_receive_frame(stream.decoder.get(), frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
                return;
            }
            if (received < 0) {
                if (++errors > MaxDecodeErrorsInARow) {
                    return;
                }
                continue;
            }
            errors = 0;
            if (!stream.done) {
                filterFrame(stream, frame.get(), video, audioIndex);
            }
            av_frame_unref(frame.get());
        }
    };

    std::optional<int64_t> firstVideoPtsUs;
    int videoPacketsCopied = 0;
    auto copyPacket = [&](PieceState::Stream& stream, AVPacket* packet) {
        const AVStream* avStream = source.Stream(stream.source);
        if (stream.source == input.videoStream && !firstVideoPtsUs && packet->pts != AV_NOPTS_VALUE) {
            firstVideoPtsUs = source.ToSourceUs(packet->pts, avStream->time_base);
        }
        const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        int64_t us;
        if (ts != AV_NOPTS_VALUE) {
            us = source.ToSourceUs(ts, avStream->time_base);
            const int delay = avStream->codecpar->video_delay;
            if (packet->dts == AV_NOPTS_VALUE && stream.source == input.videoStream && firstVideoPtsUs
                && videoPacketsCopied < delay) {
                // Matroska gives its first pictures no decoding time. Where pictures are shown out
                // of order, the first is decoded that many frames ahead of its showing and each of
                // the next one frame later, as the times given to those after them say.
                us = *firstVideoPtsUs
                    - (delay - videoPacketsCopied) * av_rescale_q(1, av_inv_q(sourceRate), MicrosecondBase);
            }
        } else {
            // A packet whose time stamps were lost to damage still holds its frame, which may be
            // the keyframe everything after it needs: it goes where it lies, one packet length
            // after the one before it.
            int64_t stepUs
                = packet->duration > 0 ? av_rescale_q(packet->duration, avStream->time_base, MicrosecondBase) : 0;
            if (stepUs <= 0 && stream.source == input.videoStream) {
                stepUs = av_rescale_q(1, av_inv_q(sourceRate), MicrosecondBase);
            }
            us = stream.lastUs == AV_NOPTS_VALUE ? piece.startUs : stream.lastUs + std::max<int64_t>(1, stepUs);
        }
        // A copied picture ends at a keyframe, which is decoded ahead of the last frames shown
        // before it: it is the keyframe, not the decoding time, that ends the part.
        const bool endingKey = stream.source == input.videoStream && (packet->flags & AV_PKT_FLAG_KEY)
            && packet->pts != AV_NOPTS_VALUE && stream.lastUs != AV_NOPTS_VALUE
            && source.ToSourceUs(packet->pts, avStream->time_base) >= endUs() - KeyframeAlignment::ToleranceUs;
        if (us >= endUs() || endingKey) {
            stream.done = true;
            return;
        }
        if (leapsPastSource(stream, us)) {
            drop(stream.source, us);
            return;
        }
        stream.lastUs = us;
        stream.keptUs = us;
        const int64_t ptsUs = packet->pts != AV_NOPTS_VALUE && ts != AV_NOPTS_VALUE
            ? source.ToSourceUs(packet->pts, avStream->time_base)
            : us;
        if (ptsUs < piece.startUs && stream.source != input.videoStream) {
            return;
        }
        packet->pts = ptsUs - piece.startUs + offsetUs;
        packet->dts = us - piece.startUs + offsetUs;
        packet->duration = av_rescale_q(packet->duration, avStream->time_base, MicrosecondBase);
        stream.endUs = std::max(stream.endUs, packet->pts + packet->duration - offsetUs);
        writer.WritePacket(stream.lane, packet);
        if (stream.source == input.videoStream) {
            ++videoPacketsCopied;
        }
    };

    auto subtitle = [&](PieceState::Stream& stream, AVPacket* packet) {
        if (stream.copy) {
            const AVStream* avStream = source.Stream(stream.source);
            if (packet->pts == AV_NOPTS_VALUE) {
                return;
            }
            const int64_t us = source.ToSourceUs(packet->pts, avStream->time_base);
            const int64_t durationUs = av_rescale_q(packet->duration, avStream->time_base, MicrosecondBase);
            const std::optional<CueSpan> shown
                = CueSpan { us, us + std::max<int64_t>(0, durationUs) }.VisibleIn(piece.startUs, piece.endUs);
            if (!shown) {
                return;
            }
            packet->pts = shown->startUs - piece.startUs + offsetUs;
            packet->dts = packet->pts;
            packet->duration = shown->endUs - shown->startUs;
            writer.WritePacket(stream.lane, packet);
            return;
        }
        AVSubtitle decoded {};
        int got = 0;
        if (avcodec_decode_subtitle2(stream.decoder.get(), &decoded, &got, packet) < 0 || !got) {
            return;
        }
        if (decoded.pts != AV_NOPTS_VALUE) {
            const int64_t us = source.ToSourceUs(decoded.pts, AV_TIME_BASE_Q);
            const CueSpan cue { us + int64_t(decoded.start_display_time) * 1000,
                us + int64_t(decoded.end_display_time) * 1000 };
            if (const std::optional<CueSpan> shown = cue.VisibleIn(piece.startUs, piece.endUs)) {
                decoded.start_display_time = 0;
                decoded.end_display_time
                    = uint32_t(std::min<int64_t>((shown->endUs - shown->startUs) / 1000, UINT32_MAX - 1));
                try {
                    writer.WriteSubtitle(stream.lane, decoded, shown->startUs - piece.startUs + offsetUs);
                } catch (...) {
                    avsubtitle_free(&decoded);
                    throw;
                }
            }
        }
        avsubtitle_free(&decoded);
    };

    // Attached files' cues go out as the part's reading passes their start, so they interleave
    // with the picture. A cue showing across a cut edge keeps the part that stays.
    const std::vector<std::unique_ptr<SubtitleFileSource>>& files = m_subtitleFiles[piece.input];
    std::vector<size_t> nextCue(files.size(), 0);
    auto writeCues = [&](int64_t untilUs) {
        for (size_t k = 0; k < files.size(); ++k) {
            const std::vector<SubtitleFileSource::Cue>& cues = files[k]->Cues();
            for (size_t& next = nextCue[k]; next < cues.size() && cues[next].startUs <= untilUs; ++next) {
                const SubtitleFileSource::Cue& cue = cues[next];
                const std::optional<CueSpan> visible
                    = CueSpan { cue.startUs, cue.endUs }.VisibleIn(piece.startUs, piece.endUs);
                if (!visible) {
                    continue;
                }
                // The encoder only reads the cue's text, so a shallow copy may carry the new times.
                AVSubtitle shown = cue.subtitle;
                shown.start_display_time = 0;
                shown.end_display_time
                    = uint32_t(std::min<int64_t>((visible->endUs - visible->startUs) / 1000, UINT32_MAX - 1));
                writer.WriteSubtitle(layout.fileLanes[k], shown, visible->startUs - piece.startUs + offsetUs);
            }
        }
    };

    auto allDone = [&] {
        if (state.stopAll) {
            return true;
        }
        bool any = false;
        if (state.video.source >= 0) {
            any = true;
            if (!state.video.done) {
                return false;
            }
        }
        for (const PieceState::Stream& stream : state.audio) {
            any = true;
            if (!stream.done) {
                return false;
            }
        }
        return any;
    };

    for (const PacketPtr& cue : earlierCues) {
        for (PieceState::Stream& stream : state.subtitles) {
            if (cue->stream_index == stream.source) {
                subtitle(stream, cue.get());
            }
        }
    }
    auto startsBeforePart = [&](const AVPacket& cue) {
        return cue.pts != AV_NOPTS_VALUE
            && source.ToSourceUs(cue.pts, source.Stream(cue.stream_index)->time_base) < piece.startUs;
    };

    // Packets read ahead to judge a leap come first.
    std::deque<PacketPtr> readAhead;
    PacketPtr packet = MakePacket();
    auto readPacket = [&] {
        if (readAhead.empty()) {
            return source.ReadPacket(packet.get());
        }
        av_packet_move_ref(packet.get(), readAhead.front().get());
        readAhead.pop_front();
        return true;
    };
    // Where cues (streams, files or burnt in) are timed by the source's own clock, a hole in the
    // file, which every stream crosses at once, keeps its length: closing it would show the cues
    // after it early. Elsewhere it is closed like any other leap, which keeps the output to what
    // the source holds.
    const bool keepHoles = !state.subtitles.empty() || !files.empty() || layout.burnInStream >= 0;
    // A leap of one stream is judged by what follows it: the stream falling back behind it, or
    // nothing more of the stream at all, makes it a packet out of line, put where the stream was
    // going; every other stream reaching as far makes it a hole in the file.
    auto judgeLeap = [&] {
        const bool others = mender.OthersWatched(*packet);
        bool continues = false;
        TimestampMender::Leap verdict = TimestampMender::Leap::Unknown;
        for (size_t i = 0;; ++i) {
            if (i == readAhead.size()) {
                if (readAhead.size() >= MaxLeapLookAhead) {
                    break;
                }
                PacketPtr later = MakePacket();
                if (!source.ReadPacket(later.get())) {
                    if (!continues) {
                        mender.PutInLine(*packet);
                        return;
                    }
                    break;
                }
                readAhead.push_back(std::move(later));
            }
            switch (mender.JudgeLeap(*packet, *readAhead[i])) {
            case TimestampMender::Leap::Wild:
                mender.PutInLine(*packet);
                return;
            case TimestampMender::Leap::Continues:
                continues = true;
                break;
            case TimestampMender::Leap::Covered:
            case TimestampMender::Leap::Hole:
            case TimestampMender::Leap::Jump:
                if (verdict == TimestampMender::Leap::Unknown) {
                    verdict = mender.JudgeLeap(*packet, *readAhead[i]);
                }
                break;
            case TimestampMender::Leap::Unknown:
                break;
            }
            if (continues && (!others || verdict != TimestampMender::Leap::Unknown)) {
                break;
            }
        }
        const int64_t leapUs = source.ToSourceUs(packet->dts, source.Stream(packet->stream_index)->time_base);
        if (verdict == TimestampMender::Leap::Hole && keepHoles && claimedUs > 0
            && leapUs <= claimedUs + mender.LongestDelayUs() + LeapSlackUs) {
            // Only a leap that lands inside the source can be a hole in it.
            mender.KeepHole(*packet);
            LOG(WARNING) << "Every stream of " << input.path.ToUtf8() << " leaps ahead at " << leapUs / 1000
                         << " ms; the hole is kept so that cues stay with the picture";
        }
    };

    int jumps = 0;
    while (!allDone() && readPacket()) {
        m_control.CheckPoint();
        const int index = packet->stream_index;
        if (mender.LeapsAhead(*packet)) {
            judgeLeap();
        }
        if (mender.Mend(*packet) && ++jumps <= MaxJumpLines) {
            LOG(WARNING) << "Stream " << index << " of " << input.path.ToUtf8() << " jumps in time at "
                         << source.ToSourceUs(packet->dts, source.Stream(index)->time_base) / 1000
                         << " ms; its time stamps are mended";
        }
        if (!files.empty()) {
            const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            if (ts != AV_NOPTS_VALUE) {
                writeCues(source.ToSourceUs(ts, source.Stream(index)->time_base));
            }
        }
        if (index == state.video.source && !state.video.done) {
            if (state.video.copy) {
                copyPacket(state.video, packet.get());
            } else {
                decode(state.video, packet.get(), true, 0);
            }
        }
        for (size_t a = 0; a < state.audio.size(); ++a) {
            PieceState::Stream& stream = state.audio[a];
            if (index == stream.source && !stream.done) {
                if (stream.copy) {
                    copyPacket(stream, packet.get());
                } else {
                    decode(stream, packet.get(), false, a);
                }
            }
        }
        for (PieceState::Stream& stream : state.subtitles) {
            if (index == stream.source && !(lookedBack && startsBeforePart(*packet))) {
                subtitle(stream, packet.get());
            }
        }
        av_packet_unref(packet.get());
        report();
    }

    writeCues(std::numeric_limits<int64_t>::max());
    if (dropped > 0 || mender.WildPresentations() > 0) {
        const std::string why = "The time stamps of " + input.path.ToUtf8()
            + " are damaged: " + std::to_string(mender.WildPresentations() + dropped)
            + " lay far outside the source and were " + (dropped > 0 ? "dropped or mended" : "mended");
        LOG(WARNING) << why;
        m_warnings.push_back(ProcessingError(SOURCE_FILE_IO_ERROR, why));
    }

    // Drain what the decoders and filters still hold.
    if (state.video.decoder) {
        if (!state.video.done && !state.stopAll) {
            decode(state.video, nullptr, true, 0);
        }
        state.video.filter->Push(nullptr);
        state.video.filter->Pull(takeVideo);
    }
    for (size_t a = 0; a < state.audio.size(); ++a) {
        PieceState::Stream& stream = state.audio[a];
        if (stream.decoder) {
            if (!stream.done && !state.stopAll) {
                decode(stream, nullptr, false, a);
            }
            stream.filter->Push(nullptr);
            stream.filter->Pull(takeAudio(stream));
        }
    }
    report();

    // The part lasts as long as its longest stream; the next part starts after it for all
    // streams, so every cut keeps sound and picture together.
    int64_t length = 0;
    if (givenPiece.toEnd && givenPiece.endUs != Unbounded && !layout.videoCopy && jumps > 0) {
        // Mended stretches may run the part past the duration the source claims.
        length = givenPiece.endUs - givenPiece.startUs;
        length = std::max(length, state.video.endUs);
        for (const PieceState::Stream& stream : state.audio) {
            length = std::max(length, stream.endUs);
        }
    } else if (givenPiece.endUs != Unbounded && givenPiece.endUs <= source.DurationUs() && !layout.videoCopy) {
        length = givenPiece.endUs - piece.startUs;
    } else {
        length = std::max(length, state.video.endUs);
        for (const PieceState::Stream& stream : state.audio) {
            length = std::max(length, stream.endUs);
        }
    }
    return length;
}

} // namespace Proc
} // namespace Zelmar
