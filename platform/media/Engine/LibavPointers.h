#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace Zelmar {
namespace Proc {

// Owning pointers for libav objects, so that every early return and thrown failure releases them.
struct LibavDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
    void operator()(SwsContext* context) const { sws_freeContext(context); }
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, LibavDeleter>;
using FramePtr = std::unique_ptr<AVFrame, LibavDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, LibavDeleter>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, LibavDeleter>;
using SwsContextPtr = std::unique_ptr<SwsContext, LibavDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, LibavDeleter>;
// An input format context (closed with avformat_close_input).
using InputContextPtr = std::unique_ptr<AVFormatContext, LibavDeleter>;

inline FramePtr MakeFrame()
{
    return FramePtr(av_frame_alloc());
}

// A picture of the size and format with its own buffers, rows aligned for vector code; null when
// the memory is not there.
inline FramePtr MakeVideoFrame(int width, int height, AVPixelFormat format)
{
    FramePtr frame = MakeFrame();
    if (!frame) {
        return nullptr;
    }
    frame->width = width;
    frame->height = height;
    frame->format = format;
    if (av_frame_get_buffer(frame.get(), 64) < 0) {
        return nullptr;
    }
    return frame;
}

inline PacketPtr MakePacket()
{
    return PacketPtr(av_packet_alloc());
}

inline std::string AvErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = { 0 };
    av_strerror(error, text, sizeof(text));
    return text;
}

} // namespace Proc
} // namespace Zelmar
