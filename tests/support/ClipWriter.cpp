/*
 * Paints a synthetic test clip, encodes it and muxes it into a file with FFmpeg's libraries. Each
 * stream is a source that creates its AVStream in its constructor, so all sources must exist
 * before the container header is written. The main loop then keeps asking the source with the
 * earliest next time to write, and encoded packets pass through one shared muxing object that
 * converts their timestamps and owns the container context. After the last frame the sources are
 * flushed, then the container, then the trailer is written. Failures travel as exceptions, and the
 * public entry point removes the unfinished file before passing them on.
 */
#include "ClipWriter.h"
#include "media/Engine/LibavPointers.h"

#include "FrameScaler.h"
#include "TestPattern.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace Zelmar {
namespace Test {

namespace {

using Proc::CodecContextPtr;
using Proc::FramePtr;
using Proc::PacketPtr;

std::string ErrorText(int error)
{
    return Proc::AvErrorText(error);
}

// The error code is appended only when it is negative, so the default of 0 gives a message without
// a library reason. Being noreturn, it lets callers carry on after a null check without an else
// branch.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int error = 0)
{
    std::string message = "Cannot generate " + path + ": " + what;
    if (error < 0) {
        message += " (" + ErrorText(error) + ")";
    }
    throw std::runtime_error(message);
}

// FFmpeg calls report failure as a negative number. Zero and positive results both pass, which
// matters for calls such as avformat_write_header that may return 1 on success.
void Check(int error, const std::string& what, const std::string& path)
{
    if (error < 0) {
        Fail(what, path, error);
    }
}

// Accepts either a muxer's short name or a file extension: "mkv" is no muxer name, but the made-up
// file name "clip.mkv" still leads to the Matroska muxer. Returns null when neither matches.
const AVOutputFormat* FindMuxer(const std::string& container)
{
    const std::string probeName = "clip." + container;
    return av_guess_format(container.c_str(), probeName.c_str(), nullptr);
}

// Searches an array that ends with a terminator value. A null array counts as empty, and the
// terminator itself is never found because it is tested first.
template <typename T> bool Lists(const T* values, T terminator, T wanted)
{
    for (; values && *values != terminator; ++values) {
        if (*values == wanted) {
            return true;
        }
    }
    return false;
}

AVPixelFormat ChoosePixelFormat(const AVCodec* codec)
{
    const AVPixelFormat* formats = codec->pix_fmts;
    // A null list means the encoder does not declare its formats, so the most widely taken one is
    // tried and avcodec_open2 has the final word.
    if (!formats) {
        return AV_PIX_FMT_YUV420P;
    }
    // Baseline JPEG is full range; limited-range 4:2:0 is refused as non-standard.
    if (codec->id == AV_CODEC_ID_MJPEG && Lists(formats, AV_PIX_FMT_NONE, AV_PIX_FMT_YUVJ420P)) {
        return AV_PIX_FMT_YUVJ420P;
    }
    // The palette format is filled by hand with an exact palette, so black and white stay exact.
    for (AVPixelFormat preferred : { AV_PIX_FMT_YUV420P, AV_PIX_FMT_PAL8 }) {
        if (Lists(formats, AV_PIX_FMT_NONE, preferred)) {
            return preferred;
        }
    }
    // Neither preferred format is on offer, so the encoder's own first choice is used, and the
    // scaler has to support it.
    return formats[0];
}

AVSampleFormat ChooseSampleFormat(const AVCodec* codec)
{
    const AVSampleFormat* formats = codec->sample_fmts;
    if (!formats) {
        return AV_SAMPLE_FMT_FLTP;
    }
    return formats[0];
}

// Red, green and blue in 3, 3 and 2 bits: index 0 is black and 255 is white.
uint8_t PaletteIndex(const uint8_t* rgb)
{
    // For (255, 128, 0) the parts are 0xe0, 0x10 and 0, giving index 240. PaletteColour turns 240
    // back into (255, 145, 0), the nearest level below or above depending on the channel.
    return static_cast<uint8_t>((rgb[0] & 0xe0) | ((rgb[1] & 0xe0) >> 3) | (rgb[2] >> 6));
}

// Unpacks the bit layout of PaletteIndex, so the two must change together. Multiplying before
// dividing stretches the top level to exactly 255: 7 * 255 / 7 for red and green, 3 * 255 / 3 for
// blue. The top byte makes each entry opaque.
uint32_t PaletteColour(int index)
{
    const uint32_t red = ((index >> 5) & 7) * 255 / 7;
    const uint32_t green = ((index >> 2) & 7) * 255 / 7;
    const uint32_t blue = (index & 3) * 255 / 3;
    return 0xff000000u | (red << 16) | (green << 8) | blue;
}

// Writes one sample, given as a value from -1 to 1, in the encoder's own sample format. The
// frame's format, channel layout and buffer must already be set.
void StoreSample(AVFrame* frame, AVSampleFormat format, int channel, int index, double value)
{
    const bool planar = av_sample_fmt_is_planar(format);
    const int channels = frame->ch_layout.nb_channels;
    // Planar audio has one plane per channel, packed audio a single plane with the channels
    // interleaved. In packed stereo, index 3 of channel 1 lands at position 7. The extended_data
    // array also covers layouts with more planes than the data array can hold.
    uint8_t* plane = frame->extended_data[planar ? channel : 0];
    const int position = planar ? index : index * channels + channel;
    // Mapping to the packed variant folds the planar and interleaved forms of each type into one
    // case, as the position is already settled.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        // Unsigned samples are centred on 128, so -1 becomes 1, silence 128 and 1 becomes 255.
        plane[position] = static_cast<uint8_t>(std::lround(value * 127.0) + 128);
        break;
    case AV_SAMPLE_FMT_S16:
        reinterpret_cast<int16_t*>(plane)[position] = static_cast<int16_t>(std::lround(value * 32767.0));
        break;
    case AV_SAMPLE_FMT_S32:
        reinterpret_cast<int32_t*>(plane)[position] = static_cast<int32_t>(std::lround(value * 2147483647.0));
        break;
    case AV_SAMPLE_FMT_S64:
        // The factor stays a little below the 64-bit limit of about 9.22e18, because that limit
        // rounds up as a double and a full-scale sample would then overflow.
        reinterpret_cast<int64_t*>(plane)[position] = std::llround(value * 9.2e18);
        break;
    case AV_SAMPLE_FMT_FLT:
        reinterpret_cast<float*>(plane)[position] = static_cast<float>(value);
        break;
    case AV_SAMPLE_FMT_DBL:
        reinterpret_cast<double*>(plane)[position] = value;
        break;
    default:
        break;
    }
}

class Muxing;

// One encoded stream: produces its frames in time order on request.
class StreamSource {
public:
    virtual ~StreamSource() = default;
    // Seconds of the next frame; infinity once all frames were sent.
    virtual double NextTime() const = 0;
    // Call only while NextTime is finite: the subtitle source, for one, indexes its cue list
    // without a further check.
    virtual void WriteNext(Muxing& muxing) = 0;
    // Called once, after every source has run out of frames. An encoder that has received the null
    // frame takes no more input.
    virtual void Flush(Muxing& muxing) = 0;
};

// Owns the container context and, through it, the streams to which the sources keep plain
// pointers. WriteFile therefore creates this object before the sources, so that it is destroyed
// after them.
class Muxing {
public:
    Muxing(const std::string& path)
        : m_path(path)
        , m_packet(av_packet_alloc())
    {
    }
    ~Muxing()
    {
        if (m_context) {
            // Muxers with AVFMT_NOFILE handle their own output, so there is no handle here to
            // close. If the failure came before avio_open, pb is still null and avio_closep does
            // nothing.
            if (!(m_context->oformat->flags & AVFMT_NOFILE)) {
                avio_closep(&m_context->pb);
            }
            avformat_free_context(m_context);
        }
    }

