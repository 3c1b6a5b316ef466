/*
 * Turns a plain stream record into the objects the preset layer works with. The codec getters
 * write the fields into a property node and build the codec from it, leaving out values the source
 * did not tell. The frame and sample getters copy fields directly, without looking at the stream's
 * kind.
 */
#include "media/OstrelCore/ModelStreamInfo.h"

#include "base/PropertyTree/Property.h"

namespace Zelmar {

boost::intrusive_ptr<Conf::IFormatCodecVideo> ModelStreamInfo::GetVideoCodec() const
{
    // Callers must expect null for a stream of another kind.
    if (kind != KIND_VIDEO) {
        return nullptr;
    }
    Core::Property node(Conf::IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO);
    node.AddChild(Conf::IFormatCodec::TAG_CODEC_ID, codecId);
    node.AddChild(Conf::IFormatCodec::TAG_BITRATE, bitrate);
    node.AddChild(Conf::IFormatCodecVideo::TAG_WIDTH, width);
    node.AddChild(Conf::IFormatCodecVideo::TAG_HEIGHT, height);
    node.AddChild(Conf::IFormatCodecVideo::TAG_PIXEL_ASPECT_X, parNum);
    node.AddChild(Conf::IFormatCodecVideo::TAG_PIXEL_ASPECT_Y, parDen);
    // Written as a fraction to stay exact: 30000 and 1001 give "30000/1001", where a decimal would
    // be rounded. An unknown rate leaves the tag out.
    if (frameRateNum > 0 && frameRateDen > 0) {
        node.AddChild(
            Conf::IFormatCodecVideo::TAG_FPS, std::to_string(frameRateNum) + "/" + std::to_string(frameRateDen));
    }
    if (!pixelFormat.empty()) {
        node.AddChild(Conf::IFormatCodecVideo::TAG_PIXEL_FORMAT, pixelFormat);
    }
    return Conf::IFormatCodecVideo::Create(node);
}

boost::intrusive_ptr<Conf::IFormatCodecAudio> ModelStreamInfo::GetAudioCodec() const
{
    if (kind != KIND_AUDIO) {
        return nullptr;
    }
    Core::Property node(Conf::IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO);
    node.AddChild(Conf::IFormatCodec::TAG_CODEC_ID, codecId);
    node.AddChild(Conf::IFormatCodec::TAG_BITRATE, bitrate);
    node.AddChild(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, sampleRate);
    if (!sampleFormat.empty()) {
        node.AddChild(Conf::IFormatCodecAudio::TAG_SAMPLE_FORMAT, sampleFormat);
    }
    if (!channelLayout.empty()) {
        node.AddChild(Conf::IFormatCodecAudio::TAG_LAYOUT, channelLayout);
    }
    return Conf::IFormatCodecAudio::Create(node);
}

Conf::FrameInfo ModelStreamInfo::GetFrameInfo() const
{
    Conf::FrameInfo info;
    // The target fields are unsigned, so a negative size would wrap to a huge one; it becomes 0
    // instead.
    info.width = width > 0 ? std::uint32_t(width) : 0;
    info.height = height > 0 ? std::uint32_t(height) : 0;
    // An aspect term that is not positive becomes 1, so 0/0 reads as square pixels and the ratio
    // never divides by zero.
    info.pixelAspectX = parNum > 0 ? std::uint32_t(parNum) : 1;
    info.pixelAspectY = parDen > 0 ? std::uint32_t(parDen) : 1;
    return info;
}

Conf::SampleInfo ModelStreamInfo::GetSampleInfo() const
{
    Conf::SampleInfo info;
    info.sampleFormat = sampleFormat;
    info.sampleRate = sampleRate;
    info.channelLayout = channelLayout;
    return info;
}

} // namespace Zelmar
