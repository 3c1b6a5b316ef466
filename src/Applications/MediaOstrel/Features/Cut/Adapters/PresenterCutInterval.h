#pragma once

#include "media/OstrelCore/CutInterval.h"

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

// One segment as the timeline presenter keeps it: the interval and whether it is the selected one.
struct PresenterCutInterval {
    PresenterCutInterval() = default;
    PresenterCutInterval(const Entities::CutInterval& interval)
        : interval(interval)
    {
    }

    std::int64_t Length() const { return interval.end - interval.start; }
    bool IsEmpty() const { return interval.IsEmpty(); }
    bool IsValid() const { return interval.IsValid(); }
    Entities::CutInterval GetInterval() const { return interval; }

    // Numbers are positions in a list; two records are equal when they mark the same span alike.
    friend bool operator==(const PresenterCutInterval& a, const PresenterCutInterval& b)
    {
        return a.selected == b.selected && a.interval == b.interval;
    }
    friend bool operator!=(const PresenterCutInterval& a, const PresenterCutInterval& b) { return !(a == b); }

    bool selected = false;
    Entities::CutInterval interval;
};

} // namespace Zelmar::Ostrel::Adapters
