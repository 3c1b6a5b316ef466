/*
 * Takes still pictures out of a source's video. `Open` finds and opens the video stream, `FrameAt`
 * seeks and decodes forward to the frame showing at a time, and `ToImage` scales that frame and
 * turns it upright. All state sits in `Impl`, which a successful `Open` replaces as a whole.
 * Reading moves the source's position and the decoder's state, so each request seeks and flushes
 * first.
 */
#include "media/Engine/FrameExtractor.h"

#include "media/Engine/EngineFailure.h"
#include "media/Engine/MediaSource.h"
#include "media/Engine/Orientation.h"
#include "media/Engine/RunControl.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cstring>

namespace Zelmar {
namespace Proc {

class FrameExtractor::Impl {
public:
    // Declared before `source`, which is constructed with it, so it is destroyed after the source.
    RunControl control;
    std::unique_ptr<MediaSource> source;
    CodecContextPtr decoder;
    int stream = -1;
    Orientation orientation;

    // The stored picture with square pixels, before it is turned upright.
    QSize StoredDisplaySize() const
    {
        // The container's and stream's pixel aspect is asked first, the decoder's only when that
        // is unknown. The height stays and the width is stretched: 720x576 with 16:15 pixels
        // becomes 768x576.
        AVRational sar = av_guess_sample_aspect_ratio(source->Context(), source->Stream(stream), nullptr);
        if (sar.num <= 0 || sar.den <= 0) {
            sar = decoder->sample_aspect_ratio;
        }
        int width = decoder->width;
        if (sar.num > 0 && sar.den > 0 && sar.num != sar.den) {
            width = int(av_rescale(decoder->width, sar.num, sar.den));
        }
        return QSize(std::max(1, width), std::max(1, decoder->height));
    }

    QSize DisplaySize() const
    {
        const QSize stored = StoredDisplaySize();
        return orientation.Swaps() ? stored.transposed() : stored;
    }

    // Into an aligned buffer first: swscale writes whole vector blocks, past the end of the tightly
    // packed rows a QImage may have. Scaled as stored, then turned upright.
    QImage ToImage(const AVFrame& frame, QSize bounds) const
    {
        // The bounds apply to the upright picture, so the size is fitted that way round and then
        // swapped back for scaling. A stored 1920x1080 picture that is turned shows as 1080x1920;
        // within 320x320 it fits as 180x320, is scaled as 320x180 and ends as 180x320.
        QSize size = DisplaySize();
        if (bounds.isValid() && !bounds.isEmpty()) {
            size = size.scaled(bounds, Qt::KeepAspectRatio);
        }
        // Fitting a very long, thin picture can round one side down to 0, which swscale cannot
        // produce.
        size = size.expandedTo(QSize(1, 1));
        if (orientation.Swaps()) {
            size.transpose();
        }
        SwsContextPtr scaler(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), size.width(),
            size.height(), AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!scaler) {
            return QImage();
        }
        uint8_t* data[4] = { nullptr };
        int linesize[4] = { 0 };
        if (av_image_alloc(data, linesize, size.width(), size.height(), AV_PIX_FMT_RGBA, 64) < 0) {
            return QImage();
        }
        sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, data, linesize);
        QImage image(size, QImage::Format_RGBA8888);
        if (!image.isNull()) {
            for (int y = 0; y < size.height(); ++y) {
                // Copied row by row because the aligned buffer's rows can be longer than the
                // image's.
                std::memcpy(image.scanLine(y), data[0] + ptrdiff_t(y) * linesize[0], size_t(size.width()) * 4);
            }
        }
        av_freep(&data[0]);
        return orientation.Apply(image);
    }

    int64_t TimeOf(const AVFrame& frame) const
    {
        const int64_t ts = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
        // A frame without a usable timestamp keeps `AV_NOPTS_VALUE`, which `Decode` must check
        // before comparing times.
        return ts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : source->ToSourceUs(ts, source->Stream(stream)->time_base);
    }

