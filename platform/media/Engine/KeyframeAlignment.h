#pragma once

#include "media/Engine/CutSegment.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Zelmar {
namespace Proc {

// A copied picture can only begin on a keyframe, and ends cleanly only where the next keyframe
// begins: a cut anywhere else would carry the frames around it that the user deleted. This is the
// one rule for whether the kept segments of a source can be copied; where the keyframes come from
// (the source's index when an item is looked at, reading the source itself when converting) is
// the caller's.
class KeyframeAlignment {
public:
    // How far a cut may lie before a keyframe and still be on it: cut times are given in whole
    // milliseconds, frames' times are not.
    static constexpr int64_t ToleranceUs = 1000;

    // The time (µs of the source's timeline) of the last keyframe at or before the given time;
    // none when none is known there.
    using KeyframeAtOrBefore = std::function<std::optional<int64_t>(int64_t timeUs)>;

    // Whether each kept segment begins at the source's start or on a keyframe, and ends at the
    // source's end or on a keyframe. frameUs is how long a picture shows (0 when unknown). No
    // cuts keep the whole source, which always copies.
    static bool CutsFallOnKeyframes(const std::vector<CutSegment>& cuts, int64_t durationUs, int64_t frameUs,
        const KeyframeAtOrBefore& keyframeAtOrBefore);
    // The same over a known list of keyframe times, in any order.
    static bool CutsFallOnKeyframes(
        const std::vector<CutSegment>& cuts, int64_t durationUs, int64_t frameUs, std::vector<int64_t> keyframesUs);
    // Whether a cut at the time lies on the keyframe: no picture is shown from the cut until the
    // keyframe, so a copy that begins or ends there keeps exactly what a cut to the frame keeps.
    static bool IsOn(int64_t timeUs, std::optional<int64_t> keyframeUs, int64_t frameUs);
    // How far after a cut its keyframe may lie.
    static int64_t WindowUs(int64_t frameUs);
};

} // namespace Proc
} // namespace Zelmar
