#pragma once

#include "base/FilePath/ioPath.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

class IAIUpscalingEffectButtonsPresenterObserver {
public:
    virtual void OnUpscaleClicked() = 0;
    virtual void OnStopClicked() = 0;
    // An empty folder means next to the source.
    virtual void OnDestinationDirectoryChanged(const ioPath& folder) = 0;
    virtual ~IAIUpscalingEffectButtonsPresenterObserver() = default;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
