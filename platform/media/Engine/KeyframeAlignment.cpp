#include "media/Engine/KeyframeAlignment.h"

#include <algorithm>
#include <limits>

namespace Zelmar {
namespace Proc {

int64_t KeyframeAlignment::WindowUs(int64_t frameUs)
{
    // A keyframe less than a picture after the cut has no picture before it that the cut keeps
    // or deletes; the tolerance keeps a picture's own time out of the window.
    return std::max(ToleranceUs, frameUs - ToleranceUs);
}

bool KeyframeAlignment::IsOn(int64_t timeUs, std::optional<int64_t> keyframeUs, int64_t frameUs)
{
    return keyframeUs && *keyframeUs >= timeUs - ToleranceUs && *keyframeUs <= timeUs + WindowUs(frameUs);
}

bool KeyframeAlignment::CutsFallOnKeyframes(const std::vector<CutSegment>& cuts, int64_t durationUs,
    int64_t frameUs, const KeyframeAtOrBefore& keyframeAtOrBefore)
{
    auto onKeyframe
        = [&](int64_t timeUs) { return IsOn(timeUs, keyframeAtOrBefore(timeUs + WindowUs(frameUs)), frameUs); };
    for (const CutSegment& cut : cuts) {
        if (cut.startUs > ToleranceUs && !onKeyframe(cut.startUs)) {
            return false;
        }
        // Without a known length, only a segment open to the end is known to reach it.
        const bool toEnd = cut.endUs == std::numeric_limits<int64_t>::max()
            || (durationUs > 0 && cut.endUs >= durationUs - ToleranceUs);
        if (!toEnd && !onKeyframe(cut.endUs)) {
            return false;
        }
    }
    return true;
}

bool KeyframeAlignment::CutsFallOnKeyframes(
    const std::vector<CutSegment>& cuts, int64_t durationUs, int64_t frameUs, std::vector<int64_t> keyframesUs)
{
    std::sort(keyframesUs.begin(), keyframesUs.end());
    return CutsFallOnKeyframes(cuts, durationUs, frameUs, [&](int64_t timeUs) -> std::optional<int64_t> {
        const auto after = std::upper_bound(keyframesUs.begin(), keyframesUs.end(), timeUs);
        if (after == keyframesUs.begin()) {
            return std::nullopt;
        }
        return *std::prev(after);
    });
}

} // namespace Proc
} // namespace Zelmar
