#pragma once

#include "Features/AIUpscaling/UseCases/IAIUpscalingInteractorObserver.h"
#include "base/Core/EventPublisher.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

// The AI upscaling tool as the program sees it.
class IAIUpscalingInteractor : public Core::EventPublisher<IAIUpscalingInteractorObserver> {
public:
    ~IAIUpscalingInteractor() override = default;
    // Drops the open file and returns the tool to its first state (2x, the stored folders).
    virtual void Reset() = 0;
    // Shows the window on its drop page.
    virtual void ShowWindow() = 0;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
