#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Proc {

// How the output's audio is made; zero means "as the source" (rate, channels) or "the encoder's
// choice" (bitrate). The encoder "copy" copies the source's packets.
struct AudioEncoderSetting {
    std::string encoder;
    int64_t bitrate = 0;
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::pair<std::string, std::string>> privateOptions;
};

} // namespace Proc
} // namespace Zelmar
