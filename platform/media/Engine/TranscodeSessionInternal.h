#pragma once

// What the files of TranscodeSession share: the private state of a run and the helpers more than
// one stage of it needs.

#include "media/Engine/MediaSource.h"
#include "media/Engine/SubtitleFileSource.h"
#include "media/Engine/TimestampMender.h"
#include "media/Engine/TranscodeSession.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace Zelmar {
namespace Proc {

namespace TranscodeSessionDetail {

constexpr int64_t Unbounded = std::numeric_limits<int64_t>::max();
constexpr AVRational MicrosecondBase { 1, 1000000 };

// The first keyframe of the picture a seek to the time lands on, as the packets themselves say;
// none when it cannot be told within a bounded read.
inline std::optional<int64_t> KeyframeFrom(MediaSource& source, int videoStream, int64_t timeUs)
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

// How long one picture shows, by the rate the stream gives or is taken to have.
inline int64_t FrameUsOf(MediaSource& source, int streamIndex)
{
    const AVRational rate = source.FrameRate(streamIndex);
    return rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), MicrosecondBase) : 0;
}

// Frames the decoder may fail to give one after another before what it still holds is given up.
constexpr int MaxDecodeErrorsInARow = 64;

// Sends the packet (null drains the decoder) and hands `take` each frame the decoder gives back.
// A damaged packet loses its frame, as players do; the rest still converts. The error may well be
// an earlier packet's, told by another decoding thread, so the frames the decoder holds are taken
// all the same: above all when it is being drained at the end.
template <typename Take> void DecodePacket(AVCodecContext* decoder, const AVPacket* packet, Take&& take)
{
    avcodec_send_packet(decoder, packet);
    FramePtr frame = MakeFrame();
    for (int errors = 0;;) {
        const int received = avcodec_receive_frame(decoder, frame.get());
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
        take(frame.get());
        av_frame_unref(frame.get());
    }
}

// The streams of a source whose time stamps are kept in line while it is read: the picture and
// the sound that the job uses, and the subtitle streams it reads, whose cues come and go.
inline TimestampMender MenderFor(const JobInput& input, const MediaSource& source, const std::vector<int>& subtitles)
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

} // namespace TranscodeSessionDetail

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
    SubtitleLook burnInLook;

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

} // namespace Proc
} // namespace Zelmar
