#include "media/Engine/ViewSourceVideo.h"

#include "base/RefCount/RefCountImpl.h"
#include "media/Engine/ViewStreamDecoder.h"

namespace Zelmar {
namespace Proc {

boost::intrusive_ptr<ViewSourceVideo> ViewSourceVideo::Create(
    ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds)
{
    return boost::intrusive_ptr<ViewSourceVideo>(new RefCountImpl<ViewSourceVideo>(std::move(plan), std::move(kinds)));
}

ViewSourceVideo::ViewSourceVideo(ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds)
    : m_decoder(std::make_unique<ViewStreamDecoder>(std::move(plan), true))
    , m_kinds(std::move(kinds))
{
}

ViewSourceVideo::~ViewSourceVideo() = default;

void ViewSourceVideo::Prepare(avTime position, const boost::optional<avTime>& end)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_end = end;
    m_next.reset();
    m_ended = false;
    m_decoder->Seek(position);
}

void ViewSourceVideo::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_next && !m_ended) {
        m_next = Take();
    }
}

void ViewSourceVideo::Seek(avTime position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_next.reset();
    m_ended = false;
    m_decoder->Seek(position);
}

avTime ViewSourceVideo::GetDuration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decoder->DurationUs();
}

bool ViewSourceVideo::IsEndOfStream() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_next && (m_ended || m_decoder->AtEnd() || (m_kinds && m_kinds->IsKindExcluded(GetStreamKind())));
}

ViewFramePtr ViewSourceVideo::ReadFrame()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_next) {
        ViewFramePtr frame = std::move(m_next);
        m_next.reset();
        return frame;
    }
    return Take();
}

ViewFramePtr ViewSourceVideo::Take()
{
    if (m_ended || (m_kinds && m_kinds->IsKindExcluded(GetStreamKind()))) {
        return nullptr;
    }
    FramePtr frame = m_decoder->Next();
    if (!frame || (m_end && frame->pts >= *m_end)) {
        m_ended = true;
        return nullptr;
    }
    return ViewFrame::Create(*frame, frame->pts, m_decoder->FrameDurationUs());
}

} // namespace Proc
} // namespace Zelmar
