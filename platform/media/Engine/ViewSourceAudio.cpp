#include "media/Engine/ViewSourceAudio.h"

#include "base/RefCount/RefCountImpl.h"
#include "media/Engine/ViewStreamDecoder.h"

#include <algorithm>

namespace Zelmar {
namespace Proc {

boost::intrusive_ptr<ViewSourceAudio> ViewSourceAudio::Create(
    ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds)
{
    return boost::intrusive_ptr<ViewSourceAudio>(new RefCountImpl<ViewSourceAudio>(std::move(plan), std::move(kinds)));
}

ViewSourceAudio::ViewSourceAudio(ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds)
    : m_decoder(std::make_unique<ViewStreamDecoder>(std::move(plan), false))
    , m_kinds(std::move(kinds))
{
}

ViewSourceAudio::~ViewSourceAudio() = default;

void ViewSourceAudio::Prepare(avTime position, const boost::optional<avTime>& end)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_end = end;
    m_next.reset();
    m_ended = false;
    m_decoder->Seek(position);
}

void ViewSourceAudio::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_next && !m_ended) {
        m_next = Take();
    }
}

void ViewSourceAudio::Seek(avTime position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_next.reset();
    m_ended = false;
    m_decoder->Seek(position);
}

avTime ViewSourceAudio::GetDuration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decoder->DurationUs();
}

bool ViewSourceAudio::IsEndOfStream() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_next && (m_ended || m_decoder->AtEnd() || (m_kinds && m_kinds->IsKindExcluded(GetStreamKind())));
}

ViewSamplesPtr ViewSourceAudio::ReadSamples()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_next) {
        ViewSamplesPtr samples = std::move(m_next);
        m_next.reset();
        return samples;
    }
    return Take();
}

ViewSamplesPtr ViewSourceAudio::Take()
{
    if (m_ended || (m_kinds && m_kinds->IsKindExcluded(GetStreamKind()))) {
        return nullptr;
    }
    FramePtr frame = m_decoder->Next();
    if (!frame || (m_end && frame->pts >= *m_end)) {
        m_ended = true;
        return nullptr;
    }
    // The decoder hands out packed float stereo, which is the samples' own layout.
    int count = frame->nb_samples;
    if (m_end && frame->pts + av_rescale(count, 1000000, ViewSamples::SAMPLE_RATE) > *m_end) {
        count = int(std::min<int64_t>(count, av_rescale(*m_end - frame->pts, ViewSamples::SAMPLE_RATE, 1000000)));
        m_ended = true;
    }
    const float* data = reinterpret_cast<const float*>(frame->data[0]);
    std::vector<float> samples(data, data + size_t(std::max(0, count)) * ViewSamples::CHANNELS);
    return ViewSamples::Create(frame->pts, std::move(samples));
}

} // namespace Proc
} // namespace Zelmar
