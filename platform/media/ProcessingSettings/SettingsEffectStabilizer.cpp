#include "media/ProcessingSettings/SettingsEffectStabilizer.h"

#include <algorithm>

namespace Zelmar {
namespace Proc {

const std::string SettingsEffectStabilizer::CLASS_ID = "$$EFFECT_STABILIZER$$";

// The values are kept inside the ranges the stabiliser accepts, so a bad value from a setting
// never reaches the filter.
SettingsEffectStabilizer::SettingsEffectStabilizer(
    bool flag, int accuracy, int shakiness, int stepSize, int smoothing, OptimalZooming optimalZooming)
    : m_flag(flag)
    , m_accuracy(std::clamp(accuracy, 1, 15))
    , m_shakiness(std::clamp(shakiness, 1, 10))
    , m_stepSize(std::clamp(stepSize, 1, 32))
    , m_smoothing(std::clamp(smoothing, 1, 1000))
    , m_optimalZooming(optimalZooming >= Disabled && optimalZooming <= Adaptive ? optimalZooming : Static)
{
}

} // namespace Proc
} // namespace Zelmar
