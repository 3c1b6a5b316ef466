#pragma once

#include "media/Engine/TranscodeJob.h"

#include <cstdint>

namespace Zelmar {
namespace OstrelCore {

// How much of the machine one conversion keeps busy. A small frame keeps an encoder's threads busy
// only briefly, so a batch of small items runs several at once; a large H.264 or HEVC frame, a join,
// a first pass, the neural resizer or a disc's title takes the machine on its own and runs alone.
class ConversionLoad {
public:
    // The most items converted at once, whatever the machine: each holds its decoders, filter
    // graph, encoders and their look-ahead frames (some 60 MB for a 360p H.264 item), so memory
    // stays bounded. Given the cores between them, four small items convert a batch no slower
    // than more of them would.
    static constexpr int MaximumInFlight = 4;

    // The cores this process may run on.
    static int MachineCores();

    // The cores the job keeps busy, from 1 to `cores`; `cores` means it runs alone. The source's
    // frame size counts as well as the output's, for decoding a large frame is work too. A short
    // output (`lengthUs`, 0 when unknown) keeps fewer cores busy than its frame size would: an
    // encoder fills its look-ahead before its threads have work, and a clip of a few seconds ends
    // soon after, while opening and closing the files runs on one thread anyway.
    static int CoresFor(
        const Proc::TranscodeJob& job, int sourceWidth, int sourceHeight, int cores, int64_t lengthUs = 0);

    // The encoder threads the job gets when it shares the machine with others: enough to use its
    // share, not so many that the items in flight fight over the cores; 0 leaves it to the encoder.
    static int EncoderThreadsFor(int coresForJob, int cores);

    // The threads a job of a batch gets (decoders and filters as well as its encoder), from its
    // share and the machine: however small the item, the most items in flight between them keep
    // every core busy.
    static int BatchThreadsFor(int coresForJob, int cores);

    // Whether the next item of a batch may begin beside the items in flight holding `busyCores`
    // of the cores. It may go one core over while a core is idle: an item begins by reading and
    // filling its encoder's look-ahead on fewer cores than its share, and a share rounded up to
    // whole cores would otherwise leave a core or more idle for the whole batch.
    static bool Admits(int busyCores, int coresForJob, int cores);
};

} // namespace OstrelCore
} // namespace Zelmar
