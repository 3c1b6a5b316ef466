#pragma once

#include "Utils/Progress.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

// The events of an upscaling run, all on the GUI thread. A run that started ends with exactly one
// of succeeded, stopped or failed; a successful one reports progress 100 first.
class IAIUpscalingControllerObserver {
public:
    virtual void OnUpscalingSucceeded() = 0;
    virtual void OnUpscalingStopped() = 0;
    virtual void OnUpscalingFailed() = 0;
    virtual void OnUpscalingProgress(const Zelmar::Progress& progress) = 0;
    virtual void OnUpscalingStarted() = 0;
    virtual ~IAIUpscalingControllerObserver() = default;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
