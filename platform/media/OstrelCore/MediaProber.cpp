#include "media/OstrelCore/MediaProber.h"

#include "media/Engine/Orientation.h"
#include "media/Engine/PictureBound.h"
#include "media/Engine/SubtitleFileSource.h"
#include "media/Engine/TruncatedSource.h"
#include "media/MediaData/PictureHeader.h"
#include "media/OstrelCore/OstrelCoreFormats.h"

#include <glog/logging.h>

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/encryption_info.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace Zelmar {

namespace {

using Result = DataItem::AnalysisResult;

struct FormatContextCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextCloser>;

struct CodecContextCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

Result Failure(DataItemStatus status, int code, const std::string& description)
{
    Result result;
    result.status = status;
    result.error = Proc::ProcessingError(code, description);
    return result;
}

int InterruptCallback(void* opaque)
{
    const auto* aborted = static_cast<const MediaProber::AbortCheck*>(opaque);
    return (*aborted && (*aborted)()) ? 1 : 0;
}

std::string Tag(AVDictionary* metadata, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
    return entry && entry->value ? entry->value : std::string();
}

bool IsEncrypted(const AVStream* stream)
{
    // Common-encryption initialisation data is attached to the stream as side data; its presence
    // means the packets cannot be decoded without a key.
    size_t size = 0;
    return av_stream_get_side_data(stream, AV_PKT_DATA_ENCRYPTION_INIT_INFO, &size) != nullptr;
}

bool IsEncryptedContainer(const AVFormatContext* context)
{
    // Some demuxers report the scheme only as a tag ("encryption" in mov) of the stream.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (IsEncrypted(context->streams[i]) || !Tag(context->streams[i]->metadata, "encryption").empty()) {
            return true;
        }
    }
    return false;
}

ModelStreamInfo DescribeStream(AVFormatContext* context, AVStream* stream)
{
    const AVCodecParameters* codec = stream->codecpar;
    ModelStreamInfo info;
    info.streamId = stream->index;
    info.codecId = avcodec_get_name(codec->codec_id);
    info.language = Tag(stream->metadata, "language");
    info.title = Tag(stream->metadata, "title");
    info.bitrate = codec->bit_rate;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        info.duration = av_rescale_q(stream->duration, stream->time_base, AVRational { 1, AV_TIME_BASE });
    } else if (context->duration != AV_NOPTS_VALUE && context->duration > 0) {
        info.duration = context->duration;
    }
    switch (codec->codec_type) {
    case AVMEDIA_TYPE_VIDEO: {
        info.kind = ModelStreamInfo::KIND_VIDEO;
        info.width = codec->width;
        info.height = codec->height;
        AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) {
            info.frameRateNum = rate.num;
            info.frameRateDen = rate.den;
        }
        const AVRational par = av_guess_sample_aspect_ratio(context, stream, nullptr);
        if (par.num > 0 && par.den > 0) {
            const AVRational reduced = av_mul_q(par, AVRational { 1, 1 });
            info.parNum = reduced.num;
            info.parDen = reduced.den;
        }
        const Proc::Orientation orientation = Proc::Orientation::Of(*stream);
        info.rotation = orientation.ClockwiseDegrees();
        if (orientation.Swaps()) {
            std::swap(info.width, info.height);
            std::swap(info.parNum, info.parDen);
        }
        const char* pixelFormat = av_get_pix_fmt_name(static_cast<AVPixelFormat>(codec->format));
        info.pixelFormat = pixelFormat ? pixelFormat : "";
        info.attachedPicture = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        break;
    }
    case AVMEDIA_TYPE_AUDIO: {
        info.kind = ModelStreamInfo::KIND_AUDIO;
        info.sampleRate = codec->sample_rate;
        info.channels = codec->ch_layout.nb_channels;
        // Files without a channel mask (most WAV files) leave the order unspecified; they are
        // described by the usual layout of their channel count.
        AVChannelLayout described {};
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_default(&described, info.channels);
        } else {
            av_channel_layout_copy(&described, &codec->ch_layout);
        }
        char layout[128] = {};
        const int written = av_channel_layout_describe(&described, layout, sizeof layout);
        av_channel_layout_uninit(&described);
        if (written > 0) {
            info.channelLayout = layout;
        }
        const char* sampleFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(codec->format));
        info.sampleFormat = sampleFormat ? sampleFormat : "";
        if (info.bitrate <= 0) {
            const int bits = av_get_bits_per_sample(codec->codec_id);
            if (bits > 0) {
                info.bitrate = std::int64_t(bits) * codec->sample_rate * info.channels;
            }
        }
        break;
    }
    case AVMEDIA_TYPE_SUBTITLE:
        info.kind = ModelStreamInfo::KIND_SUBTITLE;
        break;
    default:
        info.kind = ModelStreamInfo::KIND_OTHER;
        break;
    }
    return info;
}

