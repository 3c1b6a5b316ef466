#pragma once

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <cstdint>
#include <vector>

namespace Zelmar {
namespace Proc {

// Keeps the time stamps of a source's streams in line while they are read, so that one bad time
// stamp, a stretch of a file written twice or stretches out of order cost no more than their own
// frames. A stream's decoding time stamps go forward packet after packet; one that jumps back, or
// jumps ahead of where the stream and every other stream read with it are, is moved to where the
// stream was going, and the stream keeps that shift until it falls back into line. Gaps in a
// stream that the other streams cover (a pause in the sound, a still picture) are real and stay.
class TimestampMender {
public:
    // A jump back by more than this is damage; small steps back are rounding of packet lengths.
    static constexpr int64_t BackwardSlackUs = 100 * 1000;
    // How far a stream may run ahead of everything read so far: interleaving of the streams in
    // the file, with room to spare.
    static constexpr int64_t AheadSlackUs = 1000 * 1000;
    // The same for a stream read alone, which has nothing to be compared with: only a jump this
    // large is taken as damage, so that a picture that stands still for a while keeps its pause.
    static constexpr int64_t LoneAheadSlackUs = 10 * 1000 * 1000;

    // A sparse stream (subtitle cues) has pauses of any length and cues that overlap: it takes
    // the shift of the first steady stream, the picture's, and is only kept from going back and
    // from running further ahead of the others than this.
    static constexpr int64_t SparseAheadSlackUs = 5 * 1000 * 1000;
    // Pictures are shown at most a fraction of a second from where they are decoded: a
    // presentation time further than this from its packet's decoding time is damage.
    static constexpr int64_t PresentationSlackUs = 5 * 1000 * 1000;

    // Watches the streams of the given time bases, by index.
    void Watch(int streamIndex, AVRational timeBase, bool sparse = false);
    // Moves the packet's time stamps in line; true when the stream's shift changed with it.
    bool Mend(AVPacket& packet);
    // How many jumps were mended.
    int Jumps() const { return m_jumps; }
    // How many presentation times lay far from their decoding times and were put back beside them.
    int WildPresentations() const { return m_wildPresentations; }
    // Whether the packet leaves its steady stream ahead of where the stream was going, by more
    // than interleaving explains. What follows tells what it is: a jump of that packet alone, a
    // pause of the stream, or a hole in the file, which the other streams cross as well.
    bool LeapsAhead(const AVPacket& packet) const;
    // What a packet read after `leap` (one LeapsAhead took) says of it. Of the leap's own stream:
    // Wild when it falls back behind the leap, Continues otherwise. Of another steady stream:
    // Covered when it was as far already (the gap is the leap's stream's alone); else Hole when
    // it reaches as far, Jump when it is still behind. Unknown for the rest.
    enum class Leap { Unknown, Wild, Continues, Covered, Hole, Jump };
    Leap JudgeLeap(const AVPacket& leap, const AVPacket& later) const;
    // Whether a steady stream other than the packet's is watched.
    bool OthersWatched(const AVPacket& packet) const;
    // The next Mend of the leap's stream puts it where the stream was going.
    void PutInLine(const AVPacket& leap);
    // The next Mend of the leap's stream takes its time as it is: the hole is kept.
    void KeepHole(const AVPacket& leap);
    // The furthest any stream was moved later, in microseconds: how much longer than its own
    // times say the source may run.
    int64_t LongestDelayUs() const { return m_longestDelayUs; }

private:
    struct Stream {
        int index = -1;
        AVRational timeBase { 1, 1 };
        int64_t shift = 0; // in the stream's time base
        int64_t lastDts = AV_NOPTS_VALUE; // as mended
        int64_t step = 0; // the last packet's length, or the last distance between packets
        int64_t lastUs = 0;
        int64_t presentationOffset = 0; // the last sound distance of pts from dts
        bool seen = false;
        bool keepNext = false;
        bool lineUpNext = false;
        bool sparse = false;
    };

    Stream* Find(int index);
    const Stream* Find(int index) const;
    // The latest time any other steady stream has reached; false when none has been read.
    bool FurthestOther(const Stream& stream, int64_t& furthestUs) const;
    // Each sets the stream's shift for a packet of the stream's own time stamp; true when it
    // changed.
    bool MendSteady(Stream& stream, int64_t rawDts);
    bool MendSparse(Stream& stream, int64_t rawDts);
    // The first packet of a steady stream, which has nothing of its own to go by.
    bool MendFirst(Stream& stream, int64_t rawDts);

    std::vector<Stream> m_streams;
    int m_jumps = 0;
    int m_wildPresentations = 0;
    int64_t m_longestDelayUs = 0;
};

} // namespace Proc
} // namespace Zelmar
