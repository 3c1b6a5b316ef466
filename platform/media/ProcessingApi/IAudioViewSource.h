#pragma once

#include "media/MediaData/ViewSamples.h"
#include "media/ProcessingApi/IViewSource.h"

namespace Zelmar {
namespace Proc {

// One sound track of a view, in runs of ViewSamples' fixed format.
class IAudioViewSource : public IViewSource {
public:
    // The next run of samples; null at the end of the stream.
    virtual ViewSamplesPtr ReadSamples() = 0;
};

using IAudioViewSourcePtr = boost::intrusive_ptr<IAudioViewSource>;

} // namespace Proc
} // namespace Zelmar