// Scales into a buffer of libavutil's own alignment and copies row by row: sws_scale may write
// past the end of tightly packed rows.
boost::intrusive_ptr<const Proc::DataVideoFF> ToStoredPreview(const AVFrame* frame, AVRational par)
{
    if (frame->width <= 0 || frame->height <= 0) {
        return nullptr;
    }
    double displayWidth = frame->width;
    if (par.num > 0 && par.den > 0) {
        displayWidth = frame->width * double(par.num) / par.den;
    }
    const double scale
        = std::min(1.0, double(MediaProber::PREVIEW_SIZE) / std::max(displayWidth, double(frame->height)));
    const int width = std::max(1, int(displayWidth * scale + 0.5));
    const int height = std::max(1, int(frame->height * scale + 0.5));

    SwsContext* scaler = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
        height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) {
        return nullptr;
    }
    uint8_t* data[4] = {};
    int lines[4] = {};
    boost::intrusive_ptr<const Proc::DataVideoFF> preview;
    if (av_image_alloc(data, lines, width, height, AV_PIX_FMT_RGBA, 64) >= 0) {
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, data, lines);
        const std::uint8_t* planes[1] = { data[0] };
        const int strides[1] = { lines[0] };
        preview = Proc::DataVideoFF::Create(PIX_FMT_RGBA, width, height, 1, 1, planes, strides);
        av_freep(&data[0]);
    }
    sws_freeContext(scaler);
    return preview;
}

// The list shows the picture as a player would: upright.
boost::intrusive_ptr<const Proc::DataVideoFF> ToPreview(
    const AVFrame* frame, AVRational par, const Proc::Orientation& orientation)
{
    boost::intrusive_ptr<const Proc::DataVideoFF> stored = ToStoredPreview(frame, par);
    if (!stored || orientation.IsUpright()) {
        return stored;
    }
    const QImage view(
        stored->GetPlane(0), stored->GetWidth(), stored->GetHeight(), stored->GetStride(0), QImage::Format_RGBA8888);
    const QImage upright = orientation.Apply(view).convertToFormat(QImage::Format_RGBA8888);
    const std::uint8_t* planes[1] = { upright.constBits() };
    const int strides[1] = { int(upright.bytesPerLine()) };
    return Proc::DataVideoFF::Create(PIX_FMT_RGBA, upright.width(), upright.height(), 1, 1, planes, strides);
}

struct PacketScan {
    bool encrypted = false;
    boost::intrusive_ptr<const Proc::DataVideoFF> preview;
    // The time stamps of the shown stream's first keyframe, in its time base.
    int64_t firstKeyPts = AV_NOPTS_VALUE;
    int64_t firstKeyDts = AV_NOPTS_VALUE;
};