    const std::string& Path() const { return m_path; }
    // Takes ownership. Call it straight after the context is allocated, so that an exception from
    // any later step still frees it.
    void SetContext(AVFormatContext* context) { m_context = context; }

    // av_interleaved_write_frame takes over the packet's data and leaves the packet blank, which
    // is why callers can fill the same packet again. It may hold packets back to order them across
    // streams.
    void Write(AVPacket* packet) { Check(av_interleaved_write_frame(m_context, packet), "writing a packet", m_path); }

    // Moves every packet the encoder has ready into the file.
    void Drain(AVCodecContext* codec, AVStream* stream)
    {
        for (;;) {
            const int result = avcodec_receive_packet(codec, m_packet.get());
            // Neither result is a failure: EAGAIN means the encoder wants more input first, and
            // EOF means it has handed out everything after a flush.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                return;
            }
            Check(result, "encoding", m_path);
            // The duration is still in the encoder's time base here, where one tick is one video
            // frame, so 1 means a single frame. This has to happen before the rescaling below.
            if (m_packet->duration == 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO) {
                m_packet->duration = 1;
            }
            // The muxer may replace a stream's time base while writing the header, so it is read
            // afresh for each packet. Frame 10 at 25 fps becomes 400 in a stream that counts
            // milliseconds.
            av_packet_rescale_ts(m_packet.get(), codec->time_base, stream->time_base);
            m_packet->stream_index = stream->index;
            Write(m_packet.get());
        }
    }

private:
    std::string m_path;
    AVFormatContext* m_context = nullptr;
    PacketPtr m_packet;
};

