#include "media/ProcessingSettings/SettingsEffectSharpen.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsEffectSharpen::CLASS_ID = "$$EFFECT_SHARPEN$$";

} // namespace Proc
} // namespace Zelmar
