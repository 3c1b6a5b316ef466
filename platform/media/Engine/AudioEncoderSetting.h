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
    // A variable rate on the 0..31 quality scale (0 the best; for Vorbis 31 the best); -1 for none.
    int quality = -1;
    std::vector<std::pair<std::string, std::string>> privateOptions;
};

} // namespace Proc
} // namespace Zelmar
