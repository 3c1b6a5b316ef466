/*
 * Opens one media source through libavformat, from a path or from a supplied byte source, and
 * serves its packets, decoders, picture rates and times. Opening fixes the start offset that every
 * later time conversion and seek relies on. Packets come from the demuxer straight to the caller,
 * except those that the rate check has queued, which are handed out first and dropped by a seek.
 * Interruption reaches blocking library calls through the run control's callback, and the check
 * points after those calls turn it into an abort.
 */
#include "media/Engine/MediaSource.h"

#include "media/Engine/CodecChoice.h"
#include "media/Engine/EngineFailure.h"
#include "media/Engine/LibavFailure.h"
#include "media/Engine/PictureBound.h"
#include "media/Engine/PictureRate.h"
#include "media/Engine/RunControl.h"

#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {
namespace Proc {

namespace {
// Reads in a row that may fail before a damaged stretch is taken for the end of the file.
constexpr int MaxSkippedReads = 1000;

// How much is read ahead at most to see a stream's first pictures: the other streams' packets
// come along, and a stream may have far fewer pictures than it seems to.
constexpr size_t MaxReadAheadPackets = 3000;
// Counts packet payload only and is tested before each read, so the queue may pass it by one
// packet.
constexpr int64_t MaxReadAheadBytes = 64 * 1024 * 1024;
} // namespace

MediaSource::MediaSource(const ioPath& path, RunControl& control)
    : m_control(control)
{
    Open(path, nullptr);
}

MediaSource::MediaSource(
    const ioPath& name, std::unique_ptr<ByteSource> bytes, const std::string& demuxer, RunControl& control)
    : m_control(control)
{
    const AVInputFormat* format = av_find_input_format(demuxer.c_str());
    if (!format) {
        throw EngineFailure(UNKNOWN_FORMAT, "No demuxer " + demuxer + " for " + name.ToUtf8());
    }
    // Has to be set before Open, which tests it to choose between reading through these bytes and
    // opening the path.
    m_io = std::make_unique<ByteSourceIo>(std::move(bytes));
    Open(name, format);
}

void MediaSource::Open(const ioPath& path, const AVInputFormat* format)
{
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        throw EngineFailure(INTERNAL_ERROR, "Out of memory opening " + path.ToUtf8());
    }
    // Set before opening, because avformat_open_input may already block on reading.
    context->interrupt_callback = m_control.InterruptCallback();
    if (m_io) {
        // The flag tells libavformat that this I/O context belongs to the caller, so closing the
        // input leaves it for m_io to release.
        context->pb = m_io->Context();
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    int error = avformat_open_input(&context, m_io ? nullptr : path.ToUtf8().c_str(), format, nullptr);
    if (error < 0) {
        // avformat_open_input frees the context on failure.
        m_control.CheckPoint();
        // An interrupted open also ends up here as a failure; the check point comes first so that
        // it is reported as an abort, not as an unreadable file.
        LibavFailure::Throw(LibavStep::OpenSource, error, "Cannot open " + path.ToUtf8());
    }
    // Ownership passes only now: held earlier, the context would be freed a second time after a
    // failed open.
    m_context.reset(context);
    PictureBound::StreamInfoOptions options(*context);
    error = avformat_find_stream_info(context, options.Get());
    m_control.CheckPoint();
    if (error < 0 || context->nb_streams == 0) {
        throw EngineFailure(STREAM_INFO_NOT_FOUND, "No stream information in " + path.ToUtf8());
    }
    // Already in microseconds. A source that starts at 1.4 s gives 1400000; one with no known
    // start keeps the offset at 0.
    if (context->start_time != AV_NOPTS_VALUE) {
        m_startUs = context->start_time;
    }
}

AVStream* MediaSource::Stream(int index) const
{
    if (index < 0 || index >= int(m_context->nb_streams)) {
        throw EngineFailure(NO_ELIGIBLE_STREAMS, "The source has no stream " + std::to_string(index));
    }
    return m_context->streams[index];
}

int64_t MediaSource::DurationUs() const
{
    if (m_context->duration > 0) {
        return m_context->duration;
    }
    // Stream durations are in their own time bases and must be rescaled before they are compared:
    // 270000 at 1/90000 is 3000000 us. An unknown duration is negative and fails the test.
    int64_t longest = 0;
    for (unsigned i = 0; i < m_context->nb_streams; ++i) {
        const AVStream* stream = m_context->streams[i];
        if (stream->duration > 0) {
            longest = std::max(longest, av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q));
        }
    }
    return longest;
}

