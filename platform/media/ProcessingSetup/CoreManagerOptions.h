#pragma once

#include <string>

namespace Zelmar {
namespace Proc {

// Module and option names of the processing core's start-up options.
struct CoreManagerOptions {
    // The core's implementation modules ("ffmpeg", "nvenc", "nvdec", "qsv", "amf"): a disabled
    // module's codecs are not offered. Unknown names are ignored.
    static const std::string MODULE_PLUGIN_LOADER;
    static const std::string OPT_DISABLED_PLUGINS;
    // The codec factory: OPT_BLACK_LISTED_CODECS names libavcodec codecs ("h264_qsv", "libx265")
    // that are never offered, for encoding nor decoding.
    static const std::string MODULE_CODEC_FACTORY;
    static const std::string OPT_BLACK_LISTED_CODECS;
};

} // namespace Proc
} // namespace Zelmar
