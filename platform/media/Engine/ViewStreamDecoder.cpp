/*
 * Turns one stream into frames timed on the view's timeline. Next runs Step until a frame is
 * queued or the ranges are used up; Step feeds one packet, Decoded passes frames to the filter,
 * Filtered trims what comes out, and Emit gives it its final time and queues it. FinishRange
 * drains the filter and moves on through StartRange, which Seek uses too. As a range can change in
 * the middle of these calls, callers check m_ended and m_generation afterwards.
 */
#include "media/Engine/ViewStreamDecoder.h"

#include "base/Exception/Exception.h"
#include "media/Engine/EngineFailure.h"
#include "media/Engine/FrameFilter.h"
#include "media/Engine/MediaSource.h"
#include "media/Engine/Orientation.h"
#include "media/Engine/RunControl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

namespace Zelmar {
namespace Proc {

namespace {

constexpr int64_t NoEnd = std::numeric_limits<int64_t>::max();
constexpr int SoundRate = 48000;
constexpr int SoundChannels = 2;
// At 48000 Hz this is 96 samples.
constexpr int64_t SoundJitterUs = 2000;

bool IsReadFailure(int code)
{
    return code == CANT_OPEN_FILE || code == UNKNOWN_FORMAT || code == STREAM_INFO_NOT_FOUND
        || code == SOURCE_FILE_IO_ERROR;
}

// The player tells an unreadable source apart from other failures by its exception type.
template <class Function> auto ReadGuard(const ioPath& path, Function&& function)
{
    try {
        return function();
    } catch (const EngineFailure& failure) {
        if (IsReadFailure(failure.Error().GetErrorCode())) {
            ZELMAR_THROW(Core::IOException("Cannot read " + path.ToUtf8() + ": " + failure.what()));
        }
        throw;
    }
}

// Gives the stream's place among the subtitle streams alone: with video, audio and two subtitle
// streams, index 3 becomes 1.
int SubtitleOrdinal(const AVFormatContext& context, int streamIndex)
{
    int ordinal = 0;
    for (int i = 0; i < streamIndex && i < int(context.nb_streams); ++i) {
        if (context.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) {
            ++ordinal;
        }
    }
    return ordinal;
}

} // namespace

ViewStreamDecoder::ViewStreamDecoder(ViewSourcePlan plan, bool video)
    : m_plan(std::move(plan))
    , m_video(video)
    , m_control(std::make_unique<RunControl>())
    , m_packet(MakePacket())
    , m_frame(MakeFrame())
{
    const JobInput& input = m_plan.input;
    m_source = ReadGuard(input.path, [&] {
        if (input.openBytes) {
            return std::make_unique<MediaSource>(input.path, input.openBytes(), input.demuxer, *m_control);
        }
        return std::make_unique<MediaSource>(input.path, *m_control);
    });
    const AVStream* stream = m_source->Stream(m_plan.streamIndex);
    const AVMediaType wanted = m_video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    if (stream->codecpar->codec_type != wanted) {
        throw EngineFailure(NO_ELIGIBLE_STREAMS,
            "The stream " + std::to_string(m_plan.streamIndex) + " of " + input.path.ToUtf8()
                + " is not of the kind asked for");
    }
    m_decoder = m_source->OpenDecoder(m_plan.streamIndex);
    if (m_video) {
        m_frameRate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (m_frameRate.num <= 0 || m_frameRate.den <= 0) {
            m_frameRate = AVRational { 25, 1 };
        }
        // 25 pictures a second give 40000 µs. The floor of 1 keeps 0 for the single picture.
        m_frameUs
            = m_plan.singleFrame ? 0 : std::max<int64_t>(1, av_rescale(1000000, m_frameRate.den, m_frameRate.num));
    }

    const int64_t sourceUs = m_source->DurationUs();
    int64_t offset = 0;
    bool known = true;
    // Ranges are laid end to end: segments of 2 to 5 s and 8 to 10 s get offsets 0 and 3 s, and a
    // duration of 5 s. Segments left empty after clamping to the source are dropped.
    for (const CutSegment& segment : m_plan.segments) {
        Range range;
        range.startUs = std::max<int64_t>(0, segment.startUs);
        range.endUs = sourceUs > 0 ? std::min(segment.endUs, sourceUs) : segment.endUs;
        if (m_plan.singleFrame) {
            range.endUs = NoEnd;
            m_ranges.push_back(range);
            break;
        }
        if (range.endUs <= range.startUs) {
            continue;
        }
        range.offsetUs = offset;
        m_ranges.push_back(range);
        // Nothing can be placed after a range without an end, so later segments are left out and
        // the duration is reported as 0.
        if (range.endUs == NoEnd) {
            known = false;
            break;
        }
        offset += range.endUs - range.startUs;
    }
    m_durationUs = m_plan.singleFrame || !known ? 0 : offset;
    Seek(0);
}

ViewStreamDecoder::~ViewStreamDecoder()
{
    // The filter, decoder and source go before the temporary files, so that they no longer hold
    // them at removal. A failed removal is ignored, as a destructor must not throw.
    m_filter.reset();
    m_decoder.reset();
    m_source.reset();
    for (const ioPath& file : m_plan.temporaryFiles) {
        std::error_code ignored;
        std::filesystem::remove(file.string(), ignored);
    }
}

void ViewStreamDecoder::Seek(int64_t positionUs)
{
    m_ready.clear();
    m_nextSoundUs = AV_NOPTS_VALUE;
    if (m_plan.singleFrame) {
        StartRange(0, m_ranges.empty() ? 0 : m_ranges.front().startUs);
        return;
    }
    positionUs = std::max<int64_t>(0, positionUs);
    for (size_t i = 0; i < m_ranges.size(); ++i) {
        const Range& range = m_ranges[i];
        // With ranges of 2 to 5 s and 8 to 10 s, position 4 s falls in the second and becomes
        // source time 9 s. A position on a boundary belongs to the later range.
        if (range.endUs == NoEnd || positionUs < range.offsetUs + (range.endUs - range.startUs)) {
            StartRange(i, range.startUs + std::max<int64_t>(0, positionUs - range.offsetUs));
            return;
        }
    }
    StartRange(m_ranges.size(), 0);
}

// Leaves m_ready alone, since FinishRange comes here while finished frames of the previous range
// still wait to be read.
void ViewStreamDecoder::StartRange(size_t index, int64_t targetUs)
{
    ++m_generation;
    m_filter.reset();
    m_held.reset();
    m_readEnded = false;
    if (index >= m_ranges.size()) {
        m_ended = true;
        return;
    }
    m_ended = false;
    m_range = index;
    m_targetUs = targetUs;
    ReadGuard(m_plan.input.path, [&] { m_source->SeekTo(targetUs); });
    // Flushing drops frames from before the seek and lets a decoder that was drained at the end of
    // the file take packets again.
    avcodec_flush_buffers(m_decoder.get());
}

FramePtr ViewStreamDecoder::Next()
{
    while (m_ready.empty() && !m_ended) {
        Step();
    }
    if (m_ready.empty()) {
        return nullptr;
    }
    FramePtr frame = std::move(m_ready.front());
    m_ready.pop_front();
    return frame;
}

void ViewStreamDecoder::Step()
{
    // Decoded may finish the range and seek, which changes m_generation; the loop then stops, and
    // the next Step reads from the new place.
    const unsigned generation = m_generation;
    const auto receive = [&] {
        while (!m_ended && generation == m_generation && avcodec_receive_frame(m_decoder.get(), m_frame.get()) >= 0) {
            Decoded(m_frame.get());
            av_frame_unref(m_frame.get());
        }
    };
    const bool read = ReadGuard(m_plan.input.path, [&] { return m_source->ReadPacket(m_packet.get()); });
    if (!read) {
        m_readEnded = true;
        // A null packet makes the decoder give out the frames it still holds back.
        avcodec_send_packet(m_decoder.get(), nullptr);
        receive();
        // One of those last frames may already have finished the range; finishing again would skip
        // the next one.
        if (!m_ended && generation == m_generation) {
            FinishRange();
        }
        return;
    }
    if (m_packet->stream_index == m_plan.streamIndex) {
        // A packet the decoder refuses is skipped, as players do with damaged data.
        avcodec_send_packet(m_decoder.get(), m_packet.get());
    }
    av_packet_unref(m_packet.get());
    receive();
}

void ViewStreamDecoder::Decoded(AVFrame* frame)
{
    if (m_video) {
        m_source->TakeShownPixelShape(m_plan.streamIndex, *frame);
    }
    const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    // A frame without a time cannot be placed in a range, but a single picture needs none and is
    // taken at 0.
    if (ts == AV_NOPTS_VALUE && !m_plan.singleFrame) {
        return;
    }
    const int64_t us
        = ts == AV_NOPTS_VALUE ? 0 : m_source->ToSourceUs(ts, m_source->Stream(m_plan.streamIndex)->time_base);
    // The first frame at or past the end closes the range and is itself not filtered.
    if (!m_plan.singleFrame && us >= m_ranges[m_range].endUs) {
        FinishRange();
        return;
    }
    if (m_filter && !m_filter->Accepts(*frame)) {
        // The source changed its format midway: what the old graph holds goes out first.
        m_filter->Push(nullptr);
        m_filter->Pull([this](AVFrame* out) { Filtered(out); });
        m_filter.reset();
    }
    // Draining the old graph may have delivered the single picture, and then no new graph is
    // needed.
    if (m_ended) {
        return;
    }
    if (!m_filter) {
        MakeFilter(*frame);
    }
    frame->pts = us;
    m_filter->Push(frame);
    m_filter->Pull([this](AVFrame* out) { Filtered(out); });
}

void ViewStreamDecoder::MakeFilter(const AVFrame& frame)
{
    if (m_video) {
        VideoFilterTarget target;
        // The subtitles are named to the filter by file path, so an input opened from bytes gets
        // none.
        if (m_plan.burnInStream >= 0 && !m_plan.input.openBytes) {
            target.subtitlesFile = m_plan.input.path;
            target.subtitlesIndex = SubtitleOrdinal(*m_source->Context(), m_plan.burnInStream);
            target.subtitlesLook = m_plan.burnInLook;
        }
        // The view's edits were made on the picture as shown.
        m_filter = std::make_unique<FrameFilter>(
            frame, m_frameRate, UprightThen(*m_source->Stream(m_plan.streamIndex), m_plan.chain), target);
    } else {
        AudioFilterTarget target;
        target.sampleRate = SoundRate;
        // Filtered copies just the first data plane, so the format must stay interleaved.
        target.format = AV_SAMPLE_FMT_FLT;
        target.channels = SoundChannels;
        m_filter = std::make_unique<FrameFilter>(frame, m_plan.chain, target);
    }
}

void ViewStreamDecoder::Filtered(AVFrame* frame)
{
    if (m_ended || frame->pts == AV_NOPTS_VALUE) {
        return;
    }
    const Range& range = m_ranges[m_range];
    const int64_t us = frame->pts;
    if (m_video) {
        // Decoding starts at a keyframe, so pictures from before the range pass through the filter
        // and are dropped here.
        if (!m_plan.singleFrame && (us < range.startUs || us >= range.endUs)) {
            return;
        }
        FramePtr copy = MakeFrame();
        if (!copy || av_frame_ref(copy.get(), frame) < 0) {
            throw EngineFailure(MEMORY_FILTER_NOT_ENOUGH, "Cannot keep a picture");
        }
        // For a target of 1.05 s and pictures at 1.00, 1.04 and 1.08 s, 1.04 replaces 1.00 as the
        // held one. The arrival of 1.08 sends out 1.04 first, with its own time.
        if (us <= m_targetUs) {
            // It shows at the position unless a later one does too.
            m_held = std::move(copy);
            m_heldUs = us;
            return;
        }
        if (m_held) {
            Emit(std::move(m_held), m_heldUs);
            m_held.reset();
            if (m_ended) {
                return;
            }
        }
        Emit(std::move(copy), us);
        return;
    }

    // Sound is cut to the sample at the position and at the end of the range.
    const int rate = frame->sample_rate > 0 ? frame->sample_rate : SoundRate;
    const int count = frame->nb_samples;
    const int64_t from = std::max(range.startUs, m_targetUs);
    // Turns a source time into a sample index within this frame, from 0 to count: 10000 µs after
    // the frame's start is sample 480 at 48000 Hz.
    const auto index = [&](int64_t timeUs) {
        if (timeUs <= us) {
            return 0;
        }
        return int(std::min<int64_t>(count, av_rescale(timeUs - us, rate, 1000000)));
    };
    const int first = index(from);
    const int last = range.endUs == NoEnd ? count : index(range.endUs);
    if (last <= first) {
        return;
    }
    FramePtr part = MakeFrame();
    part->format = frame->format;
    part->sample_rate = rate;
    part->nb_samples = last - first;
    if (av_channel_layout_copy(&part->ch_layout, &frame->ch_layout) < 0 || av_frame_get_buffer(part.get(), 0) < 0) {
        throw EngineFailure(MEMORY_FILTER_NOT_ENOUGH, "Cannot keep the sound");
    }
    // Size of one sample across the channels: 4 bytes times 2 for float stereo.
    const int bytes = av_get_bytes_per_sample(AVSampleFormat(frame->format)) * frame->ch_layout.nb_channels;
    std::memcpy(part->data[0], frame->data[0] + ptrdiff_t(first) * bytes, size_t(last - first) * bytes);
    Emit(std::move(part), us + av_rescale(first, 1000000, rate));
}

void ViewStreamDecoder::Emit(FramePtr frame, int64_t sourceUs)
{
    const Range& range = m_ranges[m_range];
    // For a range that starts at 8 s with offset 3 s, source time 9 s becomes 4 s.
    frame->pts = m_plan.singleFrame ? 0 : sourceUs - range.startUs + range.offsetUs;
    if (!m_video) {
        // Containers store sound times coarsely (Matroska to the millisecond); runs that follow on
        // within that much are taken as following on exactly, so the times count samples.
        if (m_nextSoundUs != AV_NOPTS_VALUE && std::abs(frame->pts - m_nextSoundUs) <= SoundJitterUs) {
            frame->pts = m_nextSoundUs;
        }
        // 1024 samples at 48000 Hz last 21333 µs, so a next run stamped 21000 is moved to 21333. A
        // larger gap keeps its own time and restarts the count.
        m_nextSoundUs = frame->pts + av_rescale(frame->nb_samples, 1000000, std::max(1, frame->sample_rate));
    }
    m_ready.push_back(std::move(frame));
    if (m_plan.singleFrame) {
        m_ended = true;
    }
}

void ViewStreamDecoder::FinishRange()
{
    // Draining comes before StartRange because Filtered and Emit still need the old m_range.
    if (m_filter) {
        m_filter->Push(nullptr);
        m_filter->Pull([this](AVFrame* out) { Filtered(out); });
    }
    // No later picture came to release the held one, as when the position lies on the last
    // picture, so it goes out now.
    if (m_held && !m_ended) {
        Emit(std::move(m_held), m_heldUs);
    }
    m_held.reset();
    m_filter.reset();
    if (m_ended) {
        return;
    }
    // After the last range the index equals the size, and StartRange sets m_ended.
    StartRange(m_range + 1, m_range + 1 < m_ranges.size() ? m_ranges[m_range + 1].startUs : 0);
}

} // namespace Proc
} // namespace Zelmar
