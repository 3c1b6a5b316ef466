#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectSettingsWindowPresenterObserver.h"
#include "base/Core/EventPublisher.h"
#include "media/OstrelCore/FrameViewer/ScaleFactor.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// The controls of the settings panel, by key.
enum EffectSettingsControl : int { Upscale2x = 0, Upscale4x = 1, Upscale8x = 2, ResolutionWarning = 3 };

// The scale choice and the resolution warning of the settings panel.
class IAIUpscalingEffectSettingsWindowPresenter
    : public Core::EventPublisher<IAIUpscalingEffectSettingsWindowPresenterObserver> {
public:
    ~IAIUpscalingEffectSettingsWindowPresenter() override = default;
    // Unknown keys do nothing.
    virtual void SetControlEnabled(int control, bool enabled) = 0;
    virtual void SetControlVisible(int control, bool visible) = 0;
    // Checks the factor's button without telling the observers; other values change nothing.
    virtual void SetScaleFactor(Entity::ScaleFactor factor) = 0;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
