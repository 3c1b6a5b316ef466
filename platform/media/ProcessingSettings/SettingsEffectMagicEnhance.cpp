/*
 * Clamps brightness, contrast and saturation as they are set, and tells whether the whole
 * adjustment would leave the picture unchanged.
 */
#include "media/ProcessingSettings/SettingsEffectMagicEnhance.h"

#include <algorithm>

namespace Zelmar {
namespace Proc {

const std::string SettingsEffectMagicEnhance::CLASS_ID = "$$EFFECT_MAGIC_ENHANCE$$";

void SettingsEffectMagicEnhance::SetBrightness(int brightness)
{
    m_brightness = std::clamp(brightness, -255, 255);
}

void SettingsEffectMagicEnhance::SetContrast(int contrast)
{
    m_contrast = std::clamp(contrast, -127, 127);
}

void SettingsEffectMagicEnhance::SetSaturation(double saturation)
{
    m_saturation = std::clamp(saturation, 0.0, 2.0);
}

bool SettingsEffectMagicEnhance::IsNeutral() const
{
    // Hue is a public field with no clamping, so whole turns count as neutral: 0, 360 and -360
    // pass, 350 does not.
    return autoContrast == 0 && m_brightness == 0 && m_contrast == 0 && autoWhiteBalance == 0 && magicEnhance == 0
        && m_saturation == 1.0 && hue % 360 == 0;
}

} // namespace Proc
} // namespace Zelmar
