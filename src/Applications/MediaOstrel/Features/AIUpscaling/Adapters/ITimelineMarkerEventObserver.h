#pragma once

#include <cstdint>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// What the timeline's marker tells the timeline.
class ITimelineMarkerEventObserver {
public:
    virtual ~ITimelineMarkerEventObserver() = default;
    virtual void OnPositionChanged(std::int64_t newTimeUs, std::int64_t oldTimeUs) = 0;
    virtual void OnDragStarted() = 0;
    virtual void OnDragFinished() = 0;
    virtual void OnTimeEntered(std::int64_t timeUs) = 0;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