// Finds the encoder and allocates its context, but leaves it unopened so that the caller can fill
// in the settings first. The type check refuses, for example, an audio encoder named as the video
// codec.
CodecContextPtr OpenEncoder(const std::string& name, AVMediaType type, const std::string& path)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec || codec->type != type) {
        Fail("no encoder \"" + name + "\"", path);
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        Fail("out of memory", path);
    }
    return context;
}

// Call this once all encoder settings are in place, since they must be fixed before avcodec_open2.
// The parameters are copied afterwards because opening is what fills in the codec's extra data.
void FinishEncoderSetup(
    AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVDictionary** options, const std::string& path)
{
    // Some containers, MP4 among them, store the codec headers once in the file instead of in the
    // packets. The encoder has to know this before it is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) {
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // Keeps details such as library version strings out of the stream, so that the output depends
    // less on the build that made it.
    codec->flags |= AV_CODEC_FLAG_BITEXACT;
    Check(avcodec_open2(codec, codec->codec, options), "opening encoder " + std::string(codec->codec->name), path);
    Check(avcodec_parameters_from_context(stream->codecpar, codec), "copying codec parameters", path);
    // Only a suggestion to the muxer, which may pick another time base when it writes the header.
    stream->time_base = codec->time_base;
}

// Paints each picture as RGB, converts it to the encoder's pixel format and encodes it. The time
// base is one frame, so m_next serves as frame number, timestamp and progress counter at once.
class VideoSource : public StreamSource {
public:
    VideoSource(const VideoSpec& spec, AVFormatContext* format, const std::string& path)
    {
        m_codec = OpenEncoder(spec.videoCodec, AVMEDIA_TYPE_VIDEO, path);
        if (spec.width <= 0 || spec.height <= 0 || spec.fps <= 0) {
            Fail("the picture size and frame rate must be positive", path);
        }
        // Even a very short clip gets one picture: 0.01 seconds at 25 fps rounds to 0 and is
        // raised to 1.
        m_frames = std::max<int64_t>(1, std::llround(spec.seconds * spec.fps));
        m_stream = avformat_new_stream(format, nullptr);
        if (!m_stream) {
            Fail("out of memory", path);
        }
        AVCodecContext* codec = m_codec.get();
        codec->width = spec.width;
        codec->height = spec.height;
        codec->sample_aspect_ratio = AVRational { spec.pixelAspectNum, spec.pixelAspectDen };
        // The stream and the codec must carry the same pixel aspect, as libavformat refuses to
        // write a header when they disagree.
        m_stream->sample_aspect_ratio = codec->sample_aspect_ratio;
        codec->time_base = AVRational { 1, spec.fps };
        codec->framerate = AVRational { spec.fps, 1 };
        codec->pix_fmt = ChoosePixelFormat(codec->codec);
        // Without an explicit interval there is a keyframe at least once per second, as fps frames
        // make one second.
        codec->gop_size = spec.keyframeInterval > 0 ? spec.keyframeInterval : spec.fps;
        codec->max_b_frames = std::max(0, spec.bFrames);
        codec->thread_count = 1;
        // The YUVJ formats imply full range. Setting it explicitly matters further down, where the
        // scaler is told which range to produce from this same field.
        if (codec->pix_fmt == AV_PIX_FMT_YUVJ420P || codec->pix_fmt == AV_PIX_FMT_YUVJ422P
            || codec->pix_fmt == AV_PIX_FMT_YUVJ444P) {
            codec->color_range = AVCOL_RANGE_JPEG;
        }
        AVDictionary* options = nullptr;
        if (std::strcmp(codec->codec->name, "libx264") == 0) {
            av_dict_set(&options, "preset", "ultrafast", 0);
            // Warnings and errors only: the encoder's statistics would bury every test's output.
            av_dict_set(&options, "x264-params", "log=1", 0);
        }
        FinishEncoderSetup(codec, format, m_stream, &options, path);
        // avcodec_open2 leaves the options it did not recognise in the dictionary, so it still has
        // to be freed.
        av_dict_free(&options);
        av_dict_set(&m_stream->metadata, "title", TestPattern::VideoTitle().c_str(), 0);
        m_stream->avg_frame_rate = codec->framerate;
        // Full turns need no matrix. Other angles are stored as stream side data, which has to be
        // attached before the header is written.
        if (spec.rotation % 360 != 0) {
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(m_stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            if (!matrix) {
                Fail("out of memory", path);
            }
            // libavutil sets the angle clockwise (and reads it back counter-clockwise).
            av_display_rotation_set(matrix, spec.rotation);
        }

        m_rgb.reset(av_frame_alloc());
        m_frame.reset(av_frame_alloc());
        if (!m_rgb || !m_frame) {
            Fail("out of memory", path);
        }
        m_rgb->format = AV_PIX_FMT_RGB24;
        m_rgb->width = spec.width;
        m_rgb->height = spec.height;
        // The buffer size follows from format, width and height, so these are set first.
        Check(av_frame_get_buffer(m_rgb.get(), 0), "allocating a frame", path);
        m_frame->format = codec->pix_fmt;
        m_frame->width = spec.width;
        m_frame->height = spec.height;
        Check(av_frame_get_buffer(m_frame.get(), 0), "allocating a frame", path);
        // For palette pictures the scaler stays null, and WriteNext takes that as the sign to call
        // FillPalette.
        if (codec->pix_fmt != AV_PIX_FMT_PAL8) {
            m_scaler = std::make_unique<FrameScaler>(spec.width, spec.height, AV_PIX_FMT_RGB24, true, codec->pix_fmt,
                codec->color_range == AVCOL_RANGE_JPEG);
            if (!m_scaler->IsValid()) {
                Fail("no conversion to " + std::string(av_get_pix_fmt_name(codec->pix_fmt)), path);
            }
        }
        m_fps = spec.fps;
        m_shake = std::max(0, spec.shakePixels);
        m_quadrants = spec.quadrants;
        // A fixed seed gives the same sequence of window positions for the same spec.
        m_random.seed(spec.shakeSeed);
        if (m_shake > 0) {
            // The margin is m_shake pixels on each side: a 320 pixel wide picture with a shake of
            // 4 gets a 328 pixel wide canvas, and the window can start anywhere from 0 to 8.
            m_canvasWidth = spec.width + 2 * m_shake;
            m_canvasHeight = spec.height + 2 * m_shake;
            m_canvas.resize(size_t(m_canvasWidth) * m_canvasHeight * 3);
        }
    }

    // Three frames at 25 fps report 0, 0.04 and 0.08, then infinity, which takes this source out
    // of the main loop.
    double NextTime() const override
    {
        return m_next < m_frames ? static_cast<double>(m_next) / m_fps : std::numeric_limits<double>::infinity();
    }

    void WriteNext(Muxing& muxing) override
    {
        // The encoder may still hold a reference to the previous picture, for instance while it
        // reorders B-frames. This gives the frame a buffer of its own, so painting does not change
        // a picture already queued.
        Check(av_frame_make_writable(m_frame.get()), "allocating a frame", muxing.Path());
        // The quadrant pattern takes precedence, so a shake setting has no effect together with
        // it.
        if (m_quadrants) {
            TestPattern::PaintQuadrants(m_rgb->width, m_rgb->height, m_rgb->data[0], m_rgb->linesize[0]);
        } else if (m_shake > 0) {
            PaintShaken();
        } else {
            TestPattern::PaintFrame(
                static_cast<int>(m_next), m_rgb->width, m_rgb->height, m_rgb->data[0], m_rgb->linesize[0]);
        }
        if (m_scaler) {
            m_scaler->Convert(m_rgb->data, m_rgb->linesize, m_frame->data, m_frame->linesize);
        } else {
            FillPalette();
        }
        m_frame->pts = m_next++;
        Check(avcodec_send_frame(m_codec.get(), m_frame.get()), "encoding a video frame", muxing.Path());
        // Draining after every frame makes room in the encoder, so that the next
        // avcodec_send_frame is not turned away with EAGAIN.
        muxing.Drain(m_codec.get(), m_stream);
    }

    void Flush(Muxing& muxing) override
    {
        Check(avcodec_send_frame(m_codec.get(), nullptr), "flushing the video encoder", muxing.Path());
        muxing.Drain(m_codec.get(), m_stream);
    }

private:
    // The pattern on a larger canvas, blended below its counter band with blocks of fixed random
    // grey (a still scene with detail to follow), seen through a window moved at random.
    void PaintShaken()
    {
        const int stride = m_canvasWidth * 3;
        TestPattern::PaintFrame(static_cast<int>(m_next), m_canvasWidth, m_canvasHeight, m_canvas.data(), stride);
        // The top quarter of the canvas is left unblended, which keeps the counter there legible.
        const int band = std::max(1, m_canvasHeight / 4);
        for (int y = band; y < m_canvasHeight; ++y) {
            for (int x = 0; x < m_canvasWidth; ++x) {
                // Hashes the position of the 8 by 8 block into a grey level. Only coordinates go
                // in, not the frame number, so the texture stays put and the window alone moves.
                // The unsigned arithmetic is meant to wrap.
                uint32_t block = uint32_t(x / 8) * 73856093u ^ uint32_t(y / 8) * 19349663u;
                block = (block ^ (block >> 13)) * 0x5bd1e995u;
                const int grey = int((block >> 16) & 0xff);
                uint8_t* pixel = m_canvas.data() + y * stride + 3 * x;
                for (int c = 0; c < 3; ++c) {
                    // One part pattern to three parts grey: a pattern value of 200 over grey 100
                    // gives 125. The largest sum, 255 + 765, divides to 255 and still fits a byte.
                    pixel[c] = uint8_t((pixel[c] + 3 * grey) / 4);
                }
            }
        }
        std::uniform_int_distribution<int> offset(-m_shake, m_shake);
        // The random offset runs from -m_shake to m_shake, so the sum is 0 to 2 * m_shake and the
        // window never leaves the canvas. Swapping the two draws would change the movement a given
        // seed produces.
        const int dx = m_shake + offset(m_random);
        const int dy = m_shake + offset(m_random);
        for (int y = 0; y < m_rgb->height; ++y) {
            // Rows are copied one at a time because the frame's rows may be padded while the
            // canvas rows are packed tightly.
            std::memcpy(m_rgb->data[0] + y * m_rgb->linesize[0], m_canvas.data() + (y + dy) * stride + 3 * dx,
                size_t(m_rgb->width) * 3);
        }
    }

    // A PAL8 frame keeps one index byte per pixel in its first plane and the 256 colour entries in
    // its second, so both are filled for each picture.
    void FillPalette()
    {
        for (int y = 0; y < m_rgb->height; ++y) {
            const uint8_t* source = m_rgb->data[0] + y * m_rgb->linesize[0];
            uint8_t* target = m_frame->data[0] + y * m_frame->linesize[0];
            for (int x = 0; x < m_rgb->width; ++x) {
                target[x] = PaletteIndex(source + 3 * x);
            }
        }
        auto* palette = reinterpret_cast<uint32_t*>(m_frame->data[1]);
        for (int index = 0; index < 256; ++index) {
            palette[index] = PaletteColour(index);
        }
    }

    CodecContextPtr m_codec;
    // Owned by the container context, not by this object.
    AVStream* m_stream = nullptr;
    FramePtr m_rgb;
    FramePtr m_frame;
    std::unique_ptr<FrameScaler> m_scaler;
    int64_t m_frames = 0;
    int64_t m_next = 0;
    int m_fps = 1;
    int m_shake = 0;
    bool m_quadrants = false;
    std::mt19937 m_random;
    std::vector<uint8_t> m_canvas;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
};

// Encodes one generated tone track. The time base is one sample, so m_next is both the position in
// the tone and the timestamp of the next frame.
class AudioSource : public StreamSource {
public:
    AudioSource(const VideoSpec& spec, int track, AVFormatContext* format, const std::string& path)
        : m_track(track)
    {
        m_codec = OpenEncoder(spec.audioCodec, AVMEDIA_TYPE_AUDIO, path);
        if (spec.sampleRate <= 0 || spec.channels <= 0) {
            Fail("the sample rate and channel count must be positive", path);
        }
        m_stream = avformat_new_stream(format, nullptr);
        if (!m_stream) {
            Fail("out of memory", path);
        }
        AVCodecContext* codec = m_codec.get();
        const AVCodec* encoder = codec->codec;
        // A null list means that the encoder states no restriction. Otherwise the list ends with
        // 0.
        if (encoder->supported_samplerates && !Lists(encoder->supported_samplerates, 0, spec.sampleRate)) {
            Fail(std::string(encoder->name) + " does not take " + std::to_string(spec.sampleRate) + " Hz", path);
        }
        codec->sample_rate = spec.sampleRate;
        codec->sample_fmt = ChooseSampleFormat(encoder);
        av_channel_layout_default(&codec->ch_layout, spec.channels);
        codec->time_base = AVRational { 1, spec.sampleRate };
        codec->thread_count = 1;
        // Some encoders (the native Vorbis one) are marked experimental.
        codec->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
        FinishEncoderSetup(codec, format, m_stream, nullptr, path);
        av_dict_set(&m_stream->metadata, "language", TestPattern::AudioLanguage(track).c_str(), 0);
        av_dict_set(&m_stream->metadata, "title", TestPattern::AudioTitle(track).c_str(), 0);

        m_samples = std::max<int64_t>(1, std::llround(spec.seconds * spec.sampleRate));
        const bool anySize = encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        // The encoder's frame size is known only after it has been opened. Encoders that take any
        // size, such as the PCM ones, get blocks of 1024 samples.
        m_frameSize = (codec->frame_size > 0 && !anySize) ? codec->frame_size : 1024;
        // Decides how the tail is sent: encoders with either capability get a shorter final frame,
        // and for the others WriteNext fills it up with silence.
        m_shortLastFrame = anySize || (encoder->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
        m_sampleRate = spec.sampleRate;

        m_frame.reset(av_frame_alloc());
        if (!m_frame) {
            Fail("out of memory", path);
        }
        m_frame->format = codec->sample_fmt;
        m_frame->sample_rate = codec->sample_rate;
        // The buffer is allocated for a full frame, and WriteNext may then lower nb_samples for
        // the last one.
        m_frame->nb_samples = m_frameSize;
        Check(av_channel_layout_copy(&m_frame->ch_layout, &codec->ch_layout), "setting channels", path);
        Check(av_frame_get_buffer(m_frame.get(), 0), "allocating a frame", path);
    }

    double NextTime() const override
    {
        return m_next < m_samples ? static_cast<double>(m_next) / m_sampleRate
                                  : std::numeric_limits<double>::infinity();
    }

    void WriteNext(Muxing& muxing) override
    {
        Check(av_frame_make_writable(m_frame.get()), "allocating a frame", muxing.Path());
        // With 2500 samples and frames of 1024, the counts are 1024, 1024 and 452. An encoder that
        // needs full frames still gets 1024 samples at the end, 572 of them silent.
        const int count = static_cast<int>(std::min<int64_t>(m_frameSize, m_samples - m_next));
        const int sent = m_shortLastFrame ? count : m_frameSize;
        const auto format = static_cast<AVSampleFormat>(m_frame->format);
        for (int index = 0; index < sent; ++index) {
            const double value = index < count ? TestPattern::ToneSample(m_track, m_next + index, m_sampleRate) : 0.0;
            // All channels carry the same tone.
            for (int channel = 0; channel < m_frame->ch_layout.nb_channels; ++channel) {
                StoreSample(m_frame.get(), format, channel, index, value);
            }
        }
        m_frame->nb_samples = sent;
        m_frame->pts = m_next;
        // Advances by the real samples, not the padding, so m_next ends exactly on m_samples and
        // NextTime turns to infinity.
        m_next += count;
        Check(avcodec_send_frame(m_codec.get(), m_frame.get()), "encoding audio", muxing.Path());
        muxing.Drain(m_codec.get(), m_stream);
    }

    void Flush(Muxing& muxing) override
    {
        Check(avcodec_send_frame(m_codec.get(), nullptr), "flushing the audio encoder", muxing.Path());
        muxing.Drain(m_codec.get(), m_stream);
    }

private:
    int m_track = 0;
    CodecContextPtr m_codec;
    AVStream* m_stream = nullptr;
    FramePtr m_frame;
    int64_t m_samples = 0;
    int64_t m_next = 0;
    int m_frameSize = 1024;
    bool m_shortLastFrame = true;
    int m_sampleRate = 1;
};

// Text subtitles need no encoder: SubRip and MPEG-4 timed text samples are the line itself.
class SubtitleSource : public StreamSource {
public:
    SubtitleSource(const VideoSpec& spec, AVFormatContext* format, const std::string& path)
        : m_cues(TestPattern::SubtitleCues(spec.seconds))
        , m_packet(av_packet_alloc())
    {
        // Prefers SubRip and falls back to MPEG-4 timed text. Only a result of 1 means yes, as the
        // query can also return an error code when the muxer cannot tell.
        const AVCodecID codec = avformat_query_codec(format->oformat, AV_CODEC_ID_SUBRIP, FF_COMPLIANCE_NORMAL) == 1
            ? AV_CODEC_ID_SUBRIP
            : AV_CODEC_ID_MOV_TEXT;
        if (avformat_query_codec(format->oformat, codec, FF_COMPLIANCE_NORMAL) != 1) {
            Fail(std::string(format->oformat->name) + " holds no text subtitles", path);
        }
        m_lengthPrefix = codec == AV_CODEC_ID_MOV_TEXT;
        m_stream = avformat_new_stream(format, nullptr);
        if (!m_stream || !m_packet) {
            Fail("out of memory", path);
        }
        m_stream->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
        m_stream->codecpar->codec_id = codec;
        m_stream->time_base = AVRational { 1, 1000 };
        av_dict_set(&m_stream->metadata, "language", TestPattern::SubtitleLanguage().c_str(), 0);
        av_dict_set(&m_stream->metadata, "title", TestPattern::SubtitleTitle().c_str(), 0);
    }

