/*
 * Joins a volume control and an SDL sink through one shared atomic number. The control stores a
 * percentage clamped to 0..100, and the renderer, which holds a read-only pointer to the same
 * number, reads it as it writes sound. Neither calls the other, so a volume change waits for no
 * lock of the renderer.
 */
#include "base/RefCount/RefCountImpl.h"
#include "playback/SdlAudioOutput/IAudioOutputDevice.h"
#include "playback/SdlAudioOutput/SdlAudioRenderer.h"

#include <algorithm>

namespace Zelmar {
namespace Player {

namespace {

class Volume : public IVolumeControl {
public:
    explicit Volume(std::shared_ptr<std::atomic<int>> value)
        : m_value(std::move(value))
    {
    }
    void SetVolume(int volume) override { m_value->store(std::clamp(volume, 0, 100)); }
    int GetVolume() const override { return m_value->load(); }

private:
    std::shared_ptr<std::atomic<int>> m_value;
};

class AudioOutputDevice : public IAudioOutputDevice {
public:
    AudioOutputDevice()
        : m_value(std::make_shared<std::atomic<int>>(100))
        , m_volume(m_value)
        , m_renderer(new RefCountImpl<SdlAudioRenderer>(std::shared_ptr<const std::atomic<int>>(m_value)))
    {
    }

    IVolumeControl& GetVolumeControl() override { return m_volume; }
    IAudioRendererPtr GetAudioRenderer() override { return m_renderer; }

private:
    // Stays the first member: members are initialised in declaration order, and both below copy
    // this pointer.
    std::shared_ptr<std::atomic<int>> m_value;
    Volume m_volume;
    IAudioRendererPtr m_renderer;
};

} // namespace

std::shared_ptr<IAudioOutputDevice> CreateAudioOutputDevice()
{
    return std::make_shared<AudioOutputDevice>();
}

} // namespace Player
} // namespace Zelmar
