#pragma once

namespace Zelmar {

// Pixel formats of frames handed between the layers; the values are FFmpeg's AVPixelFormat
// numbers so that frames pass to libav* without a table.
enum PixFmt : int {
    PIX_FMT_NONE = -1,
    PIX_FMT_RGB24 = 2,
    PIX_FMT_RGBA = 26,
    PIX_FMT_BGRA = 28,
};

} // namespace Zelmar
