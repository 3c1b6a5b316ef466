#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Proc {

// How the output's video is made. Zero or empty values mean "as the source" (size, frame rate) or
// "the encoder's choice" (pixel format, bitrate). The encoder "copy" copies the source's packets.
struct VideoEncoderSetting {
    enum class RateControl { Default, ConstantBitrate, Quality, VariableBitrate };

    std::string encoder;
    int width = 0;
    int height = 0;
    int frameRateNum = 0;
    int frameRateDen = 1;
    std::string pixelFormat;
    RateControl rateControl = RateControl::Default;
    int64_t bitrate = 0;
    int64_t maxBitrate = 0;
    int quality = -1;
    int gopSize = 0;
    std::vector<std::pair<std::string, std::string>> privateOptions;
};

} // namespace Proc
} // namespace Zelmar
