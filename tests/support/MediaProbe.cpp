/*
 * Reads media files back through libav and turns them into plain values a test can compare. Probe
 * only demuxes, gathering stream properties and packet counts; DecodeVideo and DecodeAudio pick a
 * stream by type, open its decoder and receive frames from DecodeStream through a lambda.
 * ReadSubtitles takes cue text straight from the packets, with no decoder, and DominantFrequency
 * works on the samples DecodeAudio returns. No state is kept between calls: a path is opened anew
 * and its packets read once, front to back. Failure to open shows in the result, as an error text,
 * an error count of 1 or an empty list.
 */
#include "MediaProbe.h"
#include "media/Engine/LibavPointers.h"

#include "FrameScaler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>

namespace Zelmar {
namespace Test {

namespace {

using InputPtr = Proc::InputContextPtr;
using Proc::CodecContextPtr;
using Proc::FramePtr;
using Proc::PacketPtr;

std::string ErrorText(int error)
{
    return Proc::AvErrorText(error);
}

// A missing key gives an empty string, so callers cannot tell it from a tag that is present but
// empty. With flags 0 the key is matched whole but without regard to case.
std::string Tag(AVDictionary* metadata, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
    return entry ? entry->value : std::string();
}

// Returns null with the reason in error, which must not be null itself. Stream information is read
// before returning because some formats only reveal codec parameters and frame rates once packets
// have been examined.
InputPtr Open(const std::string& path, std::string* error)
{
    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        *error = "cannot open: " + ErrorText(result);
        return nullptr;
    }
    // Ownership passes to the smart pointer only now: avformat_open_input frees the context itself
    // when it fails, while a failure from here on must release an open one.
    InputPtr context(raw);
    result = avformat_find_stream_info(context.get(), nullptr);
    if (result < 0) {
        *error = "no stream information: " + ErrorText(result);
        return nullptr;
    }
    return context;
}

// These strings are what FirstOf and AllOf compare against. Attachments, such as pictures attached
// to a Matroska file, fall into "unknown".
const char* TypeName(AVMediaType type)
{
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return "video";
    case AVMEDIA_TYPE_AUDIO:
        return "audio";
    case AVMEDIA_TYPE_SUBTITLE:
        return "subtitle";
    case AVMEDIA_TYPE_DATA:
        return "data";
    default:
        return "unknown";
    }
}

// Null stands for any failure: no decoder for the codec, no memory, or parameters the decoder
// rejects. The parameters are copied before avcodec_open2 because many decoders need the extradata
// and dimensions while opening.
CodecContextPtr OpenDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        return nullptr;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) {
        return nullptr;
    }
    // Gives the decoder the unit of the packet timestamps, which it cannot learn from the packets.
    context->pkt_timebase = stream->time_base;
    context->thread_count = 1;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return context;
}

// Counts from zero among streams of the given type and returns the index in the whole container,
// or -1 when there are too few. With video, audio, audio and n = 1 for audio, index 1 lowers n to
// 0 and index 2 is returned.
int NthStream(const AVFormatContext* context, AVMediaType type, int n)
{
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        // The decrement sits behind && so that n only moves on a stream of the right type.
        if (context->streams[index]->codecpar->codec_type == type && n-- == 0) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Feeds every packet of one stream to its decoder and hands each decoded frame on.
template <typename OnFrame>
int DecodeStream(AVFormatContext* context, int streamIndex, AVCodecContext* decoder, OnFrame onFrame)
{
    int errors = 0;
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    // Takes out frames until the decoder asks for more input or reports its end. Emptying it after
    // each packet is what keeps it ready to accept the next one, since one packet may yield no
    // frame or several.
    auto receive = [&]() {
        for (;;) {
            const int result = avcodec_receive_frame(decoder, frame.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                return;
            }
            if (result < 0) {
                ++errors;
                return;
            }
            onFrame(frame.get());
            // The same frame object is reused, so onFrame must copy what it wants to keep before
            // returning.
            av_frame_unref(frame.get());
        }
    };
    for (;;) {
        const int read = av_read_frame(context, packet.get());
        if (read < 0) {
            if (read != AVERROR_EOF) {
                ++errors;
            }
            break;
        }
        if (packet->stream_index == streamIndex) {
            if (avcodec_send_packet(decoder, packet.get()) < 0) {
                ++errors;
            }
            receive();
        }
        av_packet_unref(packet.get());
    }
    // A null packet starts draining. Decoders hold frames back for reordering or delay, and
    // without this step the last ones would be missing from the result.
    avcodec_send_packet(decoder, nullptr);
    receive();
    return errors;
}

// Gives sample number index of the first channel, scaled to about -1 to 1. Planar formats keep
// that channel alone in plane 0, so the step is 1; packed ones interleave, so in stereo sample 3
// lies at position 6.
float SampleOf(const AVFrame* frame, int index)
{
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const int step = av_sample_fmt_is_planar(format) ? 1 : frame->ch_layout.nb_channels;
    const uint8_t* plane = frame->extended_data[0];
    const int position = index * step;
    // Mapping planar formats to their packed twins lets one case serve both layouts. Unsigned
    // 8-bit audio has its silence at 128, so 192 becomes 0.5 and 0 becomes -1. A format not listed
    // reads as silence.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        return (plane[position] - 128) / 128.0f;
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(plane)[position] / 32768.0f;
    case AV_SAMPLE_FMT_S32:
        return static_cast<float>(reinterpret_cast<const int32_t*>(plane)[position] / 2147483648.0);
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float*>(plane)[position];
    case AV_SAMPLE_FMT_DBL:
        return static_cast<float>(reinterpret_cast<const double*>(plane)[position]);
    default:
        return 0.0f;
    }
}

} // namespace

