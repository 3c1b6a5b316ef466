#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Two-pass video stabilisation. The flag tells written settings (true) from the reference defaults.
class SettingsEffectStabilizer : public SettingsBase<SettingsEffectStabilizer> {
public:
    static const std::string CLASS_ID;

    // Held as an int, so that a value read from outside can be checked against the range.
    enum OptimalZooming : int { Disabled = 0, Static = 1, Adaptive = 2 };

    SettingsEffectStabilizer() = default;
    SettingsEffectStabilizer(
        bool flag, int accuracy, int shakiness, int stepSize, int smoothing, OptimalZooming optimalZooming);

    bool GetFlag() const { return m_flag; }
    int GetAccuracy() const { return m_accuracy; }
    int GetShakiness() const { return m_shakiness; }
    int GetStepSize() const { return m_stepSize; }
    int GetSmoothing() const { return m_smoothing; }
    OptimalZooming GetOptimalZooming() const { return m_optimalZooming; }

    auto Values() const { return std::tie(m_flag, m_accuracy, m_shakiness, m_stepSize, m_smoothing, m_optimalZooming); }

private:
    bool m_flag = false;
    int m_accuracy = 15;
    int m_shakiness = 5;
    int m_stepSize = 6;
    int m_smoothing = 15;
    OptimalZooming m_optimalZooming = Static;
};

} // namespace Proc
} // namespace Zelmar
