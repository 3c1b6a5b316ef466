/*
 * Defines the class id by which these portrait-video settings are found.
 */
#include "media/ProcessingSettings/SettingsEffectFixVertVideo.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsEffectFixVertVideo::CLASS_ID = "$$EFFECT_FIX_VERT_VIDEO$$";

} // namespace Proc
} // namespace Zelmar
