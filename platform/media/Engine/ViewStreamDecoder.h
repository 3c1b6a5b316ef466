#pragma once

#include "media/Engine/LibavPointers.h"
#include "media/Engine/ViewSourcePlan.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace Zelmar {
namespace Proc {

class FrameFilter;
class MediaSource;
class RunControl;

// Decodes and filters one stream of a preview source on the caller's thread, walking the plan's
// ranges one after the other: a range starts with a keyframe seek and decoding forward, frames
// keep their source times inside the filter graph (so filters behave as in a conversion) and leave
// with times of the view's timeline. Pictures: the first frame after a seek is the one showing at
// the position. Sound: converted to interleaved float stereo 48 kHz and cut to the very sample.
class ViewStreamDecoder {
public:
    // Opens the input. Throws Core::IOException when it is gone or cannot be read, EngineFailure
    // for a stream it does not have or cannot decode.
    ViewStreamDecoder(ViewSourcePlan plan, bool video);
    ~ViewStreamDecoder();
    ViewStreamDecoder(const ViewStreamDecoder&) = delete;
    ViewStreamDecoder& operator=(const ViewStreamDecoder&) = delete;

    int64_t DurationUs() const { return m_durationUs; }
    // Microseconds one picture shows; 0 for a single picture and for sound.
    int64_t FrameDurationUs() const { return m_frameUs; }

    void Seek(int64_t positionUs);
    // The next processed frame, its pts in microseconds of the view's timeline; null at the end.
    // Throws Core::IOException for a read error of the source, EngineFailure for a filter failure.
    FramePtr Next();
    bool AtEnd() const { return m_ended && m_ready.empty(); }

private:
    struct Range {
        int64_t startUs = 0;
        int64_t endUs = 0;
        int64_t offsetUs = 0;
    };

    void StartRange(size_t index, int64_t targetUs);
    void FinishRange();
    void Step();
    void Decoded(AVFrame* frame);
    void Filtered(AVFrame* frame);
    void Emit(FramePtr frame, int64_t sourceUs);
    void MakeFilter(const AVFrame& frame);

    ViewSourcePlan m_plan;
    bool m_video;
    std::unique_ptr<RunControl> m_control;
    std::unique_ptr<MediaSource> m_source;
    CodecContextPtr m_decoder;
    std::unique_ptr<FrameFilter> m_filter;
    AVRational m_frameRate { 25, 1 };
    int64_t m_frameUs = 0;
    int64_t m_durationUs = 0;
    std::vector<Range> m_ranges;
    size_t m_range = 0;
    int64_t m_targetUs = 0;
    bool m_readEnded = false;
    bool m_ended = false;
    // Counts range starts, so frames still coming out of the decoder of a range left behind are dropped.
    unsigned m_generation = 0;
    FramePtr m_held;
    int64_t m_heldUs = 0;
    // Where the next run of sound follows on, on the view's timeline.
    int64_t m_nextSoundUs = AV_NOPTS_VALUE;
    std::deque<FramePtr> m_ready;
    PacketPtr m_packet;
    FramePtr m_frame;
};

} // namespace Proc
} // namespace Zelmar