// Only the type is compared, so a cover stored as a video stream counts as "video" here and in
// AllOf.
std::optional<ProbedStream> ProbedFile::FirstOf(const std::string& type) const
{
    for (const ProbedStream& stream : streams) {
        if (stream.type == type) {
            return stream;
        }
    }
    return std::nullopt;
}

std::vector<ProbedStream> ProbedFile::AllOf(const std::string& type) const
{
    std::vector<ProbedStream> found;
    std::copy_if(streams.begin(), streams.end(), std::back_inserter(found),
        [&](const ProbedStream& stream) { return stream.type == type; });
    return found;
}

ProbedFile MediaProbe::Probe(const std::string& path)
{
    ProbedFile probed;
    InputPtr context = Open(path, &probed.error);
    if (!context) {
        return probed;
    }
    probed.opened = true;
    probed.formatName = context->iformat->name;
    probed.title = Tag(context->metadata, "title");
    if (context->duration != AV_NOPTS_VALUE) {
        // The container's duration is in units of AV_TIME_BASE, a millionth of a second: 2500000
        // gives 2.5. An unknown duration leaves 0.
        probed.seconds = static_cast<double>(context->duration) / AV_TIME_BASE;
    }
    // Starting with first above last marks a stream that has shown no timestamp; the loop at the
    // end skips such streams, which keep their zero times.
    std::vector<int64_t> first(context->nb_streams, std::numeric_limits<int64_t>::max());
    std::vector<int64_t> last(context->nb_streams, std::numeric_limits<int64_t>::min());
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVStream* stream = context->streams[index];
        const AVCodecParameters* parameters = stream->codecpar;
        ProbedStream info;
        info.type = TypeName(parameters->codec_type);
        info.codec = avcodec_get_name(parameters->codec_id);
        info.width = parameters->width;
        info.height = parameters->height;
        const AVRational sar = av_guess_sample_aspect_ratio(context.get(), const_cast<AVStream*>(stream), nullptr);
        if (sar.num > 0 && sar.den > 0) {
            // Reduces the ratio to lowest terms, so 128:90 is reported as 64:45. An unset ratio
            // leaves the defaults 0 and 1.
            av_reduce(&info.sarNum, &info.sarDen, sar.num, sar.den, 1 << 30);
        }
        size_t matrixSize = 0;
        if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
            // A display matrix is nine 32-bit integers, 36 bytes; shorter data must not be handed
            // to av_display_rotation_get, which reads all nine.
            info.displayMatrix = matrixSize >= 9 * sizeof(int32_t);
            if (info.displayMatrix) {
                // libavutil reads the angle counter-clockwise.
                const double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
                // Brings the angle into 0 to 359, since % keeps the sign in C++: a quarter turn
                // counter-clockwise arrives as -90 and becomes 270. A matrix with no usable scale
                // gives NaN, which is reported as 0.
                info.rotation = std::isnan(angle) ? 0 : int((std::lround(angle) % 360 + 360) % 360);
            }
        }
        if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
            info.frameRate = av_q2d(stream->avg_frame_rate);
        }
        info.sampleRate = parameters->sample_rate;
        info.channels = parameters->ch_layout.nb_channels;
        info.language = Tag(stream->metadata, "language");
        info.title = Tag(stream->metadata, "title");
        info.declaredFrames = stream->nb_frames;
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) {
            info.attachedPicture = true;
            info.attachedPictureBytes = stream->attached_pic.size;
        } else if (parameters->codec_type == AVMEDIA_TYPE_ATTACHMENT
            && std::string(Tag(stream->metadata, "mimetype")).rfind("image/", 0) == 0) {
            // An attachment has no packets to measure; its file content is held in the codec
            // parameters' extradata, hence the size from there.
            info.attachedPicture = true;
            info.attachedPictureBytes = parameters->extradata_size;
        }
        // Entries are added in container order, which lets a packet's stream_index pick its entry
        // in the reading loop.
        probed.streams.push_back(info);
    }

    PacketPtr packet(av_packet_alloc());
    for (;;) {
        const int read = av_read_frame(context.get(), packet.get());
        if (read < 0) {
            if (read != AVERROR_EOF) {
                probed.readFailed = true;
                probed.error = "reading stopped: " + ErrorText(read);
            }
            break;
        }
        const int index = packet->stream_index;
        // Corrupt packets are counted for the whole file and left out of their stream's count, yet
        // their timestamps still widen the time range below.
        if (packet->flags & AV_PKT_FLAG_CORRUPT) {
            ++probed.corruptPackets;
        } else {
            ++probed.streams[index].packets;
        }
        const int64_t start = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (start != AV_NOPTS_VALUE) {
            // Packets come in decoding order, so with B-frames presentation times jump back and
            // forth; minimum and maximum find the true ends. In a 1/1000 time base, packets at 40
            // and 80 lasting 40 each give first 40 and last 120: start 0.04 s, length 0.08 s.
            first[index] = std::min(first[index], start);
            last[index] = std::max(last[index], start + packet->duration);
        }
        av_packet_unref(packet.get());
    }
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        if (first[index] <= last[index]) {
            const double timeBase = av_q2d(context->streams[index]->time_base);
            probed.streams[index].startSeconds = first[index] * timeBase;
            probed.streams[index].seconds = (last[index] - first[index]) * timeBase;
        }
    }
    return probed;
}

