#pragma once

#include "Features/Cut/Adapters/IGUIControls.h"

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

enum class PlaybackControl : std::int32_t {
    PlayPause = 0,
    PrevFrame = 1,
    NextFrame = 2,
    GotoStart = 3,
    GotoEnd = 4,
};

using IPlaybackControlsObserver = IGUIControlsObserver<PlaybackControl>;

class IPlaybackControls : public IGUIControls<PlaybackControl> {
public:
    ~IPlaybackControls() override = default;
    // Switches the play/pause button between its Play and Pause looks.
    virtual void SetPlaying(bool playing) = 0;
};

} // namespace Zelmar::Ostrel::Adapters
