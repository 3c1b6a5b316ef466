#include "media/Engine/TimestampMender.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>

namespace Zelmar {
namespace Proc {

namespace {
constexpr AVRational MicrosecondBase { 1, 1000000 };
}

void TimestampMender::Watch(int streamIndex, AVRational timeBase, bool sparse)
{
    if (Find(streamIndex)) {
        return;
    }
    Stream stream;
    stream.index = streamIndex;
    stream.timeBase = timeBase;
    stream.sparse = sparse;
    m_streams.push_back(stream);
}

TimestampMender::Stream* TimestampMender::Find(int index)
{
    for (Stream& stream : m_streams) {
        if (stream.index == index) {
            return &stream;
        }
    }
    return nullptr;
}

bool TimestampMender::Mend(AVPacket& packet)
{
    Stream* stream = Find(packet.stream_index);
    if (!stream) {
        return false;
    }
    bool jumped = false;
    // Only decoding time stamps are judged: presentation time stamps go back and forth wherever
    // pictures are reordered.
    if (packet.dts != AV_NOPTS_VALUE) {
        if (stream->sparse) {
            jumped = MendSparse(*stream, packet.dts);
        } else if (stream->seen) {
            jumped = MendSteady(*stream, packet.dts);
        }
        packet.dts += stream->shift;
        if (stream->sparse) {
            stream->step = 0;
        } else if (packet.duration > 0) {
            stream->step = packet.duration;
        } else if (stream->seen) {
            stream->step = std::max<int64_t>(0, packet.dts - stream->lastDts);
        }
        stream->lastDts = packet.dts;
        stream->lastUs = av_rescale_q(packet.dts, stream->timeBase, MicrosecondBase);
        stream->seen = true;
    }
    if (packet.pts != AV_NOPTS_VALUE) {
        packet.pts += stream->shift;
    }
    if (jumped) {
        ++m_jumps;
        m_longestDelayUs = std::max(m_longestDelayUs, av_rescale_q(stream->shift, stream->timeBase, MicrosecondBase));
    }
    return jumped;
}

bool TimestampMender::FurthestOther(const Stream& stream, int64_t& furthestUs) const
{
    bool others = false;
    // Sparse streams say least about where the file is.
    for (const Stream& other : m_streams) {
        if (&other != &stream && other.seen && !other.sparse) {
            furthestUs = others ? std::max(furthestUs, other.lastUs) : other.lastUs;
            others = true;
        }
    }
    return others;
}

bool TimestampMender::MendSteady(Stream& stream, int64_t rawDts)
{
    const int64_t expected = stream.lastDts + stream.step;
    const int64_t expectedUs = av_rescale_q(expected, stream.timeBase, MicrosecondBase);
    const int64_t us = av_rescale_q(rawDts + stream.shift, stream.timeBase, MicrosecondBase);
    const int64_t rawUs = av_rescale_q(rawDts, stream.timeBase, MicrosecondBase);
    int64_t othersUs = 0;
    const bool others = FurthestOther(stream, othersUs);
    const int64_t furthestUs = others ? std::max(expectedUs, othersUs) : expectedUs;
    if (stream.shift != 0 && rawUs >= expectedUs - BackwardSlackUs && rawUs <= expectedUs + BackwardSlackUs) {
        // Back in line after a stretch of bad time stamps: the stream's own times hold again.
        stream.shift = 0;
        return true;
    }
    const bool back = us < expectedUs - BackwardSlackUs;
    const bool ahead = us > furthestUs + (others ? AheadSlackUs : LoneAheadSlackUs);
    if (back || ahead) {
        stream.shift = expected - rawDts;
        return true;
    }
    return false;
}

bool TimestampMender::MendSparse(Stream& stream, int64_t rawDts)
{
    // Cues belong to the picture: they follow the shift of the first steady stream (the picture
    // where there is one). A cue is then expected after the last cue and not far ahead of the
    // other streams; one that is not is put beside them.
    const int64_t before = stream.shift;
    int64_t followed = 0;
    for (const Stream& other : m_streams) {
        if (!other.sparse && other.seen) {
            followed = av_rescale_q(other.shift, other.timeBase, stream.timeBase);
            break;
        }
    }
    int64_t othersUs = 0;
    const bool others = FurthestOther(stream, othersUs);
    const int64_t us = av_rescale_q(rawDts + followed, stream.timeBase, MicrosecondBase);
    const bool plausible
        = (!stream.seen || us >= stream.lastUs - BackwardSlackUs) && (!others || us <= othersUs + SparseAheadSlackUs);
    stream.shift = followed;
    if (!plausible) {
        const int64_t targetUs = others ? (stream.seen ? std::max(stream.lastUs, othersUs) : othersUs) : stream.lastUs;
        stream.shift = av_rescale_q(targetUs, MicrosecondBase, stream.timeBase) - rawDts;
    }
    return stream.shift != before;
}

} // namespace Proc
} // namespace Zelmar
