/*
 * Settles, before anything is written, which streams the output holds, whether each kind is copied
 * or encoded, and which stretches of the sources go into which file. DecideLayout takes the first
 * input as the model and checks the others against it, calling ChooseVideoEncoder only when the
 * picture is not copied. MakePlans turns the cuts into pieces grouped by output path and adds up
 * the length that progress is measured against. Both need the sources opened already, and both
 * throw EngineFailure for a job that cannot be met. RunPiece later reads the layout and adds its
 * lanes to it.
 */
#include "media/Engine/TranscodeSessionInternal.h"

#include "media/Engine/CodecChoice.h"
#include "media/Engine/EncoderChoice.h"
#include "media/Engine/EngineFailure.h"
#include "media/Engine/KeyframeAlignment.h"
#include "media/Engine/Orientation.h"
#include "media/Engine/OutputWriter.h"
#include "media/Engine/SubtitleFileSource.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>

namespace Zelmar {
namespace Proc {

using namespace TranscodeSessionDetail;

namespace {

const char* const CopyEncoder = "copy";

// Joined parts that are copied share one output stream described by the first part, so a part that
// differs here forces encoding.
bool SameVideo(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.codec_id == b.codec_id && a.width == b.width && a.height == b.height && a.format == b.format;
}

// Copied sound is not resampled: a part at 44100 Hz cannot follow one at 48000 Hz in the same
// stream.
bool SameAudio(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.codec_id == b.codec_id && a.sample_rate == b.sample_rate
        && a.ch_layout.nb_channels == b.ch_layout.nb_channels;
}

} // namespace

// Starts from a fresh Layout. The order matters: the burn-in choice and the audio count made first
// decide below whether copying is possible and what the other inputs must offer.
void TranscodeSession::DecideLayout()
{
    m_layout = std::make_unique<Layout>();
    Layout& layout = *m_layout;
    const JobInput& first = m_job.inputs.front();
    const AVOutputFormat* format = av_guess_format(m_job.muxer.c_str(), nullptr, nullptr);
    const bool joined = m_job.inputs.size() > 1;

    layout.video = !m_job.video.encoder.empty() && first.videoStream >= 0;
    layout.audioCount = (m_job.audio.encoder.empty() || m_job.singleFrame) ? 0 : first.audioStreams.size();

    // Tracks are taken from a lone input only. The first burn-in track wins and further ones are
    // passed over; without a picture to draw on, a burn-in track is dropped and does not count as
    // a stream of the output.
    if (!joined && !m_job.singleFrame) {
        for (const SubtitleTrack& track : first.subtitleTracks) {
            if (track.mode == SubtitleTrack::Mode::BurnIn) {
                if (layout.video && layout.burnInStream < 0) {
                    layout.burnInStream = track.streamIndex;
                    layout.burnInLook = track.look;
                }
            } else {
                layout.subtitles.push_back(track);
            }
        }
    }
    if (!layout.video && layout.audioCount == 0 && layout.subtitles.empty()) {
        // A job for sound alone whose source has none gets its own error code; every other empty
        // layout gets the general one.
        if (!m_job.audio.encoder.empty() && m_job.video.encoder.empty() && first.audioStreams.empty()) {
            throw EngineFailure(NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET, "The source has no audio stream");
        }
        throw EngineFailure(NO_ELIGIBLE_STREAMS, "The source has no stream for this output");
    }

    // The first input set the layout, so checking starts at the second. Extra audio streams are
    // allowed: with an audio count of 1, an input with 2 passes and one with none fails.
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
        // A 1920x1080 picture with a quarter turn is shown as 1080x1920, so a requested width of
        // 1080 still allows a copy.
        const int shownWidth = turn.Swaps() ? source.height : source.width;
        const int shownHeight = turn.Swaps() ? source.width : source.height;
        // Each condition rules out something that needs decoded pictures or that the container
        // cannot hold. The codec query must answer exactly 1, since a negative answer means that
        // libavformat does not know.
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
                FrameUsOf(part, input.videoStream),
                [&](int64_t timeUs) { return KeyframeFrom(part, input.videoStream, timeUs); });
            // The keyframe search moved the reading position, so the next pass has to seek before
            // it reads.
            m_sourceRead[i] = true;
        }
        // An explicit copy fails when it is impossible, whereas a lossless job quietly falls back
        // to encoding.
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
        // Zero for rate and channels means as in the source; any other value, or a filter on any
        // used track, needs decoded sound.
        bool canCopy = m_job.audio.sampleRate == 0 && m_job.audio.channels == 0;
        for (size_t a = 0; canCopy && a < layout.audioCount; ++a) {
            canCopy = AudioChainOf(a).empty();
        }
        // One flag covers all tracks, so a single track that cannot be copied makes every track be
        // encoded: with two tracks where only the second is refused by the format, both are
        // encoded.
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
                // The first candidate is taken without a trial opening, unlike the video encoder,
                // and its name may differ from the one the job asks for.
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
            // The empty entry keeps this list in step with layout.subtitles, as RunPiece uses one
            // index for both.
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
                // The first attached picture that has data settles the matter: if the format
                // cannot take it, later ones are not tried.
                break;
            }
        }
    }
    for (size_t i = 0; i < m_subtitleFiles.size(); ++i) {
        // Starting at the number of lanes found so far gives each position to the first input that
        // has it. With one file on input 0 and three on input 1, lane 0 comes from input 0 and
        // lanes 1 and 2 from input 1.
        for (size_t k = layout.fileEncoders.size(); k < m_subtitleFiles[i].size(); ++k) {
            const SubtitleFileSource& file = *m_subtitleFiles[i][k];
            const AVCodec* encoder = SubtitleFileSource::EncoderFor(format, file.Codec());
            if (!encoder) {
                throw EngineFailure(UNSUPPORTED_CODEC_BY_FORMAT,
                    "The output format " + m_job.muxer + " cannot hold the subtitles of "
                        + m_job.inputs[i].subtitleFiles[k].path.ToUtf8());
            }
            layout.fileEncoders.push_back(encoder);
            // These are borrowed pointers into m_subtitleFiles and m_job, which must stay
            // unchanged until RunPiece has opened the lanes.
            layout.fileHeaders.push_back(&file);
            layout.fileTags.push_back(&m_job.inputs[i].subtitleFiles[k]);
        }
    }
}

