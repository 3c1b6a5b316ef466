#include "media/ProcessingSettings/SettingsEffectFlip.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsEffectFlip::CLASS_ID = "$$EFFECT_FLIP$$";

} // namespace Proc
} // namespace Zelmar
