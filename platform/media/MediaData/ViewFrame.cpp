/*
 * Holds an AVFrame reference together with a time and a duration in a reference-counted object,
 * and converts the picture to a QImage on request. Create makes the AVFrame that the object then
 * owns, and the destructor frees it. ToImage leaves that frame as it is and works in a temporary
 * buffer.
 */
#include "media/MediaData/ViewFrame.h"

#include "base/RefCount/RefCountImpl.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace Zelmar {
namespace Proc {

boost::intrusive_ptr<ViewFrame> ViewFrame::Create(const AVFrame& frame, avTime time, avTime duration)
{
    if (frame.width <= 0 || frame.height <= 0 || frame.format < 0) {
        return nullptr;
    }
    AVFrame* copy = av_frame_alloc();
    // av_frame_free accepts null, so one branch serves both a failed allocation and a failed
    // reference.
    if (!copy || av_frame_ref(copy, &frame) < 0) {
        av_frame_free(&copy);
        return nullptr;
    }
    return boost::intrusive_ptr<ViewFrame>(new RefCountImpl<ViewFrame>(copy, time, duration));
}

ViewFrame::ViewFrame(AVFrame* frame, avTime time, avTime duration)
    : m_frame(frame)
    , m_time(time)
    , m_duration(duration)
{
}

ViewFrame::~ViewFrame()
{
    av_frame_free(&m_frame);
}

// Scaled into an aligned buffer first: swscale writes whole vector blocks, past the end of the
// tightly packed rows a QImage may have.
QImage ViewFrame::ToImage() const
{
    const int width = m_frame->width;
    const int height = m_frame->height;
    SwsContext* scaler = sws_getContext(width, height, AVPixelFormat(m_frame->format), width, height, AV_PIX_FMT_RGBA,
        SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler) {
        return QImage();
    }
    uint8_t* data[4] = { nullptr };
    int linesize[4] = { 0 };
    if (av_image_alloc(data, linesize, width, height, AV_PIX_FMT_RGBA, 64) < 0) {
        sws_freeContext(scaler);
        return QImage();
    }
    sws_scale(scaler, m_frame->data, m_frame->linesize, 0, height, data, linesize);
    sws_freeContext(scaler);
    QImage image(width, height, QImage::Format_RGBA8888);
    if (!image.isNull()) {
        // Copied row by row because the strides differ: at width 10 a row holds 40 bytes of
        // pixels, but linesize[0] is 64.
        for (int y = 0; y < height; ++y) {
            std::memcpy(image.scanLine(y), data[0] + ptrdiff_t(y) * linesize[0], size_t(width) * 4);
        }
    }
    av_freep(&data[0]);
    return image;
}

} // namespace Proc
} // namespace Zelmar
