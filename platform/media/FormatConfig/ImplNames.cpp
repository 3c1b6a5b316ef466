#include "media/FormatConfig/ImplNames.h"

namespace Zelmar {
namespace Proc {

// DEFAULT is empty: an empty implementation name lets the codec factory choose.
const std::string ImplNames::DEFAULT = "";
const std::string ImplNames::FFMPEG = "ffmpeg";
const std::string ImplNames::ONNXRT = "onnxrt";
const std::string ImplNames::NVENC = "nvenc";
const std::string ImplNames::NVDEC = "nvdec";
const std::string ImplNames::QSV = "qsv";
const std::string ImplNames::AMF = "amf";
const std::string ImplNames::MEDIA_FOUNDATION = "mediafoundation";

} // namespace Proc
} // namespace Zelmar
