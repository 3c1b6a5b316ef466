/*
 * Checks a preset against the FFmpeg libraries in use before anything is written. The muxer is
 * looked up first, then the streams in order, and the first problem found is returned as text.
 */
#include "media/FormatHelpers/PresetSupport.h"

#include "media/FormatConfig/IFormatCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace Zelmar {
namespace Conf {

std::string PresetSupport::FindMissingPart(const IPreset& preset)
{
    // With no file name or MIME type given, only the muxer's short name can match.
    if (!av_guess_format(preset.GetMuxerName().c_str(), nullptr, nullptr)) {
        return "muxer \"" + preset.GetMuxerName() + "\"";
    }
    for (std::size_t i = 0; i < preset.GetStreamCount(); ++i) {
        const IPreset::StreamKind kind = preset.GetStreamKind(i);
        if (kind == IPreset::StreamKindOther || preset.GetCodecId(i) == IFormatCodec::CODEC_ID_AUTO) {
            continue;
        }
        const std::string codecId = preset.GetCodecId(i);
        const std::string encoderName = preset.GetEncoderName(i);
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codecId.c_str());
        if (!descriptor) {
            return "codec \"" + codecId + "\" of stream " + std::to_string(i);
        }
        const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName.c_str());
        // An existing encoder is not enough: "libmp3lame" named for the codec "aac" is reported,
        // because its id is that of mp3.
        if (!encoder || encoder->id != descriptor->id) {
            return "encoder \"" + encoderName + "\" for codec \"" + codecId + "\" of stream " + std::to_string(i);
        }
        const AVMediaType wanted = kind == IPreset::StreamKindVideo ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
        // Catches a matching codec and encoder on the wrong kind of stream, such as h264 on an
        // audio stream.
        if (encoder->type != wanted) {
            return "encoder \"" + encoderName + "\" of stream " + std::to_string(i) + " writes another kind of stream";
        }
    }
    return std::string();
}

} // namespace Conf
} // namespace Zelmar
