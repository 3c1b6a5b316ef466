#pragma once

#include "base/Clock/ISystemClock.h"

#include <memory>

namespace Zelmar::Time {

class ClockFactory {
public:
    // The operating system's wall clock.
    std::shared_ptr<ISystemClock> CreateSystemClock() const;
};

} // namespace Zelmar::Time
