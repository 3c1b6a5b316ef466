#pragma once

#include "media/MediaData/ViewFrame.h"
#include "media/ProcessingApi/IViewSource.h"

namespace Zelmar {
namespace Proc {

// The picture of a view, one processed frame after the other.
class IVideoViewSource : public IViewSource {
public:
    // The next frame; null at the end of the stream.
    virtual ViewFramePtr ReadFrame() = 0;
};

using IVideoViewSourcePtr = boost::intrusive_ptr<IVideoViewSource>;

} // namespace Proc
} // namespace Zelmar
