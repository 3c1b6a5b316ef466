#include "media/ProcessingSettings/SettingsSubtitleMixer.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsSubtitleMixer::CLASS_ID = "$$SUBTITLE_MIXER$$";

} // namespace Proc
} // namespace Zelmar
