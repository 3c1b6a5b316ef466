#pragma once

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

class IAIUpscalingEffectPanelPresenterObserver {
public:
    virtual void OnDeleteFileClicked() = 0;
    virtual ~IAIUpscalingEffectPanelPresenterObserver() = default;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
