#pragma once

#include <cstdint>

namespace Zelmar {
namespace ClientAPI {

// An output bitrate in bit/s; lower and upper differ where the encoder's rate is variable.
struct BitrateRange {
    std::int64_t lower = 0;
    std::int64_t upper = 0;

    friend bool operator==(const BitrateRange& a, const BitrateRange& b)
    {
        return a.lower == b.lower && a.upper == b.upper;
    }
};

} // namespace ClientAPI
} // namespace Zelmar
