#pragma once

#include "media/FormatConfig/FormatFunctions.h"

#include <string>

namespace Zelmar {
namespace OstrelCore {

// Whether a container tag ("png", "gif") or a demuxer name ("png_pipe", "image2") stands for a
// picture format. Animated pictures (GIF, APNG) count only when asked to.
bool IsImageFormat(const std::string& name, Conf::AnimatedImages animated = Conf::ExcludeAnimatedImages);

} // namespace OstrelCore
} // namespace Zelmar
