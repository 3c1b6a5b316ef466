#pragma once

namespace Zelmar {
namespace Player {

// What the engine reports of itself. Every SetSources is answered by psStreamVideoHasBeenSet and
// psStreamAudioHasBeenSet, once each; Play by psPlaybackBeingStarted then psPlaybackStarted; Pause
// by psPlaybackBeingStopped then psPlaybackStopped; the end of the view (or a source that fails
// while playing) by psPlaybackStoppedOnEOS.
enum PlayerStatus {
    psPlaybackStopped = 0,
    psPlaybackBeingStopped = 1,
    psPlaybackStarted = 2,
    psPlaybackBeingStarted = 3,
    psStreamVideoHasBeenSet = 4,
    psStreamAudioHasBeenSet = 5,
    psPlaybackStoppedOnEOS = 6,
};

} // namespace Player
} // namespace Zelmar
