#pragma once

#include "base/FilePath/ioPath.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

class IAIUpscalingDragAndDropPresenterObserver {
public:
    // Dropped on the area or picked in the open-file dialog; not checked here.
    virtual void OnFileChosen(const ioPath& path) = 0;
    virtual ~IAIUpscalingDragAndDropPresenterObserver() = default;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
