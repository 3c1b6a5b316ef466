#include "media/OstrelCore/OstrelCoreFormats.h"

#include "media/FormatConfig/FormatRecord.h"

namespace Zelmar {
namespace OstrelCore {

bool IsImageFormat(const std::string& name, Conf::AnimatedImages animated)
{
    const bool withAnimated = animated == Conf::IncludeAnimatedImages;
    if (const Conf::FormatRecord* record = Conf::FormatRecord::Find(name)) {
        return record->kind == Conf::FormatKind::Image && (!record->animated || withAnimated);
    }
    // Demuxers the format table does not name: the picture-sequence demuxer, the single-picture
    // demuxers named after their codec ("jpeg_pipe", "tiff_pipe") and the animated ones.
    const std::string pipe = "_pipe";
    if (name == "image2"
        || (name.size() > pipe.size() && name.compare(name.size() - pipe.size(), pipe.size(), pipe) == 0)) {
        return true;
    }
    return withAnimated && (name == "apng" || name == "gif");
}

} // namespace OstrelCore
} // namespace Zelmar
