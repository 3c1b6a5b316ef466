#pragma once

#include "playback/PlaybackEngine/IAudioRenderer.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace Zelmar {
namespace Player {

// Plays ViewSamples through an SDL2 queue. When SDL has no real output (it fails to open, or only
// its dummy driver, which plays nothing, is there) the renderer consumes the sound at the pace it
// would be heard instead, so the clock it gives stays true whatever that driver does.
class SdlAudioRenderer : public IAudioRenderer {
public:
    // volume: 0..100, read at every write.
    explicit SdlAudioRenderer(std::shared_ptr<const std::atomic<int>> volume);
    ~SdlAudioRenderer() override;

    bool Open() override;
    void Write(const Proc::ViewSamples& samples) override;
    boost::optional<avTime> GetPlayingTime() const override;
    avTime GetBufferedDuration() const override;
    void SetPaused(bool paused) override;
    void Flush() override;

    // Whether sound reaches a real device; false until the first sound was written.
    bool IsAudible() const;

private:
    using Clock = std::chrono::steady_clock;

    // Starts SDL's sound and opens the default device, once; with m_mutex held.
    void OpenDevice();

    avTime Buffered() const;
    avTime Consumed() const;

    std::shared_ptr<const std::atomic<int>> m_volume;
    mutable std::mutex m_mutex;
    bool m_opened = false;
    bool m_deviceTried = false;
    bool m_sdlStarted = false;
    SDL_AudioDeviceID m_device = 0;
    bool m_paused = true;
    boost::optional<avTime> m_writtenEnd;
    // Silent mode: what was written and what would have been heard of it.
    avTime m_written = 0;
    avTime m_consumed = 0;
    boost::optional<Clock::time_point> m_runningSince;
};

} // namespace Player
} // namespace Zelmar
