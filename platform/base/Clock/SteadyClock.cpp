/*
 * Reads std::chrono::steady_clock and cuts the time since its epoch to whole microseconds.
 */
#include "base/Clock/SteadyClock.h"

#include <chrono>

namespace Zelmar::Time {

std::int64_t SteadyClock::Now() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace Zelmar::Time
