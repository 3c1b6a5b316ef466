#include "media/ProcessingSettings/ImageWatermarkSettings.h"

namespace Zelmar {
namespace Proc {

const std::string ImageWatermarkSettings::CLASS_ID = "$$IMAGE_WATERMARK_SETTINGS$$";

} // namespace Proc
} // namespace Zelmar