// With a start of 1400000 us, timestamp 216000 at 1/90000 is 2400000 us in the file and 1000000 us
// here. A time before the start comes out negative. The timestamp must be a real one, not
// AV_NOPTS_VALUE.
int64_t MediaSource::ToSourceUs(int64_t timestamp, AVRational timeBase) const
{
    return av_rescale_q(timestamp, timeBase, AV_TIME_BASE_Q) - m_startUs;
}

int64_t MediaSource::FromSourceUs(int64_t sourceUs, AVRational timeBase) const
{
    // The start is in microseconds, so it is added before rescaling: 1000000 us with a start of
    // 1400000 gives back 216000 at 1/90000.
    return av_rescale_q(sourceUs + m_startUs, AV_TIME_BASE_Q, timeBase);
}

int MediaSource::DecoderThreads(const AVCodecParameters& stream, int threads)
{
    threads = std::max(0, threads);
    // 0 passes through unchanged, which leaves the count to libavcodec, so the picture size limits
    // only an explicit count above 1.
    if (threads <= 1 || stream.codec_type != AVMEDIA_TYPE_VIDEO || stream.width <= 0 || stream.height <= 0) {
        return threads;
    }
    // One thread decodes a small frame far faster than an encoder's share of the cores takes it,
    // and each thread more holds a copy of the decoder's state and pictures: in a batch, items in
    // flight would pay that memory for nothing.
    const int64_t area = int64_t(stream.width) * stream.height;
    // Rounds up: 1280x720 is exactly four areas and gets 4 threads, 1920x1080 gets 9, or 4 where
    // only 4 are allowed.
    return int(std::clamp<int64_t>((area + FrameAreaPerDecoderThread - 1) / FrameAreaPerDecoderThread, 1, threads));
}

// Candidates are tried in the order given and the first that opens wins. Each try gets a fresh
// context, so nothing of a failed one carries over.
CodecContextPtr MediaSource::OpenDecoder(int streamIndex) const
{
    const AVStream* stream = Stream(streamIndex);
    const std::vector<CodecChoice::Candidate> candidates = CodecChoice::Decoders(stream->codecpar->codec_id);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const AVCodec* codec = candidates[i].codec;
        CodecContextPtr decoder(avcodec_alloc_context3(codec));
        if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) {
            throw EngineFailure(INTERNAL_ERROR, "Cannot set up the decoder");
        }
        decoder->pkt_timebase = stream->time_base;
        // Takes effect only when set before avcodec_open2, so SetThreads does not change decoders
        // that are already open.
        decoder->thread_count = DecoderThreads(*stream->codecpar, m_threads);
        PictureBound::Apply(*decoder, *stream->codecpar);
        const int error = avcodec_open2(decoder.get(), codec, nullptr);
        if (error >= 0) {
            return decoder;
        }
        // Only the last candidate's failure is thrown. Leaving here also keeps the look at
        // candidates[i + 1] below within the list.
        if (i + 1 == candidates.size()) {
            LibavFailure::Throw(LibavStep::OpenDecoder, error, std::string("Cannot open the decoder ") + codec->name,
                false, avcodec_get_name(stream->codecpar->codec_id));
        }
        LOG(WARNING) << "The " << candidates[i].implName << " decoder " << codec->name
                     << " does not open: " << AvErrorText(error) << "; falling back to "
                     << candidates[i + 1].codec->name;
    }
    // Reached only with an empty candidate list, since the loop otherwise returns or throws.
    throw EngineFailure(DECODER_NOT_EXISTS, "No decoder to open");
}

void MediaSource::TakeShownPixelShape(int streamIndex, AVFrame& frame) const
{
    const AVRational shape = Stream(streamIndex)->sample_aspect_ratio;
    if (shape.num > 0 && shape.den > 0) {
        frame.sample_aspect_ratio = shape;
    }
}