// Reads the first packets: encrypted samples carry their encryption data beside them, which the
// stream headers of some containers do not show; and the first picture of the shown stream, if
// any, becomes the preview. Probing many files runs on several workers at once, so the decoder
// keeps to one thread.
PacketScan ScanPackets(AVFormatContext* context, AVStream* shown, const MediaProber::AbortCheck& aborted)
{
    PacketScan scan;
    std::unique_ptr<AVCodecContext, CodecContextCloser> codec;
    if (shown) {
        if (const AVCodec* decoder = avcodec_find_decoder(shown->codecpar->codec_id)) {
            codec.reset(avcodec_alloc_context3(decoder));
            if (codec && avcodec_parameters_to_context(codec.get(), shown->codecpar) >= 0) {
                codec->thread_count = 1;
                Proc::PictureBound::Apply(*codec, *shown->codecpar);
                if (avcodec_open2(codec.get(), decoder, nullptr) < 0) {
                    codec.reset();
                }
            } else {
                codec.reset();
            }
        }
    }
    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    if (!packet || !frame) {
        return scan;
    }
    const AVRational par = shown ? av_guess_sample_aspect_ratio(context, shown, nullptr) : AVRational { 1, 1 };
    // Bounded: a stream whose pictures never decode must not keep a worker.
    const int limit = codec ? 600 : 32;
    for (int packets = 0; packets < limit && !(aborted && aborted()); ++packets) {
        const int read = av_read_frame(context, packet.get());
        if (read >= 0 && av_packet_get_side_data(packet.get(), AV_PKT_DATA_ENCRYPTION_INFO, nullptr)) {
            scan.encrypted = true;
            scan.preview = nullptr;
            return scan;
        }
        if (!codec) {
            if (read < 0) {
                break;
            }
            av_packet_unref(packet.get());
            continue;
        }
        if (read < 0) {
            avcodec_send_packet(codec.get(), nullptr);
        } else if (packet->stream_index != shown->index) {
            av_packet_unref(packet.get());
            continue;
        } else {
            if ((packet->flags & AV_PKT_FLAG_KEY) && scan.firstKeyPts == AV_NOPTS_VALUE) {
                scan.firstKeyPts = packet->pts;
                scan.firstKeyDts = packet->dts;
            }
            avcodec_send_packet(codec.get(), packet.get());
            av_packet_unref(packet.get());
        }
        if (!scan.preview && avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            scan.preview = ToPreview(frame.get(), par, Proc::Orientation::Of(*shown));
            // The first packets told whether the source is encrypted; the picture is all that was
            // still wanted.
            return scan;
        }
        if (read < 0) {
            break;
        }
    }
    return scan;
}

// The keyframes of the picture as its index lists them, where it has one. The index gives some
// formats' decoding times (mp4) and others' showing times (Matroska's cues): the first keyframe
// read tells which, and by how much a keyframe is shown after it is decoded. Matroska reads its
// cues only on the first seek.
std::shared_ptr<const std::vector<avTime>> IndexedKeyframes(
    AVFormatContext* context, AVStream* stream, const PacketScan& scan)
{
    if (scan.firstKeyPts == AV_NOPTS_VALUE) {
        return nullptr;
    }
    if (avformat_index_get_entries_count(stream) < 2) {
        const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
        avformat_seek_file(context, -1, INT64_MIN, start, start, 0);
    }
    const int count = avformat_index_get_entries_count(stream);
    int64_t shift = 0;
    bool known = false;
    auto keyframes = std::make_shared<std::vector<avTime>>();
    const int64_t startUs = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (!entry || !(entry->flags & AVINDEX_KEYFRAME)) {
            continue;
        }
        if (!known) {
            if (entry->timestamp == scan.firstKeyPts) {
                shift = 0;
            } else if (scan.firstKeyDts != AV_NOPTS_VALUE && entry->timestamp == scan.firstKeyDts) {
                shift = scan.firstKeyPts - scan.firstKeyDts;
            } else {
                return nullptr;
            }
            known = true;
        }
        keyframes->push_back(av_rescale_q(entry->timestamp + shift, stream->time_base, AV_TIME_BASE_Q) - startUs);
    }
    if (keyframes->empty()) {
        return nullptr;
    }
    std::sort(keyframes->begin(), keyframes->end());
    return keyframes;
}

// Matroska, Ogg and FLAC files state no rate per stream. The file's own rate (or its size over
// its length) is what the streams share: one stream of unknown rate gets what the others leave;
// with two or more unknown, none is guessed.
void FillUnknownBitrates(Result& result)
{
    std::vector<ModelStreamInfo*> unknown;
    std::int64_t known = 0;
    for (std::vector<ModelStreamInfo>* streams : { &result.video, &result.audio }) {
        for (ModelStreamInfo& info : *streams) {
            if (info.bitrate > 0) {
                known += info.bitrate;
            } else {
                unknown.push_back(&info);
            }
        }
    }
    if (unknown.size() != 1) {
        return;
    }
    std::int64_t total = result.metadata.bitrate;
    if (total <= 0 && result.metadata.duration > 0 && result.metadata.fileSize > 0) {
        total = std::int64_t(
            double(result.metadata.fileSize) * 8.0 * double(AV_TIME_BASE) / double(result.metadata.duration));
    }
    if (total - known > 0) {
        unknown.front()->bitrate = total - known;
    }
}