DecodedVideo MediaProbe::DecodeVideo(const std::string& path)
{
    DecodedVideo decoded;
    std::string error;
    InputPtr context = Open(path, &error);
    // A file that does not open, has no video stream or has no usable decoder ends in the same
    // null decoder, reported as one error and no frames.
    const int streamIndex = context ? NthStream(context.get(), AVMEDIA_TYPE_VIDEO, 0) : -1;
    CodecContextPtr decoder = streamIndex >= 0 ? OpenDecoder(context->streams[streamIndex]) : nullptr;
    if (!decoder) {
        decoded.errors = 1;
        return decoded;
    }
    const AVRational timeBase = context->streams[streamIndex]->time_base;
    decoded.errors = DecodeStream(context.get(), streamIndex, decoder.get(), [&](const AVFrame* frame) {
        // Scaling straight into QImage rows can run past tightly packed rows: go through an
        // aligned buffer and copy row by row.
        const FrameScaler scaler(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
            frame->color_range == AVCOL_RANGE_JPEG, AV_PIX_FMT_RGB24, true);
        uint8_t* data[4] = {};
        int lines[4] = {};
        if (!scaler.IsValid() || av_image_alloc(data, lines, frame->width, frame->height, AV_PIX_FMT_RGB24, 64) < 0) {
            ++decoded.errors;
            return;
        }
        scaler.Convert(frame->data, frame->linesize, data, lines);
        QImage image(frame->width, frame->height, QImage::Format_RGB888);
        for (int y = 0; y < frame->height; ++y) {
            // Row starts differ between the two buffers: 101 pixels fill 303 bytes, but rows lie
            // 320 bytes apart in the 64-byte aligned source and 304 in the QImage. Only the pixel
            // bytes are copied.
            std::memcpy(image.scanLine(y), data[0] + y * lines[0], static_cast<size_t>(frame->width) * 3);
        }
        av_freep(&data[0]);
        // The image and its time are appended together, so frames and seconds share their indices;
        // a frame without a timestamp is entered at 0.
        decoded.frames.push_back(image);
        const int64_t pts = frame->best_effort_timestamp;
        decoded.seconds.push_back(pts == AV_NOPTS_VALUE ? 0.0 : pts * av_q2d(timeBase));
    });
    return decoded;
}

