#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Lens distortion; a negative deviation bulges the picture.
class SettingsEffectFishEye : public SettingsBase<SettingsEffectFishEye> {
public:
    static const std::string CLASS_ID;

    double GetDeviation() const { return m_deviation; }
    void SetDeviation(double value) { m_deviation = value; }

    auto Values() const { return std::tie(m_deviation); }

private:
    double m_deviation = 0.0;
};

} // namespace Proc
} // namespace Zelmar
