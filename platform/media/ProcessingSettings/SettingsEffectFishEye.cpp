#include "media/ProcessingSettings/SettingsEffectFishEye.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsEffectFishEye::CLASS_ID = "$$EFFECT_FISH_EYE$$";

} // namespace Proc
} // namespace Zelmar
