#pragma once

#include <string>

namespace Zelmar {
namespace OstrelCore {

// Whether a container or demuxer name ("png", "image2", "jpeg_pipe", "mjpeg" ...) stands for a
// picture. Animated pictures (GIF, animated WebP) count only when animated is non-zero.
bool IsImageFormat(const std::string& name, int animated = 0);

} // namespace OstrelCore
} // namespace Zelmar