// May advance the demuxer, though callers of ReadPacket do not notice. The answer is kept for each
// stream, so later calls return the same rate even after a seek.
AVRational MediaSource::FrameRate(int streamIndex)
{
    const AVStream& stream = *Stream(streamIndex);
    const auto known = m_frameRates.find(streamIndex);
    if (known != m_frameRates.end()) {
        return known->second;
    }
    std::vector<PictureRate::PacketTimes> times;
    auto look = [&](const AVPacket& packet) {
        if (packet.stream_index == streamIndex) {
            times.push_back({ packet.dts, packet.pts });
        }
    };
    int64_t bytes = 0;
    // Packets queued while another stream was examined count too, both as picture times and
    // towards the limits.
    for (const PacketPtr& packet : m_readAhead) {
        look(*packet);
        bytes += packet->size;
    }
    while (times.size() < size_t(PictureRate::PicturesLooked) && m_readAhead.size() < MaxReadAheadPackets
        && bytes < MaxReadAheadBytes) {
        PacketPtr packet = MakePacket();
        if (!packet) {
            throw EngineFailure(INTERNAL_ERROR, "Out of memory reading the source");
        }
        // The end of the file only stops the looking; the rate is judged from the times gathered
        // so far.
        if (!ReadFromFile(packet.get())) {
            break;
        }
        look(*packet);
        bytes += packet->size;
        m_readAhead.push_back(std::move(packet));
    }
    const int64_t durationUs
        = stream.duration > 0 ? av_rescale_q(stream.duration, stream.time_base, AV_TIME_BASE_Q) : 0;
    const AVRational stated = PictureRate::Stated(stream);
    const AVRational rate = PictureRate::Judge(stated, times, stream.time_base, stream.nb_frames, durationUs);
    if (av_cmp_q(rate, stated) != 0) {
        LOG(WARNING) << "Stream " << streamIndex << " states " << av_q2d(stated)
                     << " pictures a second, but the times of its pictures show " << rate.num << "/" << rate.den
                     << ": it is converted at that rate";
    }
    m_frameRates[streamIndex] = rate;
    return rate;
}

void MediaSource::SeekTo(int64_t sourceUs)
{
    // Queued packets belong to the old position and would otherwise come out ahead of those from
    // the new one.
    m_readAhead.clear();
    if (sourceUs <= 0) {
        sourceUs = 0;
    }
    const int64_t target = sourceUs + m_startUs;
    // Stream -1 means the times are in microseconds. The target is also the upper limit, so the
    // seek does not land after it: with a start of 1400000, a request for 5000000 looks at or
    // before 6400000.
    if (avformat_seek_file(m_context.get(), -1, INT64_MIN, target, target, 0) < 0) {
        // Some files cannot seek at all; reading from the start still gives the right frames,
        // just more slowly.
        avformat_seek_file(m_context.get(), -1, INT64_MIN, m_startUs, m_startUs, 0);
    }
    m_control.CheckPoint();
}

bool MediaSource::ReadPacket(AVPacket* packet)
{
    if (!m_readAhead.empty()) {
        // Moves the data without copying it. The caller's packet must be blank, because whatever
        // it held is overwritten without being released.
        av_packet_move_ref(packet, m_readAhead.front().get());
        m_readAhead.pop_front();
        return true;
    }
    return ReadFromFile(packet);
}

bool MediaSource::ReadFromFile(AVPacket* packet)
{
    // Damaged data in the middle of a file is passed over: the demuxer finds the next packet it
    // can read, and the rest of the file still converts. Only where reading makes no headway
    // does the file end as it stands.
    int64_t lastPosition = -1;
    // Counts the failed reads of this call only; the next call starts again from 0.
    for (int skipped = 0;; ++skipped) {
        const int error = av_read_frame(m_context.get(), packet);
        if (error >= 0) {
            return true;
        }
        m_control.CheckPoint();
        if (error == AVERROR_EOF) {
            return false;
        }
        // Only damaged data and "try again" are worth another read; any other error is a failure
        // of the source itself.
        if (error != AVERROR_INVALIDDATA && error != AVERROR(EAGAIN)) {
            LibavFailure::Throw(LibavStep::ReadSource, error, "Cannot read the source");
        }
        AVIOContext* io = m_context->pb;
        const int64_t position = io ? avio_tell(io) : -1;
        // Headway means the byte position grew since the last failure: failures at 4096 and then
        // 8192 read on, a second one at 4096 ends the file. A source without an I/O context has no
        // position to judge by and ends at once.
        if (!io || avio_feof(io) || position <= lastPosition || skipped >= MaxSkippedReads) {
            return false;
        }
        if (skipped == 0) {
            LOG(WARNING) << "Damaged data in the source at byte " << position << ": " << AvErrorText(error)
                         << "; reading on";
        }
        lastPosition = position;
    }
}

} // namespace Proc
} // namespace Zelmar
