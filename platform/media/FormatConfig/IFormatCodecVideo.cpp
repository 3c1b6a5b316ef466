/*
 * Defines the video keys and codec ids, creates video codec objects and reads the video settings
 * from the codec node. Most readers return a stored value or a neutral one through the base class
 * helpers; GetFrameRate also parses text and checks it. GetFrameInfo combines size and pixel
 * aspect into one value.
 */
#include "media/FormatConfig/IFormatCodecVideo.h"

#include <cstdlib>

namespace Zelmar {
namespace Conf {

const std::string IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO = "$$FORMAT_CODEC_VIDEO$$";
const std::string IFormatCodecVideo::TAG_WIDTH = "width";
const std::string IFormatCodecVideo::TAG_HEIGHT = "height";
const std::string IFormatCodecVideo::TAG_PIXEL_ASPECT_X = "aspect_x";
const std::string IFormatCodecVideo::TAG_PIXEL_ASPECT_Y = "aspect_y";
const std::string IFormatCodecVideo::TAG_FPS = "fps";
const std::string IFormatCodecVideo::TAG_PIXEL_FORMAT = "pixelFormat";
const std::string IFormatCodecVideo::TAG_COLOR_SPACE = "colorSpace";
const std::string IFormatCodecVideo::TAG_MULTIPASS_ENCODING = "multipass";

const std::string IFormatCodecVideo::CODEC_ID_H264 = "h264";
// The stored text is "hevc", not "h265", so compare with the constant rather than with a string
// made from its name.
const std::string IFormatCodecVideo::CODEC_ID_H265 = "hevc";
const std::string IFormatCodecVideo::CODEC_ID_VP8 = "vp8";
const std::string IFormatCodecVideo::CODEC_ID_VP9 = "vp9";
const std::string IFormatCodecVideo::CODEC_ID_AV1 = "av1";
const std::string IFormatCodecVideo::CODEC_ID_FLV1 = "flv1";
const std::string IFormatCodecVideo::CODEC_ID_MPEG4 = "mpeg4";
const std::string IFormatCodecVideo::CODEC_ID_MPEG1VIDEO = "mpeg1video";
const std::string IFormatCodecVideo::CODEC_ID_MPEG2VIDEO = "mpeg2video";

boost::intrusive_ptr<IFormatCodecVideo> IFormatCodecVideo::Create()
{
    return boost::intrusive_ptr<IFormatCodecVideo>(new IFormatCodecVideo());
}

boost::intrusive_ptr<IFormatCodecVideo> IFormatCodecVideo::Create(const Core::Property& codecNode)
{
    auto codec = Create();
    codec->SetProperty(codecNode);
    return codec;
}

uint32_t IFormatCodecVideo::GetWidth() const
{
    return static_cast<uint32_t>(IntegerOr(TAG_WIDTH, 0));
}

uint32_t IFormatCodecVideo::GetHeight() const
{
    return static_cast<uint32_t>(IntegerOr(TAG_HEIGHT, 0));
}

uint32_t IFormatCodecVideo::GetPixelAspectX() const
{
    // The fallback is 1, not 0, so that a node without an aspect means square pixels, as in a
    // default FrameInfo.
    return static_cast<uint32_t>(IntegerOr(TAG_PIXEL_ASPECT_X, 1));
}

uint32_t IFormatCodecVideo::GetPixelAspectY() const
{
    return static_cast<uint32_t>(IntegerOr(TAG_PIXEL_ASPECT_Y, 1));
}

std::string IFormatCodecVideo::GetColorSpace() const
{
    return StringOr(TAG_COLOR_SPACE, std::string());
}

std::string IFormatCodecVideo::GetPixelFormat() const
{
    return StringOr(TAG_PIXEL_FORMAT, std::string());
}

// "30000/1001" gives 30000 and 1001, and a plain "25" gives 25 and 1. "29.97" stops at the dot and
// is rejected, which leaves 0 and 1.
void IFormatCodecVideo::GetFrameRate(int64_t& numerator, int64_t& denominator) const
{
    // Set before any parsing, so each early return below leaves the outputs at 0/1.
    numerator = 0;
    denominator = 1;
    const std::string text = StringOr(TAG_FPS, std::string());
    if (text.empty()) {
        return;
    }
    char* end = nullptr;
    const long long num = std::strtoll(text.c_str(), &end, 10);
    long long den = 1;
    // strtoll leaves end at the first character it did not use; a slash there means that a
    // denominator follows.
    if (*end == '/') {
        const char* denText = end + 1;
        den = std::strtoll(denText, &end, 10);
        // No number was read after the slash, as in "25/".
        if (end == denText) {
            return;
        }
    }
    // The text must be used up to its end, which refuses trailing characters as in "25fps". The
    // sign checks also refuse "0" and "25/0", so an accepted rate never has a zero denominator.
    if (*end != '\0' || num <= 0 || den <= 0) {
        return;
    }
    // Both outputs are written together, only after all checks, so a caller never sees half a
    // rate.
    numerator = num;
    denominator = den;
}

FrameInfo IFormatCodecVideo::GetFrameInfo() const
{
    // The order must follow the fields of FrameInfo; all four have the same type, so a swap would
    // go unnoticed by the compiler.
    return FrameInfo { GetWidth(), GetHeight(), GetPixelAspectX(), GetPixelAspectY() };
}

} // namespace Conf
} // namespace Zelmar
