#pragma once

#include <cstdint>
#include <limits>

namespace Zelmar {
namespace Proc {

// A kept part of a source, in microseconds of the source's timeline; an end at or past the source's
// end keeps everything up to the end.
struct CutSegment {
    int64_t startUs = 0;
    int64_t endUs = std::numeric_limits<int64_t>::max();
};

} // namespace Proc
} // namespace Zelmar
