#pragma once

#include <chrono>
#include <cstdint>

namespace Zelmar::Time {

// Wall-clock time, behind an interface so that code reasoning about dates (launch types, token
// expiry) can be given a fixed clock in tests.
class ISystemClock {
public:
    virtual ~ISystemClock() = default;

    virtual std::chrono::system_clock::time_point Now() const = 0;
    // Microseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t NowMicroseconds() const = 0;
};

} // namespace Zelmar::Time
