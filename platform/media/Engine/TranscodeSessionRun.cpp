#include "media/Engine/TranscodeSessionInternal.h"

#include "media/Engine/CueSpan.h"
#include "media/Engine/EngineFailure.h"
#include "media/Engine/KeyframeAlignment.h"
#include "media/Engine/OutputWriter.h"
#include "media/Engine/RunControl.h"
#include "media/Engine/SubtitleFileSource.h"
#include "media/Engine/TimestampMender.h"

extern "C" {
#include <libavfilter/buffersink.h>
}

#include <glog/logging.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>

namespace Zelmar {
namespace Proc {

using namespace TranscodeSessionDetail;

namespace {

// How far before a part its subtitle streams are read for cues still showing at its start. Cues
// last seconds; libavformat's Matroska reader looks back as far for the same reason.
constexpr int64_t CueLookBackUs = 30 * 1000000;

// Log lines for mended time stamps per part; a badly damaged file has many.
constexpr int MaxJumpLines = 20;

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

// Whether the output keeps each picture at the time it has in the source, only dropping those that
// come faster than its rate, rather than making one picture of every tick of the rate, which holds
// a picture over every stretch where none decodes (damaged pictures, a hole in the file, times that
// leap) and repeats it there. The pictures are the source's wherever the output keeps the source's
// rate and its format times each picture, as players go by; a rate the preset asks for, an MPEG
// program stream (DVD players expect a picture every tick) or a format without times of its own
// is made at every tick, and so is a picture that something timed by the clock is drawn on
// (subtitles burnt in, a caption shown for a span), so that it shows when it should.
bool KeepsPictureTimes(
    const AVOutputFormat& format, const VideoEncoderSetting& setting, bool burnIn, const FilterChain& chain)
{
    if (setting.frameRateNum > 0 || burnIn || (format.flags & AVFMT_NOTIMESTAMPS)) {
        return false;
    }
    for (const char* programStream : { "mpeg", "vob", "dvd", "svcd", "vcd" }) {
        if (std::strcmp(format.name, programStream) == 0) {
            return false;
        }
    }
    const auto timed = [](const FilterOptions& options) {
        return std::any_of(options.begin(), options.end(), [](const auto& option) { return option.first == "enable"; });
    };
    return std::none_of(chain.begin(), chain.end(), [&](const FilterStep& step) {
        return timed(step.options) || std::any_of(step.nodes.begin(), step.nodes.end(), [&](const FilterNode& node) {
            return timed(node.options);
        });
    });
}

} // namespace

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
        const int64_t frameUs = FrameUsOf(source, input.videoStream);
        const std::optional<int64_t> keyUs
            = KeyframeFrom(source, input.videoStream, piece.startUs + KeyframeAlignment::WindowUs(frameUs));
        if (keyUs) {
            piece.startUs
                = KeyframeAlignment::IsOn(piece.startUs, keyUs, frameUs) ? *keyUs : std::min(piece.startUs, *keyUs);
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

    const bool repeatPictures
        = !KeepsPictureTimes(*writer.Format(), layout.videoSetting, layout.burnInStream >= 0, m_job.videoFilters);
    auto videoTarget = [&](const AVCodecContext& decoder) {
        VideoFilterTarget target;
        if (!layout.videoEncoderContext) {
            target = FirstVideoTarget(decoder, source, input.videoStream);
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
        target.repeatPictures = repeatPictures;
        target.trimStartUs = piece.startUs;
        target.trimEndUs = piece.endUs;
        if (layout.burnInStream >= 0) {
            target.subtitlesFile = input.path;
            target.subtitlesIndex = SubtitleOrdinal(*source.Context(), layout.burnInStream);
            target.subtitlesLook = layout.burnInLook;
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

    const AVRational sourceRate = layout.video ? source.FrameRate(input.videoStream) : AVRational { 25, 1 };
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
        if (!repeatPictures && !writer.TakesPicture(state.video.lane, outUs)) {
            return;
        }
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
        DecodePacket(stream.decoder.get(), packet, [&](AVFrame* frame) {
            if (!stream.done) {
                filterFrame(stream, frame, video, audioIndex);
            }
        });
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
    // with the picture. A cue showing across a cut edge keeps the part that stays, and so does one
    // showing past the end of the picture and sound: the subtitles never make the output longer.
    const std::vector<std::unique_ptr<SubtitleFileSource>>& files = m_subtitleFiles[piece.input];
    std::vector<size_t> nextCue(files.size(), 0);
    auto writeCues = [&](int64_t untilUs, int64_t partEndUs) {
        for (size_t k = 0; k < files.size(); ++k) {
            const std::vector<SubtitleFileSource::Cue>& cues = files[k]->Cues();
            for (size_t& next = nextCue[k]; next < cues.size() && cues[next].startUs <= untilUs; ++next) {
                const SubtitleFileSource::Cue& cue = cues[next];
                const std::optional<CueSpan> visible
                    = CueSpan { cue.startUs, cue.endUs }.VisibleIn(piece.startUs, std::min(piece.endUs, partEndUs));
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
                writeCues(source.ToSourceUs(ts, source.Stream(index)->time_base), endUs());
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
    if (!files.empty()) {
        // The cues not yet passed: those that start before the picture and sound end.
        int64_t streamsEndUs = state.video.source >= 0 ? state.video.endUs : 0;
        for (const PieceState::Stream& stream : state.audio) {
            streamsEndUs = std::max(streamsEndUs, stream.endUs);
        }
        if (state.video.source < 0 && state.audio.empty()) {
            streamsEndUs = endUs() == Unbounded ? Unbounded : endUs() - piece.startUs;
        }
        const int64_t partEndUs
            = std::min(endUs(), streamsEndUs == Unbounded ? Unbounded : piece.startUs + streamsEndUs);
        writeCues(partEndUs - 1, partEndUs);
    }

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
