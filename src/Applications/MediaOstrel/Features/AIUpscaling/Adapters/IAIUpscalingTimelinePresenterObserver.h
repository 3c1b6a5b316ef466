#pragma once

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

class IAIUpscalingTimelinePresenterObserver {
public:
    // The chosen position relative to the range: 0 at the start, 1 at the end; not clamped.
    virtual void OnTimelinePositionChanged(double fraction) = 0;
    virtual ~IAIUpscalingTimelinePresenterObserver() = default;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
