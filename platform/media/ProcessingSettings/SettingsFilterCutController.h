#pragma once

#include "media/MediaData/avTime.h"
#include "media/ProcessingSettings/SettingsBase.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Proc {

// Trimming of an item. Entries are source ranges in microseconds: kept ranges (deleted false)
// restrict the output to their union, or to the whole source when there is none; deleted ranges
// are then taken out. The offset of an entry is carried for the callers and plays no part here.
// A default-constructed filter has no entries and is not enabled.
class SettingsFilterCutController : public SettingsBase<SettingsFilterCutController> {
public:
    static const std::string CLASS_ID;

    struct Interval {
        avTime start = 0;
        avTime end = 0;
        avTime offset = 0;
        bool deleted = false;

        friend bool operator==(const Interval& a, const Interval& b)
        {
            return a.start == b.start && a.end == b.end && a.offset == b.offset && a.deleted == b.deleted;
        }
    };
    using Range = std::pair<avTime, avTime>;

    SettingsFilterCutController() = default;
    SettingsFilterCutController(avTime start, avTime end, avTime offset, bool deleted);

    bool IsEnabled() const { return !m_intervals.empty(); }
    // A range whose end is not after its start is ignored.
    void AddInterval(avTime start, avTime end, avTime offset, bool deleted);
    const std::vector<Interval>& GetIntervals() const { return m_intervals; }

    // The source ranges that reach the output, in order, without overlaps. sourceDuration bounds
    // them when it is positive.
    std::vector<Range> GetKeptRanges(avTime sourceDuration) const;
    avTime GetResultDuration(avTime sourceDuration) const;
    // The source time shown at a time of the output; past the end of the output, the end of the
    // last kept range.
    avTime Result2Source(avTime resultTime) const;
    // Shortens the output to at most duration, the source being sourceDuration long (<= 0: unknown).
    void CutToDuration(avTime duration, avTime sourceDuration);

    auto Values() const { return std::tie(m_intervals); }

private:
    std::vector<Interval> m_intervals;
};

} // namespace Proc
} // namespace Zelmar