    double NextTime() const override
    {
        return m_next < m_cues.size() ? m_cues[m_next].startMs / 1000.0 : std::numeric_limits<double>::infinity();
    }

    void WriteNext(Muxing& muxing) override
    {
        // Subtitles bypass encoding: the packet is built by hand and goes straight to the muxer.
        const SubtitleCue& cue = m_cues[m_next++];
        std::string data;
        if (m_lengthPrefix) {
            // Timed text samples begin with the text length in two bytes, high byte first: 300
            // bytes of text are announced as 0x01 0x2c. The length counts bytes, not characters.
            data.push_back(static_cast<char>((cue.text.size() >> 8) & 0xff));
            data.push_back(static_cast<char>(cue.text.size() & 0xff));
        }
        data += cue.text;
        // av_new_packet resets all packet fields, so the timestamps, flags and stream index have
        // to be set after it.
        Check(av_new_packet(m_packet.get(), static_cast<int>(data.size())), "allocating a packet", muxing.Path());
        std::memcpy(m_packet->data, data.data(), data.size());
        m_packet->pts = m_packet->dts = cue.startMs;
        m_packet->duration = cue.endMs - cue.startMs;
        m_packet->flags |= AV_PKT_FLAG_KEY;
        m_packet->stream_index = m_stream->index;
        // Cue times are in milliseconds, but the muxer may have changed the stream's time base
        // when it wrote the header.
        av_packet_rescale_ts(m_packet.get(), AVRational { 1, 1000 }, m_stream->time_base);
        muxing.Write(m_packet.get());
    }

