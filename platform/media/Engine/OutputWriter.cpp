/*
 * Builds one output file with libavformat and, where needed, libavcodec. Streams are added first,
 * each Add call returning the index of a lane that later write calls use; then Open writes the
 * header, frames and packets follow, and Finish drains the encoders and writes the trailer. Lanes
 * share the muxer context, which owns their streams, while each lane keeps its own encoder, audio
 * queue and counters. Times arrive in microseconds and end in the stream's time base, which is
 * settled only once the header is written. Encoded, copied and cover packets all leave through
 * Mux, and failures are thrown.
 */
#include "media/Engine/OutputWriter.h"

#include "media/Engine/EngineFailure.h"
#include "media/Engine/LanguageCode.h"
#include "media/Engine/LibavFailure.h"
#include "media/Engine/RunControl.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libavutil/version.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Zelmar {
namespace Proc {

namespace {

constexpr AVRational MicrosecondBase { 1, 1000000 };
// Chunk handed to encoders that take any number of samples.
constexpr int VariableFrameSize = 1024;

bool IsDiskFull(int error)
{
    // EFBIG counts too: a file that has reached a size limit can grow no further, just as on a
    // full disk.
    return error == AVERROR(ENOSPC) || error == AVERROR(EDQUOT) || error == AVERROR(EFBIG);
}

bool IsOneOf(const char* name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (std::strcmp(name, candidate) == 0) {
            return true;
        }
    }
    return false;
}

// Sets what the context has fields for and returns the rest as named options, to be applied before
// the encoder is opened. The trial in VideoEncoderOpens and the real encode both go through here,
// so they ask the encoder for the same rate control.
std::vector<std::pair<std::string, std::string>> ConfigureVideo(
    AVCodecContext* context, const AVCodec* encoder, const VideoEncoderSetting& setting)
{
    if (setting.gopSize > 0) {
        context->gop_size = setting.gopSize;
    }

    std::vector<std::pair<std::string, std::string>> options;
    using RateControl = VideoEncoderSetting::RateControl;
    // These encoders take a quality as their private option "crf"; others get it through the
    // context's fields.
    const bool crfEncoder = IsOneOf(
        encoder->name, { "libx264", "libx264rgb", "libx265", "libvpx", "libvpx-vp9", "libaom-av1", "libsvtav1" });
    switch (setting.rateControl) {
    case RateControl::ConstantBitrate:
        context->bit_rate = setting.bitrate;
        context->rc_max_rate = setting.bitrate;
        // The buffer holds one second at the target rate: 4,000,000 bit/s gives 4,000,000 bits.
        // The field is an int, so 3,000,000,000 is cut to INT32_MAX instead of wrapping.
        context->rc_buffer_size = int(std::min<int64_t>(setting.bitrate, INT32_MAX));
        break;
    case RateControl::VariableBitrate:
        context->bit_rate = setting.bitrate;
        // Without a peak, only the average is asked for. With one, the buffer holds two seconds of
        // it: a peak of 6,000,000 gives 12,000,000 bits.
        if (setting.maxBitrate > 0) {
            context->rc_max_rate = setting.maxBitrate;
            context->rc_buffer_size = int(std::min<int64_t>(setting.maxBitrate * 2, INT32_MAX));
        }
        break;
    case RateControl::Quality:
        // A negative quality means none was given and leaves the encoder at its own default; 0 is
        // a real value.
        if (setting.quality >= 0) {
            if (crfEncoder) {
                options.emplace_back("crf", std::to_string(setting.quality));
                // A new context may carry a default bit rate, and libvpx-vp9 reads crf together
                // with a bit rate as quality under a cap. Zero lets the quality alone decide.
                context->bit_rate = 0;
            } else if (std::strcmp(encoder->name, "libwebp") == 0) {
                // WebP reads a percent from the same field, where 100 is the best.
                context->global_quality = int(FF_QP2LAMBDA * (100.0 - std::min(31, setting.quality) * 100.0 / 31.0));
            } else {
                context->flags |= AV_CODEC_FLAG_QSCALE;
                // The field is in lambda units, FF_QP2LAMBDA (118) to one quantizer step, so
                // quality 5 becomes 590. Encode copies it onto each picture.
                context->global_quality = FF_QP2LAMBDA * setting.quality;
            }
        }
        break;
    case RateControl::Default:
        if (setting.bitrate > 0) {
            context->bit_rate = setting.bitrate;
        }
        break;
    }
    // Options are applied in order and the last one wins, so a "crf" among the setting's private
    // options replaces the one derived above.
    options.insert(options.end(), setting.privateOptions.begin(), setting.privateOptions.end());
    return options;
}

} // namespace

