#pragma once

#include <string>

namespace Zelmar {
namespace Proc {

// Names of codec implementations: the software codecs of FFmpeg and the hardware families.
struct ImplNames {
    static const std::string DEFAULT;
    static const std::string FFMPEG;
    static const std::string ONNXRT;
    static const std::string NVENC;
    static const std::string NVDEC;
    static const std::string QSV;
    static const std::string AMF;
    static const std::string MEDIA_FOUNDATION;
};

} // namespace Proc
} // namespace Zelmar
