#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Zelmar {
namespace Proc {

// When a subtitle cue shows, in microseconds of its source's timeline.
struct CueSpan {
    int64_t startUs = 0;
    int64_t endUs = 0;

    // What of the cue shows within the kept range [fromUs, toUs): a cue already showing when the
    // range starts keeps its remainder, one still showing at its end stops there. A cue of unknown
    // length (its end not after its start) is kept as it is when it starts within the range.
    std::optional<CueSpan> VisibleIn(int64_t fromUs, int64_t toUs) const
    {
        if (endUs <= startUs) {
            if (startUs >= fromUs && startUs < toUs) {
                return CueSpan { startUs, startUs };
            }
            return std::nullopt;
        }
        const CueSpan shown { std::max(startUs, fromUs), std::min(endUs, toUs) };
        if (shown.endUs <= shown.startUs) {
            return std::nullopt;
        }
        return shown;
    }
};

} // namespace Proc
} // namespace Zelmar
