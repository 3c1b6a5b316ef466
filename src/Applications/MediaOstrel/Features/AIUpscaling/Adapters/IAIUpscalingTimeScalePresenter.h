#pragma once

#include <cstdint>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// The time labels above the timeline.
class IAIUpscalingTimeScalePresenter {
public:
    virtual void SetTimeRange(std::int64_t startUs, std::int64_t endUs) = 0;
    virtual ~IAIUpscalingTimeScalePresenter() = default;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
