#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingTimelinePresenterObserver.h"
#include "base/Core/EventPublisher.h"

#include <cstdint>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// The timeline under the preview; times in microseconds, kept in whole milliseconds.
class IAIUpscalingTimelinePresenter : public Core::EventPublisher<IAIUpscalingTimelinePresenterObserver> {
public:
    ~IAIUpscalingTimelinePresenter() override = default;
    virtual void SetTimeRange(std::int64_t startUs, std::int64_t endUs) = 0;
    virtual void SetPlaybackPosition(std::int64_t positionUs) = 0;
    virtual std::int64_t GetPlaybackPosition() = 0;
    virtual std::int64_t GetStartTime() = 0;
    virtual std::int64_t GetEndTime() = 0;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
