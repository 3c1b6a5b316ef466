#pragma once

#include <cstdint>
#include <string>

namespace Zelmar {
namespace Proc {

// One libavcodec codec as the codec factory offers it.
struct CodecEntry {
    std::string codecId; // "hevc"
    std::string implName; // ImplNames value
    std::string libavName; // "hevc_nvenc"
    bool encoder = false;
    int mediaType = 0; // ICodecFactory::MediaType
    std::int64_t capabilities = 0;
    bool hardware = false; // works only where the probe says so
};

} // namespace Proc
} // namespace Zelmar
