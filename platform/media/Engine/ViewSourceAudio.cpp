/*
 * Turns decoded sound frames into the samples a preview reader gets. The base class locks, reads
 * ahead and asks the decoder for frames, and calls Convert for those that start before the
 * prepared end.
 */
#include "media/Engine/ViewSourceAudio.h"

#include "base/RefCount/RefCountImpl.h"

#include <algorithm>
#include <vector>

namespace Zelmar {
namespace Proc {

boost::intrusive_ptr<ViewSourceAudio> ViewSourceAudio::Create(
    ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds)
{
    return boost::intrusive_ptr<ViewSourceAudio>(new RefCountImpl<ViewSourceAudio>(std::move(plan), std::move(kinds)));
}

ViewSourceAudio::ViewSourceAudio(ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds)
    : ViewSourceBase(std::move(plan), false, std::move(kinds))
{
}

ViewSamplesPtr ViewSourceAudio::Convert(const AVFrame& frame, const boost::optional<avTime>& end, bool* last)
{
    // The decoder hands out packed float stereo, which is the samples' own layout.
    int count = frame.nb_samples;
    // At 48000 samples per second, a frame at 0 µs with 1024 samples and an end of 10000 µs keeps
    // 480. Setting last makes the base class return null from then on, until Prepare or Seek.
    if (end && frame.pts + av_rescale(count, 1000000, ViewSamples::SAMPLE_RATE) > *end) {
        count = int(std::min<int64_t>(count, av_rescale(*end - frame.pts, ViewSamples::SAMPLE_RATE, 1000000)));
        *last = true;
    }
    const float* data = reinterpret_cast<const float*>(frame.data[0]);
    std::vector<float> samples(data, data + size_t(std::max(0, count)) * ViewSamples::CHANNELS);
    return ViewSamples::Create(frame.pts, std::move(samples));
}

} // namespace Proc
} // namespace Zelmar
