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

void TimestampMender::Watch(int streamIndex, AVRational timeBase)
{
    if (Find(streamIndex)) {
        return;
    }
    Stream stream;
    stream.index = streamIndex;
    stream.timeBase = timeBase;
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
        const int64_t dts = packet.dts + stream->shift;
        if (stream->seen) {
            const int64_t expected = stream->lastDts + stream->step;
            const int64_t us = av_rescale_q(dts, stream->timeBase, MicrosecondBase);
            const int64_t expectedUs = av_rescale_q(expected, stream->timeBase, MicrosecondBase);
            bool others = false;
            int64_t furthestUs = expectedUs;
            for (const Stream& other : m_streams) {
                if (&other != stream && other.seen) {
                    others = true;
                    furthestUs = std::max(furthestUs, other.lastUs);
                }
            }
            const int64_t rawUs = av_rescale_q(packet.dts, stream->timeBase, MicrosecondBase);
            const bool back = us < expectedUs - BackwardSlackUs;
            const bool ahead = us > furthestUs + (others ? AheadSlackUs : LoneAheadSlackUs);
            if (stream->shift != 0 && rawUs >= expectedUs - BackwardSlackUs && rawUs <= expectedUs + BackwardSlackUs) {
                // Back in line after a stretch of bad time stamps: the stream's own times hold again.
                stream->shift = 0;
                jumped = true;
                ++m_jumps;
            } else if (back || ahead) {
                stream->shift += expected - dts;
                jumped = true;
                ++m_jumps;
                m_longestDelayUs
                    = std::max(m_longestDelayUs, av_rescale_q(stream->shift, stream->timeBase, MicrosecondBase));
            }
        }
        packet.dts += stream->shift;
        if (stream->seen && packet.duration <= 0) {
            stream->step = std::max<int64_t>(0, packet.dts - stream->lastDts);
        }
        if (packet.duration > 0) {
            stream->step = packet.duration;
        }
        stream->lastDts = packet.dts;
        stream->lastUs = av_rescale_q(packet.dts, stream->timeBase, MicrosecondBase);
        stream->seen = true;
    }
    if (packet.pts != AV_NOPTS_VALUE) {
        packet.pts += stream->shift;
    }
    return jumped;
}

} // namespace Proc
} // namespace Zelmar
