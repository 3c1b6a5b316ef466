#pragma once

#include "base/FilePath/ioPath.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

class IAIUpscalingDragAndDropAreaObserver {
public:
    // Once per dropped file, in the order of the drop.
    virtual void OnFileDropped(const ioPath& path) = 0;
    virtual void OnAreaClicked() = 0;
    virtual ~IAIUpscalingDragAndDropAreaObserver() = default;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
