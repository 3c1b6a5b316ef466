#pragma once

#include "media/FormatConfig/FrameInfo.h"
#include "media/FormatConfig/IFormatCodec.h"

namespace Zelmar {
namespace Conf {

class IFormatCodecVideo : public IFormatCodec {
public:
    static const std::string TAG_FORMAT_CODEC_VIDEO;
    static const std::string TAG_WIDTH;
    static const std::string TAG_HEIGHT;
    static const std::string TAG_PIXEL_ASPECT_X;
    static const std::string TAG_PIXEL_ASPECT_Y;
    // Frame rate as the text of a ratio ("30000/1001"); absent keeps the source's rate.
    static const std::string TAG_FPS;
    static const std::string TAG_PIXEL_FORMAT;
    static const std::string TAG_COLOR_SPACE;
    static const std::string TAG_MULTIPASS_ENCODING;

    static const std::string CODEC_ID_H264;
    static const std::string CODEC_ID_H265;
    static const std::string CODEC_ID_VP8;
    static const std::string CODEC_ID_VP9;
    static const std::string CODEC_ID_AV1;
    static const std::string CODEC_ID_FLV1;
    static const std::string CODEC_ID_MPEG4;
    static const std::string CODEC_ID_MPEG1VIDEO;
    static const std::string CODEC_ID_MPEG2VIDEO;

    static boost::intrusive_ptr<IFormatCodecVideo> Create();
    static boost::intrusive_ptr<IFormatCodecVideo> Create(const Core::Property& codecNode);

    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    // 1 when the node gives no pixel aspect.
    uint32_t GetPixelAspectX() const;
    uint32_t GetPixelAspectY() const;
    std::string GetColorSpace() const;
    std::string GetPixelFormat() const;
    // The frame rate as numerator and denominator; 0/1 when the source's rate is kept. A malformed
    // rate reads as kept, too.
    void GetFrameRate(int64_t& numerator, int64_t& denominator) const;
    FrameInfo GetFrameInfo() const;

private:
    IFormatCodecVideo() = default;
};

} // namespace Conf
} // namespace Zelmar
