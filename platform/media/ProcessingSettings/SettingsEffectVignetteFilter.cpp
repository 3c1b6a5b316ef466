/*
 * Stores a vignette's colour and geometry. Colour channels are clamped as they are set, so 300
 * becomes 255 and -5 becomes 0.
 */
#include "media/ProcessingSettings/SettingsEffectVignetteFilter.h"

#include <algorithm>

namespace Zelmar {
namespace Proc {

const std::string SettingsEffectVignetteFilter::CLASS_ID = "$$EFFECT_VIGNETTE_FILTER$$";

void SettingsEffectVignetteFilter::SetColor(int red, int green, int blue, int alpha)
{
    m_red = std::clamp(red, 0, 255);
    m_green = std::clamp(green, 0, 255);
    m_blue = std::clamp(blue, 0, 255);
    m_alpha = std::clamp(alpha, 0, 255);
}

// Unlike the colour, these four values are stored exactly as given.
void SettingsEffectVignetteFilter::SetParams(double centerX, double centerY, double radius, double softness)
{
    m_centerX = centerX;
    m_centerY = centerY;
    m_radius = radius;
    m_softness = softness;
}

} // namespace Proc
} // namespace Zelmar