// A video stream whose picture did not decode to a size may hold one larger than any decoder is
// allowed to make (Proc::PictureBound): its first packet's own header tells. The result then keeps
// the stream with that size, so that the row shows it beside why the file is refused.
std::optional<Result> TooLargePicture(AVFormatContext* context, ModelStreamInfo stream, const Result& described)
{
    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    if (!packet) {
        return std::nullopt;
    }
    for (int packets = 0; packets < 64 && av_read_frame(context, packet.get()) >= 0; ++packets) {
        const bool ours = packet->stream_index == stream.streamId;
        const std::optional<Proc::PictureHeader::Size> size
            = ours ? Proc::PictureHeader::Largest(packet->data, std::size_t(packet->size)) : std::nullopt;
        av_packet_unref(packet.get());
        if (!ours) {
            continue;
        }
        if (!size || size->Pixels() <= Proc::PictureBound::MaxPixels) {
            return std::nullopt;
        }
        Result refused = described;
        refused.status = DataItemStatusCannotOpen;
        refused.error = Proc::ProcessingError(Proc::PICTURE_TOO_LARGE,
            "The picture is " + std::to_string(size->width) + " by " + std::to_string(size->height)
                + " pixels, more than " + std::to_string(Proc::PictureBound::MaxPixels) + " pixels");
        stream.width = size->width;
        stream.height = size->height;
        refused.video = { stream };
        return refused;
    }
    return std::nullopt;
}

Result Describe(AVFormatContext* context, std::uint64_t size, const MediaProber::AbortCheck& aborted,
    const MediaProber::StreamTagger& tagger = {})
{
    Proc::PictureBound::StreamInfoOptions options(*context);
    if (avformat_find_stream_info(context, options.Get()) < 0) {
        if (aborted && aborted()) {
            return Result();
        }
        return Failure(DataItemStatusDamaged, Proc::STREAM_INFO_NOT_FOUND, "The streams of the source cannot be read");
    }
    if (tagger) {
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            tagger(*context->streams[i]);
        }
    }
    if (IsEncryptedContainer(context)) {
        return Failure(DataItemStatusDamaged, Proc::COPY_PROTECTED_MEDIA, "The source is encrypted");
    }
    const std::optional<avTime> readable = Proc::TruncatedSource::ReadableLengthUs(*context, size);
    if (readable && *readable <= 0) {
        return Failure(DataItemStatusDamaged, Proc::SOURCE_FILE_IO_ERROR, "The end of the source is missing");
    }

    Result result;
    result.metadata.formatName = context->iformat ? context->iformat->name : "";
    result.metadata.fileSize = size;
    result.metadata.bitrate = context->bit_rate > 0 ? context->bit_rate : 0;
    result.metadata.title = Tag(context->metadata, "title");
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0) {
        result.metadata.duration = context->duration;
    }

    AVStream* pictureStream = nullptr;
    AVStream* coverStream = nullptr;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_id == AV_CODEC_ID_NONE) {
            continue;
        }
        ModelStreamInfo info = DescribeStream(context, stream);
        switch (info.kind) {
        case ModelStreamInfo::KIND_VIDEO:
            if (info.attachedPicture) {
                coverStream = coverStream ? coverStream : stream;
            } else {
                pictureStream = pictureStream ? pictureStream : stream;
                result.video.push_back(info);
            }
            break;
        case ModelStreamInfo::KIND_AUDIO:
            result.audio.push_back(info);
            break;
        case ModelStreamInfo::KIND_SUBTITLE:
            result.subtitle.push_back(info);
            break;
        default:
            break;
        }
    }
    if (result.video.empty() && result.audio.empty()) {
        return Failure(DataItemStatusDamaged, Proc::NO_ELIGIBLE_STREAMS, "The source has no video or audio stream");
    }
    for (const ModelStreamInfo& info : result.video) {
        if (info.width <= 0 || info.height <= 0) {
            if (std::optional<Result> refused = TooLargePicture(context, info, result)) {
                return *refused;
            }
            return Failure(DataItemStatusDamaged, Proc::INVALID_FRAME_PARAMETERS, "A video stream has no picture size");
        }
    }

    result.isImage = result.audio.empty() && result.video.size() == 1
        && OstrelCore::IsImageFormat(result.metadata.formatName, Conf::IncludeAnimatedImages);
    if (result.isImage) {
        // A still picture has no length; an animated one keeps the length of its frames.
        if (OstrelCore::IsImageFormat(result.metadata.formatName, Conf::ExcludeAnimatedImages)) {
            result.metadata.duration = 0;
            result.video.front().duration = 0;
        }
    }
    FillUnknownBitrates(result);
    const PacketScan scan = ScanPackets(context, pictureStream ? pictureStream : coverStream, aborted);
    if (scan.encrypted) {
        return Failure(DataItemStatusDamaged, Proc::COPY_PROTECTED_MEDIA, "The source is encrypted");
    }
    result.preview = scan.preview;
    // A disc's title never copies, and seeking in it reads the disc.
    if (pictureStream && !result.isImage && !(context->flags & AVFMT_FLAG_CUSTOM_IO)) {
        result.video.front().keyframes = IndexedKeyframes(context, pictureStream, scan);
    }
    if (aborted && aborted()) {
        return Result();
    }
    if (readable) {
        // The item is as long as what can be read, and says why.
        const avTime claimed = result.metadata.duration;
        result.metadata.duration = claimed > 0 ? std::min(claimed, *readable) : *readable;
        for (std::vector<ModelStreamInfo>* streams : { &result.video, &result.audio }) {
            for (ModelStreamInfo& info : *streams) {
                info.duration = std::min(info.duration, result.metadata.duration);
            }
        }
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", double(result.metadata.duration) / AV_TIME_BASE);
        result.error = Proc::ProcessingError(Proc::SOURCE_FILE_IO_ERROR,
            "The end of the source is missing: only its first " + std::string(seconds) + " s can be converted");
    }
    result.status = DataItemStatusReady;
    return result;
}

