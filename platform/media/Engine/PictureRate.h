#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <vector>

namespace Zelmar {
namespace Proc {

// The rate a video stream's pictures are converted at when the output keeps the source's. A
// damaged or badly written file may state a rate far above the one its pictures come at (a
// metadata number, a header's timing, a clock rate taken for want of anything better); an output
// made at that rate repeats every picture many times over, and a rate of tens of thousands never
// ends. The pictures' own times are what players go by, so where they contradict the stated rate,
// the rate comes from them.
class PictureRate {
public:
    // Pictures whose times are looked at, from where the stream is first read.
    static constexpr int PicturesLooked = 60;
    // Above this, a stated rate that no two pictures' times confirm is not taken.
    static constexpr int MaxUnconfirmedRate = 240;

    // The times of one of the stream's packets (one picture each), AV_NOPTS_VALUE where missing.
    struct PacketTimes {
        int64_t decodeTime = AV_NOPTS_VALUE;
        int64_t showTime = AV_NOPTS_VALUE;
    };

    // The rate the stream states: its average, else its base rate; 0/1 when it states none.
    static AVRational Stated(const AVStream& stream);
    // The rate to convert at, given the times (in `timeBase`) of the stream's first packets in
    // file order; the number of pictures and the length the container gives for the whole stream,
    // where it knows them (0 otherwise), confirm a stated rate the first pictures do not.
    static AVRational Judge(AVRational stated, const std::vector<PacketTimes>& packets, AVRational timeBase,
        int64_t streamFrames = 0, int64_t streamDurationUs = 0);
};

} // namespace Proc
} // namespace Zelmar
