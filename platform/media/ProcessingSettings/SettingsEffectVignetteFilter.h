/*
 * Holds a vignette's parameters as plain values. Three public integers are written directly by
 * callers, while colour and geometry change only through the two setters. Values() exposes both
 * groups together as one tuple.
 */
#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Darkened corners: a shape, a colour with alpha and the centre, radius and softness as fractions
// of the frame.
class SettingsEffectVignetteFilter : public SettingsBase<SettingsEffectVignetteFilter> {
public:
    static const std::string CLASS_ID;

    std::int32_t shape = 0;
    std::int32_t enabled = 1;
    std::int32_t inverted = 0;

    void SetColor(int red, int green, int blue, int alpha);
    void SetParams(double centerX, double centerY, double radius, double softness);

    int GetRed() const { return m_red; }
    int GetGreen() const { return m_green; }
    int GetBlue() const { return m_blue; }
    int GetAlpha() const { return m_alpha; }
    double GetCenterX() const { return m_centerX; }
    double GetCenterY() const { return m_centerY; }
    double GetRadius() const { return m_radius; }
    double GetSoftness() const { return m_softness; }

    // The tuple holds references to the members, so it must not outlive the object. A new field
    // has to be added here too, or users of the tuple will not see it.
    auto Values() const
    {
        return std::tie(shape, enabled, inverted, m_red, m_green, m_blue, m_alpha, m_centerX, m_centerY, m_radius,
            m_softness);
    }

private:
    // Until a setter runs, the colour is black with alpha 255.
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    int m_alpha = 255;
    double m_centerX = 0.5;
    double m_centerY = 0.5;
    double m_radius = 0.5;
    double m_softness = 0.5;
};

} // namespace Proc
} // namespace Zelmar
