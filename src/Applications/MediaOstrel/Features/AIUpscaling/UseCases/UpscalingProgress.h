#pragma once

#include <cstdint>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

// The run's progress as the window shows it.
struct UpscalingProgress {
    std::int32_t percent = 0;
    std::int32_t remainingSeconds = 0;

    friend bool operator==(const UpscalingProgress& a, const UpscalingProgress& b)
    {
        return a.percent == b.percent && a.remainingSeconds == b.remainingSeconds;
    }
    friend bool operator!=(const UpscalingProgress& a, const UpscalingProgress& b) { return !(a == b); }
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
