#pragma once

#include "media/MediaData/avTime.h"

namespace Zelmar {
namespace Player {

// Transport commands. They return at once: the engine carries them out on its own thread in the
// order given, except that a seek replaces the seeks and refreshes still waiting.
class IPlayerControl {
public:
    virtual ~IPlayerControl() = default;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    // One frame on or back from the picture shown; playback pauses first.
    virtual void StepForward() = 0;
    virtual void StepBackward() = 0;
    virtual void GoToStart() = 0;
    // Shows the last picture.
    virtual void GoToEnd() = 0;
    // Shows the picture at the current position again.
    virtual void Refresh() = 0;
    // Shows the picture at this very time, also while paused.
    virtual void Seek(Zelmar::avTime position) = 0;
};

} // namespace Player
} // namespace Zelmar
