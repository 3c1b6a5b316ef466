#pragma once

#include "base/RefCount/IRefCountable.h"
#include "media/MediaData/avTime.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <QImage>

extern "C" {
#include <libavutil/frame.h>
}

namespace Zelmar {
namespace Proc {

// One processed picture of a preview source, as libavfilter made it. It holds its own reference to
// the frame's buffers, so a renderer may keep it as long as it likes. The time is that of the
// view's timeline: the output's in the output view, the source's in the source view.
class ViewFrame : public virtual IRefCountable {
public:
    // Takes a new reference to the frame's buffers; null when the frame holds no picture.
    static boost::intrusive_ptr<ViewFrame> Create(const AVFrame& frame, avTime time, avTime duration);

    const AVFrame* GetAVFrame() const { return m_frame; }
    avTime GetTime() const { return m_time; }
    // How long the picture shows; 0 for a single picture.
    avTime GetDuration() const { return m_duration; }
    int GetWidth() const { return m_frame->width; }
    int GetHeight() const { return m_frame->height; }

    // The picture as RGBA at its stored size; null when it cannot be converted.
    QImage ToImage() const;

protected:
    ViewFrame(AVFrame* frame, avTime time, avTime duration);
    ~ViewFrame() override;

private:
    AVFrame* m_frame;
    avTime m_time;
    avTime m_duration;
};

using ViewFramePtr = boost::intrusive_ptr<ViewFrame>;

} // namespace Proc
} // namespace Zelmar
