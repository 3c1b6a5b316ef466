#pragma once

#include "media/MediaData/avTime.h"
#include "playback/PlaybackEngine/PlayerStatus.h"

namespace Zelmar {
namespace Player {

// Called on the engine's own thread, never on the thread that gave the command. An observer that
// touches widgets forwards to the GUI thread.
class IPlayerEventObserver {
public:
    virtual ~IPlayerEventObserver() = default;
    // Periodically while playing, and after every seek, step and pause.
    virtual void OnPlaybackPositionChanged(Zelmar::avTime position) = 0;
    virtual void OnPlayerStatusChanged(PlayerStatus status) = 0;
};

} // namespace Player
} // namespace Zelmar
