#pragma once

#include "base/RefCount/IRefCountable.h"
#include "media/MediaData/ViewSamples.h"
#include "media/MediaData/avTime.h"

#include <boost/optional.hpp>
#include <boost/smart_ptr/intrusive_ptr.hpp>

namespace Zelmar {
namespace Player {

// Where the engine sends sound, in ViewSamples' format. The sound that is heard is the clock the
// picture follows. Called on the engine's thread only.
class IAudioRenderer : public virtual IRefCountable {
public:
    // False when no sound can be played at all; the engine then keeps time by itself.
    virtual bool Open() = 0;
    virtual void Write(const Proc::ViewSamples& samples) = 0;
    // The view time of the sample being heard now; empty when nothing was written since the last
    // flush.
    virtual boost::optional<avTime> GetPlayingTime() const = 0;
    // How much of what was written is still to be heard.
    virtual avTime GetBufferedDuration() const = 0;
    virtual void SetPaused(bool paused) = 0;
    // Forgets everything not yet heard (a seek, a pause).
    virtual void Flush() = 0;
};

using IAudioRendererPtr = boost::intrusive_ptr<IAudioRenderer>;

} // namespace Player
} // namespace Zelmar
