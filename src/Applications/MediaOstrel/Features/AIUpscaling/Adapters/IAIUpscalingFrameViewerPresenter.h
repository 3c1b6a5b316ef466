#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingFrameViewerPresenterObserver.h"
#include "base/Core/EventPublisher.h"

#include <utility>

class QImage;

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// The before/after preview: the left half of the source frame beside the right half of the
// upscaled one.
class IAIUpscalingFrameViewerPresenter : public Core::EventPublisher<IAIUpscalingFrameViewerPresenterObserver> {
public:
    ~IAIUpscalingFrameViewerPresenter() override = default;
    virtual void SetInputResolution(const std::pair<unsigned, unsigned>& size) = 0;
    virtual void SetOutputResolution(const std::pair<unsigned, unsigned>& size) = 0;
    virtual void SetInputFrame(const QImage& frame) = 0;
    virtual void SetOutputFrame(const QImage& frame) = 0;
    virtual void ClearOutputFrame() = 0;
    virtual void StartProgress() = 0;
    virtual void StopProgress() = 0;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
