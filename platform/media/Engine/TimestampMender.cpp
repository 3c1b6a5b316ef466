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

const TimestampMender::Stream* TimestampMender::Find(int index) const
{
    return const_cast<TimestampMender*>(this)->Find(index);
}

bool TimestampMender::LeapsAhead(const AVPacket& packet) const
{
    const Stream* stream = Find(packet.stream_index);
    if (!stream || stream->sparse || !stream->seen || stream->shift != 0 || packet.dts == AV_NOPTS_VALUE) {
        return false;
    }
    const int64_t expectedUs = av_rescale_q(stream->lastDts + stream->step, stream->timeBase, MicrosecondBase);
    const int64_t us = av_rescale_q(packet.dts, stream->timeBase, MicrosecondBase);
    return us > expectedUs + AheadSlackUs;
}

TimestampMender::Leap TimestampMender::JudgeLeap(const AVPacket& leap, const AVPacket& later) const
{
    const Stream* first = Find(leap.stream_index);
    const Stream* other = Find(later.stream_index);
    if (!first || !other || other->sparse || later.dts == AV_NOPTS_VALUE) {
        return Leap::Unknown;
    }
    const int64_t leapUs = av_rescale_q(leap.dts + first->shift, first->timeBase, MicrosecondBase);
    const int64_t laterUs = av_rescale_q(later.dts + other->shift, other->timeBase, MicrosecondBase);
    if (other == first) {
        return laterUs < leapUs - AheadSlackUs ? Leap::Wild : Leap::Continues;
    }
    if (laterUs < leapUs - AheadSlackUs) {
        return Leap::Jump;
    }
    // The other stream crosses the same hole only if it was behind it too; one that was there
    // already covers a gap of the leap's stream alone.
    const bool wasBehind = other->seen && other->lastUs < leapUs - AheadSlackUs;
    if (!wasBehind) {
        return Leap::Covered;
    }
    return laterUs <= leapUs + AheadSlackUs ? Leap::Hole : Leap::Unknown;
}

bool TimestampMender::OthersWatched(const AVPacket& packet) const
{
    return std::any_of(m_streams.begin(), m_streams.end(),
        [&](const Stream& stream) { return stream.index != packet.stream_index && !stream.sparse; });
}

void TimestampMender::PutInLine(const AVPacket& leap)
{
    if (Stream* stream = Find(leap.stream_index)) {
        stream->lineUpNext = true;
    }
}

void TimestampMender::KeepHole(const AVPacket& leap)
{
    if (Stream* stream = Find(leap.stream_index)) {
        stream->keepNext = true;
    }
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
        } else if (stream->keepNext) {
            stream->keepNext = false;
        } else if (stream->lineUpNext && stream->seen) {
            stream->lineUpNext = false;
            stream->shift = stream->lastDts + stream->step - packet.dts;
            jumped = true;
        } else if (stream->seen) {
            jumped = MendSteady(*stream, packet.dts);
        } else {
            jumped = MendFirst(*stream, packet.dts);
        }
        packet.dts += stream->shift;
        if (stream->sparse) {
            stream->step = 0;
        } else if (packet.duration > 0) {
            stream->step = packet.duration;
        } else if (stream->seen && packet.dts > stream->lastDts) {
            // Without packet lengths the step is the shortest distance between packets: a pause or
            // a leap is no step, and taken for one it would put every packet after it that far
            // behind where the stream "should" be, and each of them a step later still.
            const int64_t distance = packet.dts - stream->lastDts;
            stream->step = stream->step > 0 ? std::min(stream->step, distance) : distance;
        }
        stream->lastDts = packet.dts;
        stream->lastUs = av_rescale_q(packet.dts, stream->timeBase, MicrosecondBase);
        stream->seen = true;
    }
    if (packet.pts != AV_NOPTS_VALUE) {
        packet.pts += stream->shift;
    }
    if (!stream->sparse && packet.pts != AV_NOPTS_VALUE && packet.dts != AV_NOPTS_VALUE) {
        // One flipped bit in a presentation time would show the picture, or start the sound,
        // hours away; the decoding time beside it still says where the packet belongs.
        const int64_t offsetUs = av_rescale_q(packet.pts - packet.dts, stream->timeBase, MicrosecondBase);
        if (offsetUs > PresentationSlackUs || offsetUs < -PresentationSlackUs) {
            packet.pts = packet.dts + stream->presentationOffset;
            ++m_wildPresentations;
        } else {
            stream->presentationOffset = packet.pts - packet.dts;
        }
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
    if (back && stream.shift == 0 && others && us >= othersUs - AheadSlackUs && us <= othersUs + AheadSlackUs) {
        // Back beside the other streams after running far ahead of them: it was the stretch
        // before, of this stream alone, that was out of line (a wild first time stamp), not this.
        return false;
    }
    const bool ahead = us > furthestUs + (others ? AheadSlackUs : LoneAheadSlackUs);
    if (back || ahead) {
        stream.shift = expected - rawDts;
        return true;
    }
    return false;
}

bool TimestampMender::MendFirst(Stream& stream, int64_t rawDts)
{
    // A first time far ahead of where the other streams are would have the stream wait for it
    // with silence or a still picture: it is put beside them, and the stream's next packets
    // fall back into line on their own.
    int64_t othersUs = 0;
    if (!FurthestOther(stream, othersUs)) {
        return false;
    }
    const int64_t us = av_rescale_q(rawDts, stream.timeBase, MicrosecondBase);
    if (us <= othersUs + LoneAheadSlackUs) {
        return false;
    }
    stream.shift = av_rescale_q(othersUs, MicrosecondBase, stream.timeBase) - rawDts;
    return true;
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