OutputWriter::OutputWriter(const std::string& muxer, const ioPath& file, RunControl& control)
    : m_control(control)
    , m_file(file)
{
    // The name is only noted here; no file is opened before Open, so lanes can be added and
    // refused without touching the disk.
    const int error = avformat_alloc_output_context2(&m_context, nullptr, muxer.c_str(), file.ToUtf8().c_str());
    if (error < 0 || !m_context) {
        throw EngineFailure(MUXER_NOT_EXISTS, "The output format " + muxer + " does not exist");
    }
    // Set before any input or output, so that a blocking write can be interrupted from the start.
    m_context->interrupt_callback = control.InterruptCallback();
}

OutputWriter::~OutputWriter()
{
    if (m_context) {
        // Still open only when Finish did not get as far as closing it, as avio_closep clears the
        // pointer. Freeing the context does not close the file, and a muxer marked AVFMT_NOFILE
        // handles its own.
        if (m_context->pb && !(m_context->oformat->flags & AVFMT_NOFILE)) {
            avio_closep(&m_context->pb);
        }
        avformat_free_context(m_context);
    }
}

void OutputWriter::CheckCodec(AVCodecID codec) const
{
    // A negative answer means the muxer does not say; the header then tells.
    if (avformat_query_codec(m_context->oformat, codec, FF_COMPLIANCE_NORMAL) == 0) {
        throw EngineFailure(UNSUPPORTED_CODEC_BY_FORMAT,
            std::string("The output format ") + m_context->oformat->name + " cannot hold " + avcodec_get_name(codec));
    }
}

// The stream belongs to the muxer context and lives as long as it does; lanes hold a plain pointer
// and must not free it.
AVStream* OutputWriter::NewStream()
{
    AVStream* stream = avformat_new_stream(m_context, nullptr);
    if (!stream) {
        throw EngineFailure(INTERNAL_ERROR, "Cannot add an output stream");
    }
    return stream;
}

// The common last step of adding an encoder. The caller must already have set the format fields
// and the time base; flags and options go in before opening, and the stream is described after it,
// when the encoder has filled in its headers and final values.
void OutputWriter::OpenEncoder(
    Lane& lane, const AVCodec* encoder, const std::vector<std::pair<std::string, std::string>>& options)
{
    AVCodecContext* context = lane.encoder.get();
    // Zero lets libavcodec choose the number of threads, and a negative setting is treated the
    // same.
    context->thread_count = std::max(0, m_threads);
    // Formats such as MP4 keep the codec headers once, in the file's own header. The encoder must
    // know before it is opened, to put them in extradata and not in the packets.
    if (m_context->oformat->flags & AVFMT_GLOBALHEADER) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    for (const auto& option : options) {
        // Searching the children reaches the encoder's private options as well as the context's
        // general ones. An unknown name or a bad value stops the run instead of being ignored.
        const int error = av_opt_set(context, option.first.c_str(), option.second.c_str(), AV_OPT_SEARCH_CHILDREN);
        if (error < 0) {
            LibavFailure::Throw(LibavStep::OpenEncoder, error,
                std::string("The encoder ") + encoder->name + " refuses its option " + option.first,
                context->codec_type == AVMEDIA_TYPE_VIDEO);
        }
    }
    const int error = avcodec_open2(context, encoder, nullptr);
    if (error < 0) {
        LibavFailure::Throw(LibavStep::OpenEncoder, error, std::string("Cannot open the encoder ") + encoder->name,
            context->codec_type == AVMEDIA_TYPE_VIDEO);
    }
    if (avcodec_parameters_from_context(lane.stream->codecpar, context) < 0) {
        throw EngineFailure(INTERNAL_ERROR, "Cannot describe the output stream");
    }
    // Only a wish: the muxer may pick another time base when it writes the header, which is why
    // Encode rescales each packet.
    lane.stream->time_base = context->time_base;
}

