/*
 * Defines the class id by which colour filter settings are found.
 */
#include "media/ProcessingSettings/SettingsEffectColorFilter.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsEffectColorFilter::CLASS_ID = "$$EFFECT_COLOR_FILTER$$";

} // namespace Proc
} // namespace Zelmar
