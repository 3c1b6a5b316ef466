#pragma once

#include "Features/AIUpscaling/UseCases/IAIUpscalingControllerObserver.h"
#include "base/Core/EventPublisher.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Entities {
class IItem;
}
namespace Entity {
struct FrameExtractorSettings;
}

namespace AIUpscaling {
namespace UseCases {

// Converts the tool's one item into its upscaled copy. GUI thread only.
class IAIUpscalingController : public Core::EventPublisher<IAIUpscalingControllerObserver> {
public:
    ~IAIUpscalingController() override = default;

    virtual void SetItem(const std::shared_ptr<Entities::IItem>& item) = 0;
    // Forgets the item and the frame-processing settings.
    virtual void Reset() = 0;
    // Without an item nothing is reported; otherwise either failed at once, or started and later
    // the end of the run.
    virtual void Start() = 0;
    // A running conversion ends with stopped.
    virtual void Stop() = 0;
    // A run was started and its result has not arrived yet.
    virtual bool IsRunning() = 0;
    // The resize filter of the current settings on every video stream of the item.
    virtual void AddResizer() = 0;
    virtual void RemoveResizer() = 0;
    virtual bool HasResizer() = 0;
    virtual void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings) = 0;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
