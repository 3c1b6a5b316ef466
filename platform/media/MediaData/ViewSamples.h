#pragma once

#include "base/RefCount/IRefCountable.h"
#include "media/MediaData/avTime.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <vector>

namespace Zelmar {
namespace Proc {

// A run of processed sound of a preview source, always interleaved 32-bit float stereo at 48 kHz,
// so an audio device needs no conversion of its own. The time is that of the first sample on the
// view's timeline.
class ViewSamples : public virtual IRefCountable {
public:
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int CHANNELS = 2;

    static boost::intrusive_ptr<ViewSamples> Create(avTime time, std::vector<float> interleaved);

    avTime GetTime() const { return m_time; }
    // Samples per channel.
    int GetSampleCount() const { return int(m_samples.size() / CHANNELS); }
    avTime GetDuration() const { return avTime(GetSampleCount()) * 1000000 / SAMPLE_RATE; }
    const std::vector<float>& GetSamples() const { return m_samples; }

protected:
    ViewSamples(avTime time, std::vector<float> interleaved);

private:
    avTime m_time;
    std::vector<float> m_samples;
};

using ViewSamplesPtr = boost::intrusive_ptr<ViewSamples>;

} // namespace Proc
} // namespace Zelmar
