#pragma once

namespace Zelmar::Ostrel::Entities {

// What the player proxy needs of the player's control panel; the panel implements it, so the
// proxy can be made before the panel is complete.
class IPlaybackPanel {
public:
    virtual bool IsPlaying() const = 0;
    // Clicks play/pause only while playing: a click while paused would start playback.
    virtual void PauseIfPlaying() = 0;
    virtual ~IPlaybackPanel() = default;
};

} // namespace Zelmar::Ostrel::Entities
