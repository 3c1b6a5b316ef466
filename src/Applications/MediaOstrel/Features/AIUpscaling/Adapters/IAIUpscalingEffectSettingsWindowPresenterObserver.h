/*
 * Carries clicks on the 2x, 4x and 8x choices from the settings panel to its registered observers,
 * one call without arguments per factor.
 */
#pragma once

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

class IAIUpscalingEffectSettingsWindowPresenterObserver {
public:
    virtual void On2xUpscaleClicked() = 0;
    virtual void On4xUpscaleClicked() = 0;
    virtual void On8xUpscaleClicked() = 0;
    virtual ~IAIUpscalingEffectSettingsWindowPresenterObserver() = default;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
