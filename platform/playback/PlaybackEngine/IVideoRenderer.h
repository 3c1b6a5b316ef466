#pragma once

#include "base/RefCount/IRefCountable.h"
#include "media/MediaData/ViewFrame.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

namespace Zelmar {
namespace Player {

// Where the engine shows pictures. Called on the engine's thread; a renderer keeps the frame
// reference and draws it on its own thread.
class IVideoRenderer : public virtual IRefCountable {
public:
    // The overlay that effect tools draw over the picture.
    static constexpr unsigned OVERLAY_LAYER = 17;

    // The picture to show now; an empty reference means there is none (new sources were set).
    virtual void RenderFrame(const Proc::ViewFramePtr& frame) = 0;
    // A picture drawn over the video on the given layer, stretched over the whole view; an empty
    // reference removes the layer.
    virtual void RenderLayer(const Proc::ViewFramePtr& frame, unsigned layer) = 0;
    // The stored size of the pictures to come and their pixels' width over their height.
    virtual void SetFrameFormat(int width, int height, double pixelAspect) = 0;
};

using IVideoRendererPtr = boost::intrusive_ptr<IVideoRenderer>;

} // namespace Player
} // namespace Zelmar
