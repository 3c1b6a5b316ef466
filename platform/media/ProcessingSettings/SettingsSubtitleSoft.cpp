#include "media/ProcessingSettings/SettingsSubtitleSoft.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsSubtitleSoft::CLASS_ID = "$$SUBTITLE_SOFT$$";

} // namespace Proc
} // namespace Zelmar