// A trial run of the encoder without a muxer or a stream. Every failure, a refused option
// included, answers false instead of throwing, and the context is freed on return.
bool OutputWriter::VideoEncoderOpens(const AVCodec* encoder, const VideoEncoderSetting& setting, int width, int height,
    AVPixelFormat format, AVRational frameRate, bool globalHeader)
{
    CodecContextPtr context(avcodec_alloc_context3(encoder));
    if (!context) {
        return false;
    }
    context->width = width;
    context->height = height;
    context->pix_fmt = format;
    if (frameRate.num <= 0 || frameRate.den <= 0) {
        frameRate = AVRational { 25, 1 };
    }
    context->framerate = frameRate;
    context->time_base = av_inv_q(frameRate);
    context->thread_count = 0;
    if (globalHeader) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    for (const auto& option : ConfigureVideo(context.get(), encoder, setting)) {
        if (av_opt_set(context.get(), option.first.c_str(), option.second.c_str(), AV_OPT_SEARCH_CHILDREN) < 0) {
            return false;
        }
    }
    return avcodec_open2(context.get(), encoder, nullptr) >= 0;
}

// Size, pixel format, pixel aspect and rate are read from the filter sink, so the graph must be
// configured before this call.
int OutputWriter::AddVideoEncoder(
    const AVCodec* encoder, const VideoEncoderSetting& setting, const AVFilterContext* sink)
{
    CheckCodec(encoder->id);
    Lane lane;
    lane.stream = NewStream();
    lane.encoder.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* context = lane.encoder.get();
    context->width = av_buffersink_get_w(sink);
    context->height = av_buffersink_get_h(sink);
    context->pix_fmt = AVPixelFormat(av_buffersink_get_format(sink));
    context->sample_aspect_ratio = av_buffersink_get_sample_aspect_ratio(sink);
    AVRational rate = av_buffersink_get_frame_rate(sink);
    // A sink with no known frame rate reports none. The fallback of 25 also fixes the time base at
    // 1/25, so picture times then fall on steps of 40 ms.
    if (rate.num <= 0 || rate.den <= 0) {
        rate = AVRational { 25, 1 };
    }
    context->framerate = rate;
    context->time_base = av_inv_q(rate);
    // The codec parameters get the pixel aspect when the encoder opens, but the stream has a field
    // of its own, and libavformat refuses a header where the two disagree.
    lane.stream->sample_aspect_ratio = context->sample_aspect_ratio;
    lane.stream->avg_frame_rate = rate;
    const std::vector<std::pair<std::string, std::string>> options = ConfigureVideo(context, encoder, setting);
    OpenEncoder(lane, encoder, options);
    // The lane joins the list only once its encoder is open, so a throw on the way leaves no
    // half-made lane behind.
    m_lanes.push_back(std::move(lane));
    return int(m_lanes.size()) - 1;
}

