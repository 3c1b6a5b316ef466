/*
 * Wraps decoded pictures for a preview reader, while the base class handles locking, read-ahead
 * and the prepared end.
 */
#include "media/Engine/ViewSourceVideo.h"

#include "base/RefCount/RefCountImpl.h"

namespace Zelmar {
namespace Proc {

boost::intrusive_ptr<ViewSourceVideo> ViewSourceVideo::Create(
    ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds)
{
    return boost::intrusive_ptr<ViewSourceVideo>(new RefCountImpl<ViewSourceVideo>(std::move(plan), std::move(kinds)));
}

ViewSourceVideo::ViewSourceVideo(ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds)
    : ViewSourceBase(std::move(plan), true, std::move(kinds))
{
}

ViewFramePtr ViewSourceVideo::Convert(const AVFrame& frame, const boost::optional<avTime>&, bool*)
{
    // A picture that starts before the prepared end is handed over whole, so the end and last go
    // unused. The duration is 0 for a single picture.
    return ViewFrame::Create(frame, frame.pts, Decoder().FrameDurationUs());
}

} // namespace Proc
} // namespace Zelmar
