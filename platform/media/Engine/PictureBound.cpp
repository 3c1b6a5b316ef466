/*
 * Turns a stream's stated size into a decoder's pixel limit, with one flat limit for probing
 * streams.
 */
#include "media/Engine/PictureBound.h"

#include <algorithm>
#include <string>

namespace Zelmar {
namespace Proc {

std::int64_t PictureBound::For(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return MaxPixels;
    }
    const std::int64_t grown = std::int64_t(width) * std::int64_t(height) * Growth;
    // 1920 by 1080 grows to 8,294,400, so the floor of 33,177,600 wins; 8000 by 8000 is cut to
    // 200,000,000.
    return std::min(MaxPixels, std::max(GrowthFloorPixels, grown));
}

void PictureBound::Apply(AVCodecContext& decoder, const AVCodecParameters& stream)
{
    if (stream.codec_type == AVMEDIA_TYPE_VIDEO) {
        decoder.max_pixels = For(stream.width, stream.height);
    }
}

PictureBound::StreamInfoOptions::StreamInfoOptions(const AVFormatContext& context)
    : m_options(context.nb_streams, nullptr)
{
    const std::string bound = std::to_string(MaxPixels);
    // By reference, because av_dict_set allocates the dictionary and replaces the null entry.
    for (AVDictionary*& options : m_options) {
        av_dict_set(&options, "max_pixels", bound.c_str(), 0);
    }
}

PictureBound::StreamInfoOptions::~StreamInfoOptions()
{
    for (AVDictionary*& options : m_options) {
        // Accepts an entry that is null.
        av_dict_free(&options);
    }
}

} // namespace Proc
} // namespace Zelmar
