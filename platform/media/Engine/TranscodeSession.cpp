#include "media/Engine/TranscodeSession.h"

#include "media/Engine/CodecChoice.h"
#include "media/Engine/EngineFailure.h"
#include "media/Engine/JobRunner.h"
#include "media/Engine/OutputPlacement.h"
#include "media/Engine/OutputWriter.h"
#include "media/Engine/RunControl.h"
#include "media/Engine/SubtitleFileSource.h"
#include "media/Engine/TranscodeSessionInternal.h"
#include "media/Engine/TruncatedSource.h"

#include <glog/logging.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace Zelmar {
namespace Proc {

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
        // is caught when the output is moved there. A folder removed during a batch (or before
        // it) is made again, as the user would make it.
        const std::string folder = path.parent_path().empty() ? "." : path.parent_path().ToUtf8();
        struct stat info { };
        if (::stat(folder.c_str(), &info) != 0 && OutputPlacement::MakeOutputFolder(ioPath(folder))) {
            LOG(WARNING) << "The output folder " << folder << " was gone; it is made again";
        }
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
    const ioPath temporaryFolder
        = OutputPlacement::TemporaryFolderFor(m_temporaryFolder, JobRunner::DefaultTemporaryDir(), m_job.outputPaths);
    if (temporaryFolder != m_temporaryFolder) {
        LOG(INFO) << "The temporary folder " << m_temporaryFolder.ToUtf8() << " lies in the output's folder; "
                  << temporaryFolder.ToUtf8() << " is used instead";
    }
    OutputPlacement analysisFiles(temporaryFolder);
    AnalyseAll(analysisFiles);
    OutputPlacement placement(temporaryFolder);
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
    // Told before any other warning: the user has to know where the output is.
    for (const OutputPlacement::Kept& kept : placement.KeptInstead()) {
        const std::string why = "The output folder " + kept.folder.ToUtf8() + " " + kept.why
            + ": the output is kept as " + kept.file.ToUtf8();
        LOG(WARNING) << why;
        m_warnings.insert(m_warnings.begin(), ProcessingError(CAN_NOT_CREATE_OUTPUT_FILE, why));
    }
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
            const int64_t keptUntilUs = KeptUntilUs(input, source);
            for (const SubtitleFile& file : input.subtitleFiles) {
                m_subtitleFiles.back().push_back(std::make_unique<SubtitleFileSource>(
                    file.path, m_control, file.encoding, file.shiftUs, keptUntilUs));
            }
        }
    }
}

int64_t TranscodeSession::KeptUntilUs(const JobInput& input, const MediaSource& source)
{
    // Mended time stamps may move the streams' end a little past the length the source claims.
    constexpr int64_t MendedSlackUs = 2 * 1000000;
    const int64_t durationUs = source.DurationUs();
    int64_t endUs = durationUs > 0 ? durationUs + MendedSlackUs : TranscodeSessionDetail::Unbounded;
    if (!input.cuts.empty()) {
        int64_t cutsEndUs = 0;
        for (const CutSegment& cut : input.cuts) {
            cutsEndUs = std::max(cutsEndUs, cut.endUs);
        }
        endUs = std::min(endUs, cutsEndUs);
    }
    return endUs;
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

} // namespace Proc
} // namespace Zelmar
