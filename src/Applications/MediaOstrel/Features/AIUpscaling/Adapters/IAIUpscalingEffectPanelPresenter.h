#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectPanelPresenterObserver.h"
#include "base/Core/EventPublisher.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// The strip under the preview with the Delete file button.
class IAIUpscalingEffectPanelPresenter : public Core::EventPublisher<IAIUpscalingEffectPanelPresenterObserver> {
public:
    ~IAIUpscalingEffectPanelPresenter() override = default;
    virtual void SetDeleteEnabled(bool enabled) = 0;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
