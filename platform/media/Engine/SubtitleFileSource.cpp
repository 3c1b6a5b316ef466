#include "media/Engine/SubtitleFileSource.h"

#include "media/Engine/EngineFailure.h"
#include "media/Engine/LibavFailure.h"
#include "media/Engine/RunControl.h"
#include "media/Engine/SubtitleLook.h"

extern "C" {
#include <libavutil/dict.h>
}

#include <glog/logging.h>

#include <algorithm>
#include <cerrno>

namespace Zelmar {
namespace Proc {

namespace {

// The demuxers of text subtitle files. Anything else a probe might find in a file (a playlist, a
// concatenation script, a video) is refused instead of being followed.
const char* const TextSubtitleDemuxers = "srt,ass,webvtt,microdvd,subviewer,subviewer1,mpl2,mpsub,jacosub,sami,"
                                         "realtext,stl,pjs,vplayer,aqtitle";

int ErrorCode(int error)
{
    if (error == AVERROR(ENOENT) || error == AVERROR(EACCES) || error == AVERROR(EISDIR) || error == AVERROR(EIO)) {
        return CANT_OPEN_FILE;
    }
    if (error == AVERROR_INVALIDDATA || error == AVERROR(EINVAL)) {
        return UNKNOWN_FORMAT;
    }
    return CANT_OPEN_FILE;
}

} // namespace

SubtitleFileSource::SubtitleFileSource(
    const ioPath& path, RunControl& control, const std::string& encoding, int64_t shiftUs, int64_t keptUntilUs)
{
    const std::string name = path.ToUtf8();
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        throw EngineFailure(INTERNAL_ERROR, "Out of memory opening " + name);
    }
    context->interrupt_callback = control.InterruptCallback();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", TextSubtitleDemuxers, 0);
    // With the protocol named, a name holding a colon or "|" is still just a file name.
    const std::string url = "file:" + name;
    int error = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (error < 0) {
        // avformat_open_input frees the context on failure.
        control.CheckPoint();
        LOG(WARNING) << "Cannot read the subtitle file " << name << ": " << AvErrorText(error);
        throw EngineFailure(ErrorCode(error), "Cannot read the subtitle file " + name);
    }
    InputContextPtr input(context);
    error = avformat_find_stream_info(context, nullptr);
    control.CheckPoint();
    const int index = error < 0 ? error : av_find_best_stream(context, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    if (index < 0) {
        throw EngineFailure(UNKNOWN_FORMAT, "The file " + name + " holds no subtitles");
    }
    const AVStream* stream = context->streams[index];
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!descriptor || !(descriptor->props & AV_CODEC_PROP_TEXT_SUB)) {
        throw EngineFailure(UNKNOWN_FORMAT, "The file " + name + " holds no text subtitles");
    }
    m_decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), stream->codecpar) < 0) {
        throw EngineFailure(DECODER_NOT_EXISTS, "No decoder reads the subtitles of " + name);
    }
    m_decoder->pkt_timebase = stream->time_base;
    AVDictionary* decoderOptions = nullptr;
    // The decoder turns the text into UTF-8 through iconv; an unknown name fails the open.
    const std::string charset = encoding.empty() ? GuessTextEncoding(path) : encoding;
    if (!charset.empty()) {
        av_dict_set(&decoderOptions, "sub_charenc", charset.c_str(), 0);
    }
    error = avcodec_open2(m_decoder.get(), codec, &decoderOptions);
    av_dict_free(&decoderOptions);
    if (error < 0) {
        LibavFailure::Throw(LibavStep::OpenDecoder, error, "Cannot read the subtitles of " + name);
    }

    PacketPtr packet = MakePacket();
    bool past = false;
    for (; !past;) {
        error = av_read_frame(context, packet.get());
        control.CheckPoint();
        if (error == AVERROR_EOF) {
            break;
        }
        if (error < 0) {
            LOG(WARNING) << "Cannot read the subtitle file " << name << ": " << AvErrorText(error);
            throw EngineFailure(CANT_OPEN_FILE, "Cannot read the subtitle file " + name);
        }
        // Text subtitle demuxers hand out their cues in order of their start, so the first past
        // the kept end is the last one read.
        past = packet->stream_index == index && packet->pts != AV_NOPTS_VALUE
            && av_rescale_q(packet->pts, stream->time_base, AV_TIME_BASE_Q) >= keptUntilUs;
        if (!past && packet->stream_index == index && packet->pts != AV_NOPTS_VALUE) {
            Cue cue;
            int got = 0;
            // A cue the decoder refuses (text that is not UTF-8, say) is lost on its own.
            if (avcodec_decode_subtitle2(m_decoder.get(), &cue.subtitle, &got, packet.get()) >= 0 && got) {
                const int64_t baseUs = cue.subtitle.pts != AV_NOPTS_VALUE
                    ? cue.subtitle.pts
                    : av_rescale_q(packet->pts, stream->time_base, AV_TIME_BASE_Q);
                cue.startUs = baseUs + int64_t(cue.subtitle.start_display_time) * 1000 + shiftUs;
                cue.endUs = baseUs + int64_t(cue.subtitle.end_display_time) * 1000 + shiftUs;
                if (cue.startUs < keptUntilUs) {
                    m_cues.push_back(cue);
                } else {
                    avsubtitle_free(&cue.subtitle);
                }
            } else if (got) {
                avsubtitle_free(&cue.subtitle);
            }
        }
        av_packet_unref(packet.get());
    }
    if (m_cues.empty() && !past) {
        throw EngineFailure(UNKNOWN_FORMAT, "No subtitle could be read from " + name);
    }
    std::stable_sort(m_cues.begin(), m_cues.end(), [](const Cue& a, const Cue& b) { return a.startUs < b.startUs; });
}

const char* SubtitleFileSource::TextDemuxers()
{
    return TextSubtitleDemuxers;
}

SubtitleFileSource::~SubtitleFileSource()
{
    for (Cue& cue : m_cues) {
        avsubtitle_free(&cue.subtitle);
    }
}

const AVCodec* SubtitleFileSource::EncoderFor(const AVOutputFormat* muxer, AVCodecID codec)
{
    if (!muxer) {
        return nullptr;
    }
    auto usable = [&](AVCodecID id) -> const AVCodec* {
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
        if (!descriptor || !(descriptor->props & AV_CODEC_PROP_TEXT_SUB)
            || avformat_query_codec(muxer, id, FF_COMPLIANCE_NORMAL) != 1) {
            return nullptr;
        }
        return avcodec_find_encoder(id);
    };
    const bool plain = codec == AV_CODEC_ID_SUBRIP || codec == AV_CODEC_ID_ASS;
    // Not every muxer names its own subtitle codec (MP4 does not), so the usual ones follow.
    for (const AVCodecID id : { plain ? codec : AV_CODEC_ID_NONE, AV_CODEC_ID_SUBRIP, muxer->subtitle_codec,
             AV_CODEC_ID_MOV_TEXT, AV_CODEC_ID_WEBVTT, AV_CODEC_ID_ASS }) {
        if (const AVCodec* encoder = usable(id)) {
            return encoder;
        }
    }
    return nullptr;
}

} // namespace Proc
} // namespace Zelmar
