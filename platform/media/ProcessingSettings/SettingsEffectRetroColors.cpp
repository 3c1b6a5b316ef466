/*
 * Defines the class id by which retro colour settings are found.
 */
#include "media/ProcessingSettings/SettingsEffectRetroColors.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsEffectRetroColors::CLASS_ID = "$$EFFECT_RETRO_COLORS$$";

} // namespace Proc
} // namespace Zelmar
