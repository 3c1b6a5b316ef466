#include "media/ProcessingSettings/SettingsFrameUploader.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsFrameUploader::CLASS_ID = "$$FRAME_UPLOADER$$";

} // namespace Proc
} // namespace Zelmar