    // Keeps the newest frame not after the time until a later one proves it was the one showing.
    // With frames at 80000 and 120000, a request for 100000 returns the first once the second
    // arrives. Frames without a time replace the kept one but never stop the search.
    FramePtr Decode(int64_t timeUs)
    {
        source->SeekTo(timeUs);
        // Drops frames left from the previous position and lets a decoder that was drained to its
        // end accept packets again.
        avcodec_flush_buffers(decoder.get());
        FramePtr shown;
        FramePtr frame = MakeFrame();
        PacketPtr packet = MakePacket();
        bool ended = false;
        // True once the frame after the time has appeared.
        auto take = [&]() {
            while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
                const int64_t time = TimeOf(*frame);
                if (shown && time != AV_NOPTS_VALUE && time > timeUs) {
                    av_frame_unref(frame.get());
                    return true;
                }
                const bool after = time != AV_NOPTS_VALUE && time > timeUs;
                shown = MakeFrame();
                av_frame_move_ref(shown.get(), frame.get());
                if (after) {
                    // The source starts after the time asked; its first frame is what shows.
                    return true;
                }
            }
            return false;
        };
        while (!ended) {
            if (!source->ReadPacket(packet.get())) {
                ended = true;
                // A null packet makes the decoder hand out the frames it still holds; the `take`
                // below collects them, and the last one is the result for a time past the end.
                avcodec_send_packet(decoder.get(), nullptr);
            } else if (packet->stream_index == stream) {
                avcodec_send_packet(decoder.get(), packet.get());
            }
            av_packet_unref(packet.get());
            if (take()) {
                break;
            }
        }
        return shown;
    }
};

FrameExtractor::FrameExtractor()
    : m_impl(std::make_unique<Impl>())
{
}

FrameExtractor::~FrameExtractor() = default;

ProcessingError FrameExtractor::Open(const ioPath& path)
{
    // Built aside and moved in at the end, so a failed `Open` leaves the source opened before in
    // place.
    auto impl = std::make_unique<Impl>();
    try {
        impl->source = std::make_unique<MediaSource>(path, impl->control);
        impl->stream = av_find_best_stream(impl->source->Context(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (impl->stream < 0) {
            return ProcessingError(NO_ELIGIBLE_STREAMS, path.ToUtf8() + " has no picture");
        }
        impl->decoder = impl->source->OpenDecoder(impl->stream);
        impl->orientation = Orientation::Of(*impl->source->Stream(impl->stream));
    } catch (const EngineFailure& failure) {
        return failure.Error();
    }
    m_impl = std::move(impl);
    return ProcessingError();
}

bool FrameExtractor::IsOpen() const
{
    return m_impl->decoder != nullptr;
}

int64_t FrameExtractor::DurationUs() const
{
    return m_impl->source ? m_impl->source->DurationUs() : 0;
}

QSize FrameExtractor::FrameSize() const
{
    return IsOpen() ? m_impl->DisplaySize() : QSize();
}

QImage FrameExtractor::FrameAt(int64_t timeUs, QSize bounds)
{
    if (!IsOpen()) {
        return QImage();
    }
    try {
        // Negative times mean the start. Decoding failures become a null image, so the caller does
        // not learn the reason.
        FramePtr frame = m_impl->Decode(std::max<int64_t>(0, timeUs));
        return frame ? m_impl->ToImage(*frame, bounds) : QImage();
    } catch (const EngineFailure&) {
        return QImage();
    }
}

QImage FrameExtractor::Thumbnail(QSize bounds)
{
    const int64_t duration = DurationUs();
    // A tenth of the duration, at most two seconds: 5 s gives 0.5 s, 60 s gives 2 s. An unknown
    // duration of 0 gives the first frame.
    return FrameAt(std::min<int64_t>(duration / 10, 2000000), bounds);
}

} // namespace Proc
} // namespace Zelmar
