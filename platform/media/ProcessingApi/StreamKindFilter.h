#pragma once

#include <mutex>
#include <set>

namespace Zelmar {
namespace Proc {

// The kinds of stream the consumer of a view leaves out, shared by the view's sources and the
// player that holds them: 1 video, 2 audio, 3 subtitle streams; 0 stands for nothing. A source of
// an excluded kind delivers nothing, as if it had ended. Burnt-in subtitles are part of the picture,
// not a subtitle stream. Thread-safe.
class StreamKindFilter {
public:
    enum Kind { KindNone = 0, KindVideo = 1, KindAudio = 2, KindSubtitle = 3 };

    bool IsKindExcluded(int kind) const;
    // Replaces the excluded kinds; 0 in the set excludes nothing.
    void SetExcludedKinds(const std::set<int>& kinds);
    std::set<int> GetExcludedKinds() const;

private:
    mutable std::mutex m_mutex;
    std::set<int> m_excluded;
};

} // namespace Proc
} // namespace Zelmar