int OutputWriter::AddAudioEncoder(
    const AVCodec* encoder, const AudioEncoderSetting& setting, const AVFilterContext* sink)
{
    CheckCodec(encoder->id);
    Lane lane;
    lane.stream = NewStream();
    lane.encoder.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* context = lane.encoder.get();
    context->sample_fmt = AVSampleFormat(av_buffersink_get_format(sink));
    context->sample_rate = av_buffersink_get_sample_rate(sink);
    if (av_buffersink_get_ch_layout(sink, &context->ch_layout) < 0) {
        throw EngineFailure(INTERNAL_ERROR, "Cannot read the audio layout");
    }
    // One tick is one sample, which lets SendAudio use its running sample count as the pts.
    context->time_base = AVRational { 1, context->sample_rate };
    // A bit rate wins over a quality. With neither, or with a quality for an encoder not named
    // below, the encoder's default stands.
    if (setting.bitrate > 0) {
        context->bit_rate = setting.bitrate;
    } else if (setting.quality >= 0) {
        // The preset's 0..31 scale on each encoder's own: LAME's V0 (best) to V9, Vorbis's -q 0 to
        // 10 (its scale arrives the other way round, 31 the best).
        const double value = std::min(31, setting.quality);
        if (std::strcmp(encoder->name, "libmp3lame") == 0) {
            context->flags |= AV_CODEC_FLAG_QSCALE;
            // Quality 10 gives 118 × 10 × 9 / 31 = 342.6, rounded to 343, about V2.9; 31 gives
            // 1062, which is V9.
            context->global_quality = int(FF_QP2LAMBDA * value * 9.0 / 31.0 + 0.5);
        } else if (std::strcmp(encoder->name, "libvorbis") == 0) {
            context->flags |= AV_CODEC_FLAG_QSCALE;
            // Here 31 becomes 1180, Vorbis's 10, and 0 stays 0.
            context->global_quality = int(FF_QP2LAMBDA * value * 10.0 / 31.0 + 0.5);
        }
    }
    OpenEncoder(lane, encoder, setting.privateOptions);
    // Read after opening, because the encoder sets its frame size then. PCM encoders, for one,
    // leave it at 0 and take any number of samples.
    const bool variable = (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || context->frame_size <= 0;
    lane.frameSize = variable ? VariableFrameSize : context->frame_size;
    // Room for two frames is only the starting size; av_audio_fifo_write enlarges the queue when
    // more arrives.
    lane.fifo.reset(av_audio_fifo_alloc(context->sample_fmt, context->ch_layout.nb_channels, lane.frameSize * 2));
    if (!lane.fifo) {
        throw EngineFailure(MEMORY_ENCODER_NOT_ENOUGH, "Cannot buffer the audio");
    }
    m_lanes.push_back(std::move(lane));
    return int(m_lanes.size()) - 1;
}

int OutputWriter::AddSubtitleEncoder(const AVCodec* encoder, const AVCodecContext* decoder)
{
    CheckCodec(encoder->id);
    Lane lane;
    lane.stream = NewStream();
    lane.encoder.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* context = lane.encoder.get();
    // Milliseconds, the unit of a subtitle's display times.
    context->time_base = AVRational { 1, 1000 };
    if (decoder->subtitle_header && decoder->subtitle_header_size > 0) {
        // The spare zero byte ends the header as a C string for encoders that read it as text. It
        // comes from libav's allocator because the codec context frees it.
        context->subtitle_header = static_cast<uint8_t*>(av_mallocz(decoder->subtitle_header_size + 1));
        if (!context->subtitle_header) {
            throw EngineFailure(MEMORY_ENCODER_NOT_ENOUGH, "Cannot copy the subtitle header");
        }
        std::memcpy(context->subtitle_header, decoder->subtitle_header, decoder->subtitle_header_size);
        context->subtitle_header_size = decoder->subtitle_header_size;
    }
    OpenEncoder(lane, encoder, {});
    m_lanes.push_back(std::move(lane));
    return int(m_lanes.size()) - 1;
}

// A copied lane has no encoder. Finish knows it by that, and its data must come through
// WritePacket, not WriteFrame.
int OutputWriter::AddCopy(const AVStream* source)
{
    CheckCodec(source->codecpar->codec_id);
    Lane lane;
    lane.stream = NewStream();
    if (avcodec_parameters_copy(lane.stream->codecpar, source->codecpar) < 0) {
        throw EngineFailure(INTERNAL_ERROR, "Cannot copy the stream parameters");
    }
    // The source's tag belongs to its own container and may be refused in another; zero lets the
    // muxer choose one.
    lane.stream->codecpar->codec_tag = 0;
    lane.stream->time_base = source->time_base;
    lane.stream->sample_aspect_ratio = source->sample_aspect_ratio;
    lane.stream->avg_frame_rate = source->avg_frame_rate;
    // A copied picture is stored as the source stored it, so it keeps the source's turn.
    size_t matrixSize = 0;
    if (const uint8_t* matrix = av_stream_get_side_data(source, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
        uint8_t* copy = av_stream_new_side_data(lane.stream, AV_PKT_DATA_DISPLAYMATRIX, matrixSize);
        if (!copy) {
            throw EngineFailure(MEMORY_ENCODER_NOT_ENOUGH, "Cannot copy the picture's turn");
        }
        std::memcpy(copy, matrix, matrixSize);
    }
    m_lanes.push_back(std::move(lane));
    return int(m_lanes.size()) - 1;
}

namespace {

// Asked by both TakesCover and AddCover, so they agree on which format stores the cover as an
// attachment.
bool KeepsCoverAsFile(const AVOutputFormat* format)
{
    return std::strcmp(format->name, "matroska") == 0;
}

} // namespace

// To be asked before AddCover, which does not check the format or the codec itself. A null format
// answers false.
bool OutputWriter::TakesCover(const AVOutputFormat* format, AVCodecID codec)
{
    if (!format || (codec != AV_CODEC_ID_MJPEG && codec != AV_CODEC_ID_PNG)) {
        return false;
    }
    // Formats whose muxer writes an attached picture where players look for the cover (ID3v2
    // APIC, the "covr" atom of MP4 and M4A, a FLAC picture block). libav writes no cover into
    // QuickTime, WebM or Ogg.
    return KeepsCoverAsFile(format) || IsOneOf(format->name, { "mp3", "mp4", "ipod", "flac" });
}

int OutputWriter::AddCover(const AVStream* source)
{
    Lane lane;
    lane.stream = NewStream();
    AVCodecParameters* parameters = lane.stream->codecpar;
    if (KeepsCoverAsFile(m_context->oformat)) {
        // Matroska keeps pictures as attached files, which players show as the cover.
        const AVPacket& picture = source->attached_pic;
        // The whole picture travels as the stream's extradata and is written with the header, so
        // the source's attached picture must be loaded by now.
        parameters->codec_type = AVMEDIA_TYPE_ATTACHMENT;
        parameters->codec_id = source->codecpar->codec_id;
        // libav requires zeroed padding behind extradata, and frees it together with the
        // parameters.
        parameters->extradata = static_cast<uint8_t*>(av_mallocz(size_t(picture.size) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!parameters->extradata) {
            throw EngineFailure(MEMORY_ENCODER_NOT_ENOUGH, "Cannot hold the cover picture");
        }
        std::memcpy(parameters->extradata, picture.data, size_t(picture.size));
        parameters->extradata_size = picture.size;
        const bool png = parameters->codec_id == AV_CODEC_ID_PNG;
        av_dict_set(&lane.stream->metadata, "filename", png ? "cover.png" : "cover.jpg", 0);
        av_dict_set(&lane.stream->metadata, "mimetype", png ? "image/png" : "image/jpeg", 0);
    } else {
        if (avcodec_parameters_copy(parameters, source->codecpar) < 0) {
            throw EngineFailure(INTERNAL_ERROR, "Cannot copy the stream parameters");
        }
        parameters->codec_tag = 0;
        // Marks the stream as a cover; without it the muxer would take the single picture for a
        // video track.
        lane.stream->disposition = AV_DISPOSITION_ATTACHED_PIC;
        lane.stream->time_base = AVRational { 1, 90000 };
        av_dict_copy(&lane.stream->metadata, source->metadata, 0);
    }
    m_lanes.push_back(std::move(lane));
    return int(m_lanes.size()) - 1;
}

void OutputWriter::WriteCover(int laneIndex, const AVPacket& picture)
{
    Lane& lane = m_lanes[laneIndex];
    if (lane.stream->codecpar->codec_type == AVMEDIA_TYPE_ATTACHMENT) {
        return; // written with the header
    }
    PacketPtr packet = MakePacket();
    // Takes a reference of its own, so the stream index, times and flags set below do not alter
    // the caller's packet, and the muxer can use this one up.
    if (av_packet_ref(packet.get(), &picture) < 0) {
        throw EngineFailure(MEMORY_ENCODER_NOT_ENOUGH, "Cannot hold the cover picture");
    }
    packet->stream_index = lane.stream->index;
    packet->pts = 0;
    packet->dts = 0;
    packet->duration = 0;
    packet->flags |= AV_PKT_FLAG_KEY;
    ++lane.frames;
    Mux(packet.get());
}

// Merges into the tags already there, replacing equal keys. Stream tags are written with the
// header, so this belongs between adding the lane and Open.
void OutputWriter::SetStreamMetadata(int lane, const AVDictionary* metadata)
{
    AVDictionary*& tags = m_lanes[lane].stream->metadata;
    av_dict_copy(&tags, metadata, 0);
    // Every language tag passes here, whether the source, a disc or the user gave it.
    if (const AVDictionaryEntry* language = av_dict_get(tags, "language", nullptr, 0)) {
        // The found entry points into the dictionary that is about to be changed, so the new code
        // is kept in a string of its own first.
        const std::string code = LanguageCode::ToThreeLetter(language->value);
        av_dict_set(&tags, "language", code.c_str(), 0);
    }
}

void OutputWriter::RemoveStreamTag(int lane, const char* key)
{
    // A null value makes av_dict_set delete the key; a missing key is no error.
    av_dict_set(&m_lanes[lane].stream->metadata, key, nullptr, 0);
}

void OutputWriter::SetMetadata(
    const AVDictionary* metadata, const std::vector<std::pair<std::string, std::string>>& extra)
{
    if (metadata) {
        av_dict_copy(&m_context->metadata, metadata, 0);
    }
    // Set after the copied tags, so an extra entry wins over one of the same name.
    for (const auto& entry : extra) {
        av_dict_set(&m_context->metadata, entry.first.c_str(), entry.second.c_str(), 0);
    }
}

void OutputWriter::FailWrite(int error, const char* what) const
{
    // An interrupted write also comes back from libav as an error, so the run control is asked
    // first, before the failure is put down to the disk or the file.
    m_control.CheckPoint();
    if (IsDiskFull(error)) {
        LibavFailure::Throw(LibavStep::WriteOutput, error, "Not enough disk space for " + m_file.ToUtf8());
    }
    LibavFailure::Throw(LibavStep::WriteOutput, error, std::string(what) + " " + m_file.ToUtf8());
}

void OutputWriter::Open()
{
    // Muxers with this flag, image2 among them, open their files themselves.
    if (!(m_context->oformat->flags & AVFMT_NOFILE)) {
        const int error = avio_open2(
            &m_context->pb, m_file.ToUtf8().c_str(), AVIO_FLAG_WRITE, &m_context->interrupt_callback, nullptr);
        if (error < 0) {
            m_control.CheckPoint();
            LibavFailure::Throw(LibavStep::CreateOutput, error, "Cannot create " + m_file.ToUtf8());
        }
    }
    AVDictionary* options = nullptr;
    if (std::strcmp(m_context->oformat->name, "image2") == 0) {
        // One picture under the exact name, not a numbered sequence.
        av_dict_set(&options, "update", "1", 0);
    }
    // All lanes must exist by now, as the header lists them. This call may change the streams'
    // time bases, so packet times may be scaled only after it.
    const int error = avformat_write_header(m_context, &options);
    // What is left in the dictionary are options the muxer did not use; it has to be freed whether
    // the header succeeded or not.
    av_dict_free(&options);
    if (error < 0) {
        m_control.CheckPoint();
        LibavFailure::Throw(LibavStep::WriteHeader, error,
            std::string("The output format ") + m_context->oformat->name + " cannot begin " + m_file.ToUtf8());
    }
    m_headerWritten = true;
}

void OutputWriter::Mux(AVPacket* packet)
{
    const AVStream* stream = m_context->streams[packet->stream_index];
    if (packet->pts != AV_NOPTS_VALUE) {
        // Must come before the write, which takes the packet's contents away. At 1/25, pts 50 with
        // duration 1 ends at 51 ticks, 2,040,000 µs. The maximum is kept because packets of
        // different lanes, and reordered pictures, do not arrive in order of time.
        const int64_t end
            = av_rescale_q(packet->pts + std::max<int64_t>(packet->duration, 0), stream->time_base, MicrosecondBase);
        m_writtenUs = std::max(m_writtenUs, end);
    }
    // The muxer holds packets back until it can order them across streams, so lanes need not be
    // written in exact time order.
    const int error = av_interleaved_write_frame(m_context, packet);
    if (error < 0) {
        FailWrite(error, "Cannot write");
    }
}

// Sends one frame and writes whatever packets are ready, which may be none or several. A null
// frame tells the encoder that no more will come, and the loop then runs until it is empty.
void OutputWriter::Encode(Lane& lane, AVFrame* frame)
{
    // A fixed-quality encode reads its quality from each picture, not from the context: without
    // it every picture is made at the encoder's default whatever quality was asked.
    AVCodecContext* context = lane.encoder.get();
    if (frame && context->codec_type == AVMEDIA_TYPE_VIDEO && (context->flags & AV_CODEC_FLAG_QSCALE)) {
        frame->quality = context->global_quality;
    }
#if LIBAVUTIL_VERSION_MAJOR < 58
    // Decoders mark every picture with a reordered value that nothing here reads back. FFmpeg 5's
    // libx265 wrapper keeps a copy of it for each picture it holds and loses the copies of those
    // it still holds when the encoder closes early: a stopped conversion, a cancelled preview.
    if (frame) {
        frame->reordered_opaque = 0;
    }
#endif
    int error = avcodec_send_frame(context, frame);
    // AVERROR_EOF means the encoder was already told to end; the loop below then finishes on the
    // same answer.
    if (error < 0 && error != AVERROR_EOF) {
        LibavFailure::Throw(
            LibavStep::Encode, error, std::string("The encoder ") + lane.encoder->codec->name + " failed");
    }
    PacketPtr packet = MakePacket();
    for (;;) {
        error = avcodec_receive_packet(lane.encoder.get(), packet.get());
        // The encoder either wants another frame or is fully drained. Emptying it each time keeps
        // it ready to accept the next frame.
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) {
            return;
        }
        if (error < 0) {
            LibavFailure::Throw(
                LibavStep::Encode, error, std::string("The encoder ") + lane.encoder->codec->name + " failed");
        }
        packet->stream_index = lane.stream->index;
        // From 1/25 to a stream base of 1/12800, for example, pts 3 becomes 1536.
        av_packet_rescale_ts(packet.get(), lane.encoder->time_base, lane.stream->time_base);
        Mux(packet.get());
        av_packet_unref(packet.get());
    }
}

void OutputWriter::WriteFrame(int laneIndex, AVFrame* frame, int64_t ptsUs)
{
    Lane& lane = m_lanes[laneIndex];
    AVCodecContext* context = lane.encoder.get();
    if (context->codec_type == AVMEDIA_TYPE_VIDEO) {
        int64_t pts = av_rescale_q(ptsUs, MicrosecondBase, context->time_base);
        // Picture times must rise strictly. At 25 fps, 1.000 s and 1.010 s both round to tick 25,
        // so the second is moved to 26.
        if (lane.lastPts != AV_NOPTS_VALUE && pts <= lane.lastPts) {
            pts = lane.lastPts + 1;
        }
        lane.lastPts = pts;
        frame->pts = pts;
        // The type left by the decoder would be taken as an order to encode the picture the same
        // way; cleared, the encoder decides.
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        Encode(lane, frame);
        ++lane.frames;
        return;
    }
    // A gap before this frame is filled with silence first. Samples that arrive early are not
    // trimmed, only appended.
    PadAudio(laneIndex, ptsUs);
    void** data = reinterpret_cast<void**>(frame->extended_data);
    if (av_audio_fifo_write(lane.fifo.get(), data, frame->nb_samples) < frame->nb_samples) {
        throw EngineFailure(MEMORY_ENCODER_NOT_ENOUGH, "Cannot buffer the audio");
    }
    // Counts samples for audio but pictures for video; silence added by PadAudio is not included.
    lane.frames += frame->nb_samples;
    SendAudio(lane, false);
}

// False when the picture would land on the tick of the last one, where WriteFrame would have to
// push it on. After tick 25 at 25 fps, 1.010 s is refused and 1.040 s, tick 26, is taken. For
// video lanes with an encoder only.
bool OutputWriter::TakesPicture(int laneIndex, int64_t ptsUs) const
{
    const Lane& lane = m_lanes[laneIndex];
    return lane.lastPts == AV_NOPTS_VALUE
        || av_rescale_q(ptsUs, MicrosecondBase, lane.encoder->time_base) != lane.lastPts;
}

int64_t OutputWriter::AudioPositionUs(int laneIndex) const
{
    const Lane& lane = m_lanes[laneIndex];
    // Samples still queued count as written: 47,104 sent and 896 waiting at 48,000 Hz make exactly
    // 1,000,000 µs.
    const int64_t buffered = lane.fifo ? av_audio_fifo_size(lane.fifo.get()) : 0;
    return av_rescale(lane.samples + buffered, 1000000, lane.encoder->sample_rate);
}

void OutputWriter::PadAudio(int laneIndex, int64_t untilUs)
{
    Lane& lane = m_lanes[laneIndex];
    AVCodecContext* context = lane.encoder.get();
    const int64_t position = lane.samples + av_audio_fifo_size(lane.fifo.get());
    const int64_t wanted = av_rescale(untilUs, context->sample_rate, 1000000);
    // Gaps shorter than a few milliseconds are rounding, not silence.
    int64_t missing = wanted - position;
    // At 48,000 Hz the limit is 240 samples, 5 ms. With 48,000 samples written and a frame due at
    // 1.1 s, 52,800 are wanted, so 4,800 of silence go in. A negative gap also ends here.
    if (missing <= context->sample_rate / 200) {
        return;
    }
    FramePtr silence = MakeFrame();
    // Filled in pieces of at most one encoder frame, each sent on at once, so a long gap does not
    // swell the queue.
    while (missing > 0) {
        const int count = int(std::min<int64_t>(missing, lane.frameSize));
        silence->nb_samples = count;
        silence->format = context->sample_fmt;
        av_channel_layout_copy(&silence->ch_layout, &context->ch_layout);
        silence->sample_rate = context->sample_rate;
        if (av_frame_get_buffer(silence.get(), 0) < 0) {
            throw EngineFailure(MEMORY_ENCODER_NOT_ENOUGH, "Cannot make silence");
        }
        av_samples_set_silence(silence->extended_data, 0, count, context->ch_layout.nb_channels, context->sample_fmt);
        av_audio_fifo_write(lane.fifo.get(), reinterpret_cast<void**>(silence->extended_data), count);
        // Releases the samples and clears the fields too, which is why each round sets them again.
        av_frame_unref(silence.get());
        missing -= count;
        SendAudio(lane, false);
    }
}

// Sends full frames and keeps the remainder: of 2,500 samples with a frame size of 1,024, two
// frames go and 452 wait. Only a flush sends the short rest, as encoders with a fixed frame size
// accept a short frame only at the end.
void OutputWriter::SendAudio(Lane& lane, bool flush)
{
    AVCodecContext* context = lane.encoder.get();
    while (
        av_audio_fifo_size(lane.fifo.get()) >= lane.frameSize || (flush && av_audio_fifo_size(lane.fifo.get()) > 0)) {
        m_control.CheckPoint();
        const int count = std::min(av_audio_fifo_size(lane.fifo.get()), lane.frameSize);
        FramePtr frame = MakeFrame();
        frame->nb_samples = count;
        frame->format = context->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        frame->sample_rate = context->sample_rate;
        if (av_frame_get_buffer(frame.get(), 0) < 0) {
            throw EngineFailure(MEMORY_ENCODER_NOT_ENOUGH, "Cannot make an audio frame");
        }
        av_audio_fifo_read(lane.fifo.get(), reinterpret_cast<void**>(frame->extended_data), count);
        // The time is the number of samples sent before, not the input's own. Sound therefore
        // stays in place only because PadAudio has filled the gaps.
        frame->pts = lane.samples;
        lane.samples += count;
        Encode(lane, frame.get());
    }
}

void OutputWriter::WriteSubtitle(int laneIndex, AVSubtitle& subtitle, int64_t startUs)
{
    Lane& lane = m_lanes[laneIndex];
    // Encoders want the event to start at its pts.
    const int64_t durationMs = int64_t(subtitle.end_display_time) - subtitle.start_display_time;
    // Changes the caller's subtitle. An event shown from 500 to 2500 ms becomes 0 to 2000 at
    // startUs, so startUs must already include the old offset; an end before the start gives a
    // duration of 0.
    subtitle.pts = startUs;
    subtitle.end_display_time = uint32_t(std::max<int64_t>(durationMs, 0));
    subtitle.start_display_time = 0;
    std::vector<uint8_t> buffer(1 << 20);
    const int size = avcodec_encode_subtitle(lane.encoder.get(), buffer.data(), int(buffer.size()), &subtitle);
    if (size < 0) {
        LibavFailure::Throw(
            LibavStep::Encode, size, std::string("The subtitle encoder ") + lane.encoder->codec->name + " failed");
    }
    // The encoder had nothing to write for this event, so no packet is made and it is not counted.
    if (size == 0) {
        return;
    }
    PacketPtr packet = MakePacket();
    if (av_new_packet(packet.get(), size) < 0) {
        throw EngineFailure(MEMORY_ENCODER_NOT_ENOUGH, "Cannot hold a subtitle");
    }
    std::memcpy(packet->data, buffer.data(), size);
    packet->stream_index = lane.stream->index;
    // Subtitles do not pass through Encode, so their times go straight from microseconds to the
    // stream's base.
    packet->pts = av_rescale_q(startUs, MicrosecondBase, lane.stream->time_base);
    packet->dts = packet->pts;
    packet->duration = av_rescale_q(subtitle.end_display_time, AVRational { 1, 1000 }, lane.stream->time_base);
    ++lane.frames;
    Mux(packet.get());
}

void OutputWriter::WritePacket(int laneIndex, AVPacket* packet)
{
    Lane& lane = m_lanes[laneIndex];
    packet->stream_index = lane.stream->index;
    // The packet's times and duration must already be in microseconds, not in the source's time
    // base. They are not forced to rise as picture times are, and Mux uses the packet up.
    av_packet_rescale_ts(packet, MicrosecondBase, lane.stream->time_base);
    ++lane.frames;
    Mux(packet);
}

void OutputWriter::Finish()
{
    for (Lane& lane : m_lanes) {
        // Copies and covers hold nothing back, so there is nothing to drain.
        if (!lane.encoder) {
            continue;
        }
        // The queued samples must go in before the null frame, after which the encoder accepts no
        // more.
        if (lane.fifo) {
            SendAudio(lane, true);
        }
        // Subtitle encoders work in a single call and keep nothing; they do not take frames.
        if (lane.encoder->codec_type != AVMEDIA_TYPE_SUBTITLE) {
            Encode(lane, nullptr);
        }
    }
    // Also writes the packets the muxer still held for interleaving, so a full disk may show only
    // here.
    int error = av_write_trailer(m_context);
    if (error < 0) {
        FailWrite(error, "Cannot finish");
    }
    if (m_context->pb && !(m_context->oformat->flags & AVFMT_NOFILE)) {
        // Closed here and not left to the destructor, because the last buffered bytes are written
        // now and their failure must still be reported.
        error = avio_closep(&m_context->pb);
        if (error < 0) {
            FailWrite(error, "Cannot finish");
        }
    }
    m_finished = true;
}

} // namespace Proc
} // namespace Zelmar
