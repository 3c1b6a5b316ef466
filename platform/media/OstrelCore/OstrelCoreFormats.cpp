/*
 * Decides from a name alone whether a format is a picture, by lowering its case, dropping a
 * demuxer suffix and looking it up in two fixed sets.
 */
#include "media/OstrelCore/OstrelCoreFormats.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace Zelmar {
namespace OstrelCore {

namespace {

std::string Lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

bool IsImageFormat(const std::string& name, int animated)
{
    static const std::set<std::string> stills = { "image2", "png", "jpg", "jpeg", "mjpeg", "bmp", "tif", "tiff",
        "webp", "ppm", "pgm", "pbm", "tga", "dpx", "exr", "jpegls", "jpeg2000", "j2k", "psd", "sgi", "xbm", "xpm",
        "qoi", "pcx", "pictor", "sunrast" };
    static const std::set<std::string> animations = { "gif", "apng", "webp_anim" };

    std::string format = Lower(name);
    // Demuxers of single pictures are named after their codec with a "_pipe" suffix.
    const std::string pipe = "_pipe";
    // "PNG_pipe" arrives as "png_pipe", loses its last 5 of 8 characters and is looked up as
    // "png". A bare "_pipe" is not longer than the suffix and stays whole.
    if (format.size() > pipe.size() && format.compare(format.size() - pipe.size(), pipe.size(), pipe) == 0) {
        format.erase(format.size() - pipe.size());
    }
    if (stills.count(format)) {
        return true;
    }
    return animated != 0 && animations.count(format);
}

} // namespace OstrelCore
} // namespace Zelmar