AVDictionary* LocalOnlyOptions()
{
    // Playlists and concatenation lists name further inputs; an added file must never make the
    // program read a network address or another protocol behind the user's back.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    return options;
}

} // namespace

namespace {

// The demuxer libavformat takes a regular file's beginning for, by its content alone (the name's
// extension says nothing about a damaged or misnamed file), and how sure it is.
std::pair<const AVInputFormat*, int> GuessFormat(const ioPath& path, int* openError = nullptr)
{
    struct stat info { };
    if (::stat(path.string().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        return { nullptr, 0 };
    }
    const std::string url = "file:" + path.absolute().string();
    const AVInputFormat* guessed = nullptr;
    AVIOContext* io = nullptr;
    AVDictionary* options = LocalOnlyOptions();
    int score = 0;
    const int opened = avio_open2(&io, url.c_str(), AVIO_FLAG_READ, nullptr, &options);
    if (opened >= 0) {
        score = av_probe_input_buffer2(io, &guessed, "", nullptr, 0, 0);
        avio_closep(&io);
    } else if (openError) {
        *openError = opened;
    }
    av_dict_free(&options);
    return { guessed, score };
}

} // namespace

bool MediaProber::LooksLikeMedia(const ioPath& path, int* openError)
{
    const auto [guessed, score] = GuessFormat(path, openError);
    return guessed && score > AVPROBE_SCORE_RETRY;
}

bool MediaProber::IsOutOfFileDescriptors(int error)
{
    return error == AVERROR(EMFILE) || error == AVERROR(ENFILE);
}

bool MediaProber::LooksLikeSubtitles(const ioPath& path)
{
    const auto [guessed, score] = GuessFormat(path);
    if (!guessed || score <= 0) {
        return false;
    }
    const std::string demuxers = std::string(",") + Proc::SubtitleFileSource::TextDemuxers() + ",";
    return demuxers.find("," + std::string(guessed->name) + ",") != std::string::npos;
}

std::string MediaProber::DamageReason(int error)
{
    if (error == AVERROR_PATCHWELCOME || error == AVERROR(ENOSYS) || error == AVERROR_EXPERIMENTAL
        || error == AVERROR_OPTION_NOT_FOUND) {
        return "it uses a feature of its format that cannot be read";
    }
    if (error == AVERROR_EOF) {
        return "it ends too early";
    }
    // The system's own words ("Input/output error") say nothing of the file to its user.
    if (error == AVERROR(EIO)) {
        return "a part of it cannot be read (its data, or the disk it is on, is damaged)";
    }
    if (error == AVERROR(ENOMEM)) {
        return "reading it takes more memory than is free";
    }
    if (error == AVERROR(EACCES)) {
        return "it may not be read (no permission)";
    }
    if (error == AVERROR(ENOENT)) {
        return "it is no longer there";
    }
    // Invalid data, a bare -1, libav's bugs and unknown errors.
    return "its data cannot be read";
}

Result MediaProber::ProbeFile(const ioPath& path, const AbortCheck& aborted)
{
    struct stat info { };
    if (::stat(path.string().c_str(), &info) != 0) {
        const int code = errno;
        return Failure(DataItemStatusCannotOpen, code == ENOENT ? Proc::CANT_OPEN_FILE : Proc::SOURCE_FILE_IO_ERROR,
            "Cannot open " + path.ToUtf8() + ": " + ErrorText(AVERROR(code)));
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure(DataItemStatusCannotOpen, Proc::CANT_OPEN_FILE, path.ToUtf8() + " is not a file");
    }
    // A file that cannot be read as media still has its size on disk, and the row tells it.
    Result result = ProbeRegularFile(path, std::uint64_t(info.st_size), aborted);
    if (result.metadata.fileSize == 0) {
        result.metadata.fileSize = std::uint64_t(info.st_size);
    }
    return result;
}

Result MediaProber::ProbeRegularFile(const ioPath& path, std::uint64_t size, const AbortCheck& aborted)
{
    if (size == 0) {
        return Failure(DataItemStatusCannotOpen, Proc::UNKNOWN_FORMAT, path.ToUtf8() + " is empty");
    }

    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        return Failure(DataItemStatusCannotOpen, Proc::INTERNAL_ERROR, "Out of memory");
    }
    raw->interrupt_callback.callback = InterruptCallback;
    raw->interrupt_callback.opaque = const_cast<AbortCheck*>(&aborted);
    AVDictionary* options = LocalOnlyOptions();
    // The "file:" prefix keeps a name such as "concat:a|b" or "http:x" a plain file name.
    const std::string url = "file:" + path.absolute().string();
    const int opened = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        if (aborted && aborted()) {
            return Result();
        }
        if (IsOutOfFileDescriptors(opened)) {
            // Nothing is known of the file itself: it is neither damaged nor missing.
            return Failure(DataItemStatusCannotOpen, Proc::TOO_MANY_OPEN_FILES,
                "Cannot open " + path.ToUtf8() + ": " + ErrorText(opened));
        }
        if (opened == AVERROR(EACCES) || opened == AVERROR(ENOENT) || opened == AVERROR(EISDIR)) {
            return Failure(DataItemStatusCannotOpen, Proc::SOURCE_FILE_IO_ERROR,
                "Cannot open " + path.ToUtf8() + ": " + ErrorText(opened));
        }
        // A file whose beginning names no format is not media; one that a demuxer recognised but
        // could not parse is damaged.
        if (!LooksLikeMedia(path)) {
            return Failure(DataItemStatusCannotOpen, Proc::UNKNOWN_FORMAT, path.ToUtf8() + " is not a media file");
        }
        LOG(INFO) << path.ToUtf8() << " does not open: " << ErrorText(opened) << " (libav error " << opened << ")";
        return Failure(
            DataItemStatusDamaged, Proc::SOURCE_FILE_IO_ERROR, path.ToUtf8() + " is damaged: " + DamageReason(opened));
    }
    FormatContextPtr context(raw);
    return Describe(context.get(), size, aborted);
}

Result MediaProber::ProbeCustom(AVIOContext* io, const std::string& demuxer, std::uint64_t size,
    const AbortCheck& aborted, const StreamTagger& tagger)
{
    const AVInputFormat* format = av_find_input_format(demuxer.c_str());
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw || !format || !io) {
        avformat_free_context(raw);
        return Failure(DataItemStatusCannotOpen, Proc::INTERNAL_ERROR, "Cannot read the source");
    }
    raw->pb = io;
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    raw->interrupt_callback.callback = InterruptCallback;
    raw->interrupt_callback.opaque = const_cast<AbortCheck*>(&aborted);
    if (avformat_open_input(&raw, nullptr, format, nullptr) < 0) {
        if (aborted && aborted()) {
            return Result();
        }
        return Failure(DataItemStatusDamaged, Proc::SOURCE_FILE_IO_ERROR, "The source cannot be demuxed");
    }
    FormatContextPtr context(raw);
    return Describe(context.get(), size, aborted, tagger);
}

} // namespace Zelmar
