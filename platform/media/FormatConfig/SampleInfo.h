#pragma once

#include <cstdint>
#include <string>

namespace Zelmar {
namespace Conf {

// Sample format and channel layout use FFmpeg's names ("fltp", "stereo").
struct SampleInfo {
    std::string sampleFormat;
    int64_t sampleRate = 0;
    std::string channelLayout;
};

} // namespace Conf
} // namespace Zelmar