// Stores the first candidate that opens with the settings it would really get, so a refusal shows
// up here and not in the middle of a run.
void TranscodeSession::ChooseVideoEncoder(
    const AVCodecParameters& source, const AVStream& stream, const AVOutputFormat* format)
{
    const VideoEncoderSetting& setting = m_job.video;
    // Used for both the trial and the stored result, so that the encoder is later opened with the
    // settings that were tried.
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
            // The list ends with AV_PIX_FMT_NONE. A name FFmpeg does not know also yields that
            // value, so the walk reaches the end and the request is cleared.
            while (*format != AV_PIX_FMT_NONE && *format != requested) {
                ++format;
            }
            if (*format == AV_PIX_FMT_NONE) {
                chosen.pixelFormat.clear();
            }
        }
        return chosen;
    };
    // These sizes serve the trial only. The stored setting keeps its zeros, and FirstVideoTarget
    // passes them on to the filter.
    const int width = setting.width > 0 ? setting.width : source.width;
    const int height = setting.height > 0 ? setting.height : source.height;
    const AVRational rate = setting.frameRateNum > 0
        ? AVRational { setting.frameRateNum, std::max(1, setting.frameRateDen) }
        : m_sources[0]->FrameRate(stream.index);
    // A hardware encoder the probe found may still refuse this picture or its driver may be gone:
    // only opening it tells, and the conversion goes on in software then.
    const CodecChoice::Candidate chosen = CodecChoice::FirstThatOpens(
        CodecChoice::Encoders(setting.encoder, AVMEDIA_TYPE_VIDEO), [&](const AVCodec* encoder) {
            const VideoEncoderSetting candidate = settingFor(encoder);
            // The global header flag is part of the trial because it changes how the encoder is
            // opened for containers that keep the codec headers apart from the packets.
            return OutputWriter::VideoEncoderOpens(encoder, candidate, width, height,
                EncoderChoice::PixelFormat(encoder, AVPixelFormat(source.format), candidate.pixelFormat),
                EncoderChoice::FrameRate(encoder, rate), (format->flags & AVFMT_GLOBALHEADER) != 0);
        });
    m_layout->videoEncoder = chosen.codec;
    m_layout->videoSetting = settingFor(chosen.codec);
}

// Fills m_plans and m_totalUs in one of three ways: one open piece for a still, one output per
// cut, or one output joined from all pieces.
void TranscodeSession::MakePlans()
{
    // In a source of 10 s, a cut from 8 s to 12 s becomes 8 s to 10 s and is marked as running to
    // the end. With an unknown duration the end stays as given and the mark is always set, which
    // makes the later passes read until the source runs out.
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
        // An input without cuts gets a single default segment, so the loop below handles both
        // cases alike.
        const std::vector<CutSegment> cuts
            = input.cuts.empty() ? std::vector<CutSegment> { CutSegment {} } : input.cuts;
        for (const CutSegment& cut : cuts) {
            Piece piece = clamp(*m_sources[index], cut);
            piece.input = index;
            // A cut that starts past the end turns empty when clamped: 12 s to 15 s in a source of
            // 10 s becomes 12 s to 10 s and is dropped.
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
        // The end can stay open because RunPiece stops by itself after the first picture it
        // writes.
        piece.endUs = Unbounded;
        m_plans.push_back(Plan { { piece }, m_job.outputPaths.front() });
        // An open piece would add nothing to the sum below, so the still gets a total of one to
        // keep it above zero.
        m_totalUs = 1;
        return;
    }
    if (m_job.splitCuts) {
        const std::vector<Piece> pieces = piecesOf(0);
        // Pieces and names are paired by index, so one dropped cut would give the cuts after it
        // the wrong names; comparing the piece count catches that. A split job without any cuts
        // fails here too, having one piece against zero cuts.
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
        // Pieces follow the order of the inputs and, within an input, the order of its cuts; they
        // are not sorted by time, so cuts may be rearranged or repeated.
        for (size_t i = 0; i < m_job.inputs.size(); ++i) {
            const std::vector<Piece> pieces = piecesOf(i);
            plan.pieces.insert(plan.pieces.end(), pieces.begin(), pieces.end());
        }
        if (plan.pieces.empty()) {
            throw EngineFailure(TARGET_AREA_BEYOND_FRAME, "The cut segments lie outside the source");
        }
        m_plans.push_back(plan);
    }
    // Pieces of 0 s to 4 s and 6 s to 9 s give 7000000. Open pieces add nothing, so a total of
    // zero is possible when no length is known.
    m_totalUs = 0;
    for (const Plan& plan : m_plans) {
        for (const Piece& piece : plan.pieces) {
            m_totalUs += piece.endUs == Unbounded ? 0 : piece.endUs - piece.startUs;
        }
    }
}

} // namespace Proc
} // namespace Zelmar
