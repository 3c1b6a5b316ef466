#pragma once

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

class IAIUpscalingButtonPresenterObserver {
public:
    virtual void OnButtonClicked() = 0;
    virtual ~IAIUpscalingButtonPresenterObserver() = default;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
