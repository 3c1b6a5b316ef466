#pragma once

#include "Features/AIUpscaling/UseCases/IAIUpscalingButtonPresenterObserver.h"
#include "base/Core/EventPublisher.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

// The main window's button that opens the tool.
class IAIUpscalingButtonPresenter : public Core::EventPublisher<IAIUpscalingButtonPresenterObserver> {
public:
    ~IAIUpscalingButtonPresenter() override = default;

    // The marker dot of the button.
    virtual void ShowMarker() = 0;
    virtual void HideMarker() = 0;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
