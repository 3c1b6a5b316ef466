#pragma once

#include "playback/PlaybackEngine/IAudioRenderer.h"
#include "playback/SdlAudioOutput/IVolumeControl.h"

#include <memory>

namespace Zelmar {
namespace Player {

// The sound card as the player sees it: a volume and the sink the engine writes into.
class IAudioOutputDevice {
public:
    virtual ~IAudioOutputDevice() = default;
    virtual IVolumeControl& GetVolumeControl() = 0;
    virtual IAudioRendererPtr GetAudioRenderer() = 0;
};

// The default sound device through SDL2. Where there is none (no server, no card) the sink still
// keeps time at the speed of real sound, silently, so playback goes on as usual.
std::shared_ptr<IAudioOutputDevice> CreateAudioOutputDevice();

} // namespace Player
} // namespace Zelmar
