#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropAreaObserver.h"
#include "base/Core/EventPublisher.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// The drop page of the tool; everything it does is told to its observers.
class IAIUpscalingDragAndDropArea : public Core::EventPublisher<IAIUpscalingDragAndDropAreaObserver> {
public:
    ~IAIUpscalingDragAndDropArea() override = default;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