DecodedAudio MediaProbe::DecodeAudio(const std::string& path, int audioTrack)
{
    DecodedAudio decoded;
    std::string error;
    InputPtr context = Open(path, &error);
    const int streamIndex = context ? NthStream(context.get(), AVMEDIA_TYPE_AUDIO, audioTrack) : -1;
    CodecContextPtr decoder = streamIndex >= 0 ? OpenDecoder(context->streams[streamIndex]) : nullptr;
    if (!decoder) {
        decoded.errors = 1;
        return decoded;
    }
    const AVRational timeBase = context->streams[streamIndex]->time_base;
    bool first = true;
    decoded.errors = DecodeStream(context.get(), streamIndex, decoder.get(), [&](const AVFrame* frame) {
        // Rate, channel count and start time come from the first decoded frame, not from the
        // container's header, and later frames do not change them.
        if (first) {
            first = false;
            decoded.sampleRate = frame->sample_rate;
            decoded.channels = frame->ch_layout.nb_channels;
            if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
                decoded.startSeconds = frame->best_effort_timestamp * av_q2d(timeBase);
            }
        }
        for (int index = 0; index < frame->nb_samples; ++index) {
            decoded.samples.push_back(SampleOf(frame, index));
        }
    });
    return decoded;
}

std::vector<SubtitleCue> MediaProbe::ReadSubtitles(const std::string& path)
{
    std::vector<SubtitleCue> cues;
    std::string error;
    InputPtr context = Open(path, &error);
    const int streamIndex = context ? NthStream(context.get(), AVMEDIA_TYPE_SUBTITLE, 0) : -1;
    if (streamIndex < 0) {
        return cues;
    }
    const AVStream* stream = context->streams[streamIndex];
    // MPEG-4 timed text starts with a two-byte big-endian length, and style data may follow the
    // text. Bytes 00 05 before "Hello" give length 5, and substr drops whatever comes after.
    const bool lengthPrefix = stream->codecpar->codec_id == AV_CODEC_ID_MOV_TEXT;
    PacketPtr packet(av_packet_alloc());
    while (av_read_frame(context.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex && packet->size > 0) {
            std::string text(reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size));
            if (lengthPrefix && text.size() >= 2) {
                const size_t length = (static_cast<uint8_t>(text[0]) << 8) | static_cast<uint8_t>(text[1]);
                text = text.substr(2, length);
            }
            // MPEG-4 files fill the gaps between lines with empty samples.
            if (text.empty()) {
                // The continue skips the release at the loop's end, so the packet is released
                // here.
                av_packet_unref(packet.get());
                continue;
            }
            const AVRational milliseconds { 1, 1000 };
            SubtitleCue cue;
            // Converts from the stream's time base to milliseconds: at 1/90000, a packet at 180000
            // lasting 90000 runs from 2000 to 3000.
            cue.startMs = av_rescale_q(packet->pts, stream->time_base, milliseconds);
            cue.endMs = cue.startMs + av_rescale_q(packet->duration, stream->time_base, milliseconds);
            cue.text = text;
            cues.push_back(cue);
        }
        av_packet_unref(packet.get());
    }
    return cues;
}

double MediaProbe::DominantFrequency(const DecodedAudio& audio)
{
    if (audio.sampleRate <= 0 || audio.samples.size() < 2) {
        return 0.0;
    }
    // Skip the quiet edges codecs leave at either end of the tone.
    const float threshold = 0.05f;
    size_t firstCrossing = 0;
    size_t lastCrossing = 0;
    int crossings = 0;
    float low = 0.0f;
    for (size_t index = 1; index < audio.samples.size(); ++index) {
        low = std::min(low, audio.samples[index - 1]);
        // A rising crossing counts only if the signal fell below -0.05 since the last one counted,
        // so faint noise around zero adds none.
        if (audio.samples[index - 1] < 0.0f && audio.samples[index] >= 0.0f && low < -threshold) {
            if (crossings == 0) {
                firstCrossing = index;
            }
            lastCrossing = index;
            ++crossings;
            low = 0.0f;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    // Crossings enclose one period fewer than their number. At 48000 Hz, crossings at samples 100,
    // 148 and 196 give 2 * 48000 / 96 = 1000 Hz. Two counted crossings cannot share an index, so
    // the divisor is above zero.
    return (crossings - 1) * static_cast<double>(audio.sampleRate) / static_cast<double>(lastCrossing - firstCrossing);
}

} // namespace Test
} // namespace Zelmar