    // Nothing to flush, because each cue is written out at once.
    void Flush(Muxing&) override { }

private:
    std::vector<SubtitleCue> m_cues;
    size_t m_next = 0;
    AVStream* m_stream = nullptr;
    PacketPtr m_packet;
    bool m_lengthPrefix = false;
};

// The file's cover: one JPEG picture in a picture stream marked as attached, sent before any sound.
class CoverSource : public StreamSource {
public:
    static constexpr int Size = 64;

    // Does all the encoding up front. The encoder is local and goes away with the constructor, and
    // only the finished packet is kept until WriteNext.
    CoverSource(AVFormatContext* format, const std::string& path)
    {
        CodecContextPtr codec = OpenEncoder("mjpeg", AVMEDIA_TYPE_VIDEO, path);
        codec->width = Size;
        codec->height = Size;
        codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
        codec->color_range = AVCOL_RANGE_JPEG;
        codec->time_base = AVRational { 1, 1 };
        m_stream = avformat_new_stream(format, nullptr);
        if (!m_stream) {
            Fail("out of memory", path);
        }
        Check(avcodec_open2(codec.get(), codec->codec, nullptr), "opening the cover encoder", path);
        Check(avcodec_parameters_from_context(m_stream->codecpar, codec.get()), "copying codec parameters", path);
        // Marks the stream as a picture attached to the file instead of a video track, which the
        // muxer has to know before it writes the header.
        m_stream->disposition = AV_DISPOSITION_ATTACHED_PIC;
        m_stream->time_base = AVRational { 1, 90000 };
        av_dict_set(&m_stream->metadata, "comment", "Cover (front)", 0);

        FramePtr rgb(av_frame_alloc());
        FramePtr frame(av_frame_alloc());
        if (!rgb || !frame) {
            Fail("out of memory", path);
        }
        rgb->format = AV_PIX_FMT_RGB24;
        rgb->width = rgb->height = Size;
        frame->format = codec->pix_fmt;
        frame->width = frame->height = Size;
        Check(av_frame_get_buffer(rgb.get(), 0), "allocating a frame", path);
        Check(av_frame_get_buffer(frame.get(), 0), "allocating a frame", path);
        TestPattern::PaintFrame(0, Size, Size, rgb->data[0], rgb->linesize[0]);
        FrameScaler scaler(Size, Size, AV_PIX_FMT_RGB24, true, codec->pix_fmt, true);
        if (!scaler.IsValid()) {
            Fail("no conversion for the cover", path);
        }
        scaler.Convert(rgb->data, rgb->linesize, frame->data, frame->linesize);
        frame->pts = 0;
        m_packet.reset(av_packet_alloc());
        Check(avcodec_send_frame(codec.get(), frame.get()), "encoding the cover", path);
        // The null frame ends the input, so the single packet can be fetched right below without
        // waiting for more pictures.
        Check(avcodec_send_frame(codec.get(), nullptr), "encoding the cover", path);
        Check(avcodec_receive_packet(codec.get(), m_packet.get()), "encoding the cover", path);
    }

