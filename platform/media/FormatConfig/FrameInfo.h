/*
 * Carries a frame's size and pixel aspect, starting at 0 by 0 with square pixels.
 */
#pragma once

#include <cstdint>

namespace Zelmar {
namespace Conf {

struct FrameInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pixelAspectX = 1;
    uint32_t pixelAspectY = 1;
};

} // namespace Conf
} // namespace Zelmar
