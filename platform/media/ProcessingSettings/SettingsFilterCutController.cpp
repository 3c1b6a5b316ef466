/*
 * Turns a list of kept and deleted source ranges into the ordered pieces that reach the output,
 * and maps output times back to source times. GetKeptRanges does the central work on each call,
 * without caching; the duration and time mapping walk its result. CutToDuration shortens the
 * output by appending a deleted range, so earlier entries stay untouched.
 */
#include "media/ProcessingSettings/SettingsFilterCutController.h"

#include <algorithm>
#include <limits>

namespace Zelmar {
namespace Proc {

const std::string SettingsFilterCutController::CLASS_ID = "$$FILTER_CUT_CONTROLLER$$";

namespace {

constexpr avTime UNBOUNDED = std::numeric_limits<avTime>::max();

using Range = SettingsFilterCutController::Range;

// Sorts by start, then joins ranges that overlap or touch: [0, 5) and [5, 8) become [0, 8).
// GetKeptRanges relies on this order.
std::vector<Range> Merge(std::vector<Range> ranges)
{
    std::sort(ranges.begin(), ranges.end());
    std::vector<Range> merged;
    for (const Range& range : ranges) {
        if (!merged.empty() && range.first <= merged.back().second) {
            merged.back().second = std::max(merged.back().second, range.second);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

} // namespace

SettingsFilterCutController::SettingsFilterCutController(avTime start, avTime end, avTime offset, bool deleted)
{
    AddInterval(start, end, offset, deleted);
}

void SettingsFilterCutController::AddInterval(avTime start, avTime end, avTime offset, bool deleted)
{
    if (end <= start) {
        return;
    }
    m_intervals.push_back(Interval { start, end, offset, deleted });
}

std::vector<Range> SettingsFilterCutController::GetKeptRanges(avTime sourceDuration) const
{
    const avTime limit = sourceDuration > 0 ? sourceDuration : UNBOUNDED;
    std::vector<Range> kept;
    std::vector<Range> removed;
    // Negative starts are raised to 0. An entry that also ends before 0 becomes an empty range and
    // yields no output.
    for (const Interval& interval : m_intervals) {
        (interval.deleted ? removed : kept).emplace_back(std::max<avTime>(interval.start, 0), interval.end);
    }
    if (kept.empty()) {
        kept.emplace_back(0, limit);
    }
    kept = Merge(std::move(kept));
    removed = Merge(std::move(removed));

    std::vector<Range> result;
    for (Range range : kept) {
        range.second = std::min(range.second, limit);
        avTime position = range.first;
        // The cuts are sorted, so position only moves forward. Keeping [0, 10) with cuts [3, 5)
        // and [7, 8) gives [0, 3), [5, 7) and [8, 10).
        for (const Range& cut : removed) {
            if (cut.second <= position || cut.first >= range.second) {
                continue;
            }
            if (cut.first > position) {
                result.emplace_back(position, cut.first);
            }
            position = std::max(position, cut.second);
        }
        if (position < range.second) {
            result.emplace_back(position, range.second);
        }
    }
    return result;
}

avTime SettingsFilterCutController::GetResultDuration(avTime sourceDuration) const
{
    avTime total = 0;
    for (const Range& range : GetKeptRanges(sourceDuration)) {
        const avTime length = range.second - range.first;
        // Compared by subtraction, since adding first could overflow.
        if (length > UNBOUNDED - total) {
            return UNBOUNDED;
        }
        total += length;
    }
    return total;
}

avTime SettingsFilterCutController::Result2Source(avTime resultTime) const
{
    // The source length is not known here, so an open-ended last range runs to UNBOUNDED.
    const std::vector<Range> ranges = GetKeptRanges(0);
    if (ranges.empty()) {
        return 0;
    }
    avTime remaining = std::max<avTime>(resultTime, 0);
    for (const Range& range : ranges) {
        const avTime length = range.second - range.first;
        // A time exactly on a boundary belongs to the next range: with [0, 3) and [5, 10), output
        // time 3 maps to 5.
        if (remaining < length) {
            return range.first + remaining;
        }
        remaining -= length;
    }
    return ranges.back().second;
}

void SettingsFilterCutController::CutToDuration(avTime duration, avTime sourceDuration)
{
    if (GetResultDuration(sourceDuration) <= duration) {
        return;
    }
    if (!IsEnabled()) {
        AddInterval(0, UNBOUNDED, std::numeric_limits<avTime>::min(), false);
    }
    // Output time is translated before the entry is added, as the new cut would change the
    // mapping. With [0, 3) and [5, 10) kept, a duration of 6 cuts from 8, leaving 3 + 3.
    AddInterval(Result2Source(std::max<avTime>(duration, 0)), UNBOUNDED, std::numeric_limits<avTime>::min(), true);
}

} // namespace Proc
} // namespace Zelmar
