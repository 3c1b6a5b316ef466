#pragma once

#include <cstdint>

namespace Zelmar {

// Media time in microseconds.
using avTime = std::int64_t;

constexpr avTime AV_TIME_SECOND = 1000000;

} // namespace Zelmar
