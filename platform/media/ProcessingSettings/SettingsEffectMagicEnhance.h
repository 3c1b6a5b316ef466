#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Colour adjustment: brightness -255..255, contrast -127..127, saturation 0.0..2.0 (1.0 unchanged),
// hue in degrees 0..359, and three automatic switches (0 off, 1 on).
class SettingsEffectMagicEnhance : public SettingsBase<SettingsEffectMagicEnhance> {
public:
    static const std::string CLASS_ID;

    std::int32_t autoContrast = 0;

    int GetBrightness() const { return m_brightness; }
    void SetBrightness(int brightness);
    int GetContrast() const { return m_contrast; }
    void SetContrast(int contrast);

    std::int32_t autoWhiteBalance = 0;
    std::int32_t magicEnhance = 0;

    double GetSaturation() const { return m_saturation; }
    void SetSaturation(double saturation);

    std::int32_t hue = 0;

    // All parameters neutral: the object changes nothing in the picture.
    bool IsNeutral() const;

    auto Values() const
    {
        return std::tie(autoContrast, m_brightness, m_contrast, autoWhiteBalance, magicEnhance, m_saturation, hue);
    }

private:
    int m_brightness = 0;
    int m_contrast = 0;
    double m_saturation = 1.0;
};

} // namespace Proc
} // namespace Zelmar
