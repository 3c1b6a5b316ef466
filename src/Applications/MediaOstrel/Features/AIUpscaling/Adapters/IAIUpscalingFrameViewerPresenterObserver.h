#pragma once

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// The frame viewer reports nothing; the type exists so that the presenter can register.
class IAIUpscalingFrameViewerPresenterObserver {
public:
    virtual ~IAIUpscalingFrameViewerPresenterObserver() = default;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
