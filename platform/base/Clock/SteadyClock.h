#pragma once

#include <cstdint>

namespace Zelmar::Time {

// A monotonic clock read in microseconds: never goes back, unaffected by changes of the wall
// clock, so differences of two readings are durations. The zero point is arbitrary (the system's
// boot, typically) and the same for every SteadyClock of the process.
class SteadyClock {
public:
    std::int64_t Now() const;
};

} // namespace Zelmar::Time