    // The time of -1 sorts ahead of the first video and audio frames at 0, so the cover goes first
    // even though its stream is created last.
    double NextTime() const override { return m_sent ? std::numeric_limits<double>::infinity() : -1.0; }

    void WriteNext(Muxing& muxing) override
    {
        m_sent = true;
        m_packet->stream_index = m_stream->index;
        // Zero is the same instant in every time base, so this packet needs no rescaling.
        m_packet->pts = m_packet->dts = 0;
        m_packet->duration = 0;
        m_packet->flags |= AV_PKT_FLAG_KEY;
        muxing.Write(m_packet.get());
    }

    void Flush(Muxing&) override { }

private:
    AVStream* m_stream = nullptr;
    PacketPtr m_packet;
    bool m_sent = false;
};

// The order of steps is fixed: create the container, create all streams, open the file, write the
// header, then packets, flushes and trailer.
void WriteFile(const VideoSpec& spec, const std::string& path, const ClipWriter::Options& options)
{
    const AVOutputFormat* muxer = FindMuxer(spec.container);
    if (!muxer) {
        Fail("no muxer for \"" + spec.container + "\"", path);
    }
    Muxing muxing(path);
    AVFormatContext* context = nullptr;
    Check(avformat_alloc_output_context2(&context, muxer, nullptr, path.c_str()), "creating the container", path);
    // Handed over before anything else can throw, so the context is freed on every later failure.
    muxing.SetContext(context);
    context->flags |= AVFMT_FLAG_BITEXACT;
    if (spec.videoCodec.empty() && spec.audioTracks <= 0) {
        Fail("a clip needs video or audio", path);
    }

    // The order of creation sets the stream numbers: video, then audio tracks, then subtitles,
    // then cover.
    std::vector<std::unique_ptr<StreamSource>> sources;
    if (!spec.videoCodec.empty()) {
        sources.push_back(std::make_unique<VideoSource>(spec, context, path));
    }
    for (int track = 0; track < spec.audioTracks; ++track) {
        sources.push_back(std::make_unique<AudioSource>(spec, track, context, path));
    }
    if (spec.subtitles) {
        sources.push_back(std::make_unique<SubtitleSource>(spec, context, path));
    }
    if (spec.coverArt) {
        sources.push_back(std::make_unique<CoverSource>(context, path));
    }
    av_dict_set(&context->metadata, "title", TestPattern::Title().c_str(), 0);

    if (!(muxer->flags & AVFMT_NOFILE)) {
        Check(avio_open(&context->pb, path.c_str(), AVIO_FLAG_WRITE), "creating the file", path);
    }
    AVDictionary* muxerOptions = nullptr;
    // Moves the MP4 index to the front of the file. A muxer without this option leaves the entry
    // in the dictionary, where it is dropped.
    if (options.indexFirst) {
        av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    }
    if (std::strcmp(muxer->name, "image2") == 0) {
        // One picture under the exact name, even when the name holds a '%'.
        av_dict_set(&muxerOptions, "update", "1", 0);
    }
    // The result is kept aside so that the dictionary is freed before Check can throw.
    const int opened = avformat_write_header(context, &muxerOptions);
    av_dict_free(&muxerOptions);
    Check(opened, "writing the header", path);

    for (;;) {
        StreamSource* earliest = nullptr;
        for (const auto& source : sources) {
            // The strict comparison gives ties to the source created first. With 25 fps video and
            // 48 kHz audio in frames of 1024, the order is video 0, audio 0, audio 0.021, video
            // 0.04, audio 0.043.
            if (std::isfinite(source->NextTime()) && (!earliest || source->NextTime() < earliest->NextTime())) {
                earliest = source.get();
            }
        }
        if (!earliest) {
            break;
        }
        earliest->WriteNext(muxing);
    }
    // Encoders may still hold delayed pictures or samples, and their packets have to be out before
    // the container is flushed.
    for (const auto& source : sources) {
        source->Flush(muxing);
    }
    // A null packet makes the muxer write out whatever it was holding back for interleaving.
    Check(av_interleaved_write_frame(context, nullptr), "flushing the container", path);
    Check(av_write_trailer(context), "writing the trailer", path);
}

} // namespace

// Turns a container name into a usable file extension. A name that is already one of the muxer's
// extensions is kept, "matroska" becomes "mkv", and an unknown name comes back unchanged.
std::string ClipWriter::FileExtension(const std::string& container)
{
    const AVOutputFormat* muxer = FindMuxer(container);
    if (!muxer || !muxer->extensions) {
        return container;
    }
    const std::string extensions = muxer->extensions;
    // The added commas make only whole entries match, so "ts" is not found inside "m2ts".
    if (("," + extensions + ",").find("," + container + ",") != std::string::npos) {
        return container;
    }
    // Takes the first listed extension. With a single entry find returns npos, and substr then
    // yields the whole string.
    return extensions.substr(0, extensions.find(','));
}

void ClipWriter::Write(const VideoSpec& spec, const std::string& path, const Options& options)
{
    try {
        WriteFile(spec, path, options);
    } catch (...) {
        // By the time this runs, unwinding WriteFile has destroyed its Muxing object and closed
        // the file, which platforms that refuse to delete open files require. The result is
        // ignored, since the file may never have been created.
        std::remove(path.c_str());
        throw;
    }
}

} // namespace Test
} // namespace Zelmar
