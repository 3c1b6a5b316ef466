#pragma once

#include <cstdint>
#include <limits>

namespace Zelmar::Ostrel::Entities {

// One segment of a file in the trim and cut feature: a numbered span of source time, kept or cut
// out of the result, perhaps already saved to a file of its own. A list of them, in time order
// and without gaps, covers the whole file; the conversion core keeps the list on the item.
struct CutInterval {
    static constexpr std::int64_t Unset = std::numeric_limits<std::int64_t>::min();

    // The empty value: no interval at all.
    CutInterval() = default;
    CutInterval(std::uint32_t number, std::int64_t start, std::int64_t end, bool deleted)
        : number(number)
        , start(start)
        , end(end)
        , deleted(deleted)
    {
    }

    bool IsEmpty() const { return start == end; }
    bool IsValid() const { return start != Unset && end != Unset; }

    // The number is a position in a list, not part of the segment.
    friend bool operator==(const CutInterval& a, const CutInterval& b)
    {
        return a.start == b.start && a.end == b.end && a.deleted == b.deleted && a.saved == b.saved;
    }
    friend bool operator!=(const CutInterval& a, const CutInterval& b) { return !(a == b); }

    std::uint32_t number = 0;
    // Microseconds; the start is inside the segment, the end is where the next one starts.
    std::int64_t start = Unset;
    std::int64_t end = Unset;
    bool deleted = false;
    bool saved = false;
};

} // namespace Zelmar::Ostrel::Entities
