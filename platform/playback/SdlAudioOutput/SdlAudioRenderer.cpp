/*
 * Plays float samples through SDL's queue or, where no device opens, keeps time as if they were
 * being heard. Write opens the device at the first samples and notes the view time at which the
 * sound written ends; the playing time is that end less what is still buffered. The buffered part
 * comes from SDL's queue or, without a device, from the time written less the time a steady clock
 * has run unpaused. Open must come before Write, which otherwise drops its samples. Where both
 * locks are needed, m_mutex is taken before SdlStateMutex.
 */
#include "playback/SdlAudioOutput/SdlAudioRenderer.h"

#include "base/DynLoad/DynamicLibrary.h"
#include "base/Exception/Exception.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace Zelmar {
namespace Player {

namespace {

// SDL and the sound and display libraries behind it are mapped when the player first opens its
// sound, not when the program starts.
constexpr const char* SdlLibrary = "libSDL2-2.0.so.0";

// decltype takes each signature from SDL's header without using the function, so nothing here has
// to be linked against SDL.
struct SdlAudio {
    decltype(&::SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&::SDL_GetError) getError = nullptr;
    decltype(&::SDL_GetCurrentAudioDriver) currentAudioDriver = nullptr;
    decltype(&::SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) closeAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&::SDL_QueueAudio) queueAudio = nullptr;
    decltype(&::SDL_GetQueuedAudioSize) queuedAudioSize = nullptr;
    decltype(&::SDL_ClearQueuedAudio) clearQueuedAudio = nullptr;
};

// The functions, or null when SDL is not there (the preview then plays silently).
const SdlAudio* Sdl()
{
    // A static is initialised once, even with two threads arriving together. A failed load is kept
    // as null, so it is not tried again.
    static const std::unique_ptr<const SdlAudio> loaded = []() -> std::unique_ptr<const SdlAudio> {
        try {
            // Kept for the process's lifetime: SDL's own threads run its code until the end.
            static const Core::DynamicLibrary library(SdlLibrary);
            auto sdl = std::make_unique<SdlAudio>();
            sdl->initSubSystem = library.GetFunction<std::remove_pointer_t<decltype(sdl->initSubSystem)>>("SDL_InitSubSystem");
            sdl->quitSubSystem = library.GetFunction<std::remove_pointer_t<decltype(sdl->quitSubSystem)>>("SDL_QuitSubSystem");
            sdl->getError = library.GetFunction<std::remove_pointer_t<decltype(sdl->getError)>>("SDL_GetError");
            sdl->currentAudioDriver
                = library.GetFunction<std::remove_pointer_t<decltype(sdl->currentAudioDriver)>>("SDL_GetCurrentAudioDriver");
            sdl->openAudioDevice
                = library.GetFunction<std::remove_pointer_t<decltype(sdl->openAudioDevice)>>("SDL_OpenAudioDevice");
            sdl->closeAudioDevice
                = library.GetFunction<std::remove_pointer_t<decltype(sdl->closeAudioDevice)>>("SDL_CloseAudioDevice");
            sdl->pauseAudioDevice
                = library.GetFunction<std::remove_pointer_t<decltype(sdl->pauseAudioDevice)>>("SDL_PauseAudioDevice");
            sdl->queueAudio = library.GetFunction<std::remove_pointer_t<decltype(sdl->queueAudio)>>("SDL_QueueAudio");
            sdl->queuedAudioSize
                = library.GetFunction<std::remove_pointer_t<decltype(sdl->queuedAudioSize)>>("SDL_GetQueuedAudioSize");
            sdl->clearQueuedAudio
                = library.GetFunction<std::remove_pointer_t<decltype(sdl->clearQueuedAudio)>>("SDL_ClearQueuedAudio");
            return sdl;
        } catch (const Zelmar::Exception& error) {
            LOG(WARNING) << "SDL is not there (" << error.what() << "); the preview plays silently";
            return nullptr;
        }
    }();
    return loaded.get();
}

// SDL's subsystem start and stop and its device opening and closing are not safe to run at once
// from two threads: one player's engine may open while another's is being closed.
std::mutex& SdlStateMutex()
{
    static std::mutex mutex;
    return mutex;
}

constexpr int BytesPerFrame = Proc::ViewSamples::CHANNELS * int(sizeof(float));

avTime FramesToTime(avTime frames)
{
    // Multiplied before dividing to keep the fraction of a second: at a rate of 48000, say, 1024
    // frames become about 21333 microseconds, where dividing first could round down to 0.
    return frames * AV_TIME_SECOND / Proc::ViewSamples::SAMPLE_RATE;
}

} // namespace

SdlAudioRenderer::SdlAudioRenderer(std::shared_ptr<const std::atomic<int>> volume)
    : m_volume(std::move(volume))
{
}

SdlAudioRenderer::~SdlAudioRenderer()
{
    const std::lock_guard<std::mutex> sdlLock(SdlStateMutex());
    // Sdl() needs no null check here: m_device and m_sdlStarted are set only after it has returned
    // the functions.
    if (m_device) {
        Sdl()->closeAudioDevice(m_device);
    }
    // True even when no device opened, so a successful start is matched by one stop. SDL counts
    // these, and another renderer's sound keeps running.
    if (m_sdlStarted) {
        Sdl()->quitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioRenderer::Open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The device itself waits for the first sound: a player that is made but never plays (every
    // start of the program makes one) maps no sound library and wakes no sound server.
    m_opened = true;
    return true;
}

void SdlAudioRenderer::OpenDevice()
{
    // One attempt in the renderer's life, whether it succeeds or not. The caller holds m_mutex.
    if (m_deviceTried) {
        return;
    }
    m_deviceTried = true;
    const SdlAudio* sdl = Sdl();
    if (!sdl) {
        return;
    }
    const std::lock_guard<std::mutex> sdlLock(SdlStateMutex());
    if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0) {
        LOG(WARNING) << "No sound output (" << sdl->getError() << "); the preview plays silently";
        return;
    }
    m_sdlStarted = true;
    const char* driver = sdl->currentAudioDriver();
    // The dummy driver would open a device nobody hears; leaving m_device at 0 makes IsAudible
    // false and lets the clock keep time.
    if (driver && std::strcmp(driver, "dummy") == 0) {
        LOG(INFO) << "Only SDL's dummy sound driver is there; the preview plays silently";
        return;
    }
    SDL_AudioSpec wanted {};
    wanted.freq = Proc::ViewSamples::SAMPLE_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Proc::ViewSamples::CHANNELS;
    wanted.samples = 1024;
    // No callback puts the device in queue mode, which SDL_QueueAudio requires.
    wanted.callback = nullptr;
    SDL_AudioSpec obtained {};
    // The final 0 allows no change of format: SDL converts for the hardware itself, so
    // BytesPerFrame holds for the queue.
    m_device = sdl->openAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!m_device) {
        LOG(WARNING) << "The sound device does not open (" << sdl->getError() << "); the preview plays silently";
        return;
    }
    // A device opens paused; the player may have asked to play before its first sound came.
    if (!m_paused) {
        sdl->pauseAudioDevice(m_device, 0);
    }
}

bool SdlAudioRenderer::IsAudible() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Also false before the first samples are written, since no device has been tried by then.
    return m_device != 0;
}

avTime SdlAudioRenderer::Consumed() const
{
    // m_consumed holds the finished runs, and the current one is added: 300000 stored and 200 ms
    // running give 500000. The sum can pass m_written once the sound runs dry, so callers cap it.
    avTime consumed = m_consumed;
    if (m_runningSince) {
        consumed += std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - *m_runningSince).count();
    }
    return consumed;
}

avTime SdlAudioRenderer::Buffered() const
{
    if (m_device) {
        // SDL counts only bytes not yet passed to the device, so sound in the device's own buffer
        // is taken as already heard.
        return FramesToTime(Sdl()->queuedAudioSize(m_device) / BytesPerFrame);
    }
    return std::max<avTime>(m_written - Consumed(), 0);
}

void SdlAudioRenderer::Write(const Proc::ViewSamples& samples)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_opened || samples.GetSampleCount() == 0) {
        return;
    }
    OpenDevice();
    // Replaced, not added to, so blocks must follow each other in view time. After a jump Flush
    // has to come first, or sound still queued would be timed by the new place.
    m_writtenEnd = samples.GetTime() + samples.GetDuration();
    if (!m_device) {
        // Sound that ran dry is silence heard, not sound to catch up on.
        const avTime consumed = std::min(Consumed(), m_written);
        // With 1000000 written and 1300000 run, this stores 1000000 and restarts the clock, so a
        // new block of 500000 is buffered whole; uncapped, only 200000 of it would remain.
        m_consumed = consumed;
        if (m_runningSince) {
            m_runningSince = Clock::now();
        }
        m_written += samples.GetDuration();
        return;
    }
    // Read once per block, so a change is heard only after the sound already queued. At 50 the
    // gain is 0.5 and a sample of 0.8 becomes 0.4.
    const float gain = std::clamp(m_volume ? m_volume->load() : 100, 0, 100) / 100.0f;
    const std::vector<float>& source = samples.GetSamples();
    if (gain >= 1.0f) {
        Sdl()->queueAudio(m_device, source.data(), Uint32(source.size() * sizeof(float)));
        return;
    }
    std::vector<float> scaled(source.size());
    std::transform(source.begin(), source.end(), scaled.begin(), [gain](float sample) { return sample * gain; });
    // SDL copies the data into its queue, so the local buffer may go when this returns.
    Sdl()->queueAudio(m_device, scaled.data(), Uint32(scaled.size() * sizeof(float)));
}

boost::optional<avTime> SdlAudioRenderer::GetPlayingTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writtenEnd) {
        return boost::none;
    }
    // Sound written up to 5000000 with 400000 still buffered is playing at 4600000.
    return *m_writtenEnd - Buffered();
}

avTime SdlAudioRenderer::GetBufferedDuration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Buffered();
}

void SdlAudioRenderer::SetPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A repeated unpause must not get through: it would reset m_runningSince and lose the time run
    // so far.
    if (paused == m_paused) {
        return;
    }
    m_paused = paused;
    if (m_device) {
        Sdl()->pauseAudioDevice(m_device, paused ? 1 : 0);
    } else if (paused) {
        // Stored before the reset, because Consumed reads m_runningSince.
        m_consumed = Consumed();
        m_runningSince.reset();
    } else {
        m_runningSince = Clock::now();
    }
}

void SdlAudioRenderer::Flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_device) {
        Sdl()->clearQueuedAudio(m_device);
    }
    m_writtenEnd.reset();
    m_written = 0;
    m_consumed = 0;
    // Flush keeps the pause state: a running clock starts again from zero, a stopped one stays
    // stopped.
    if (m_runningSince) {
        m_runningSince = Clock::now();
    }
}

} // namespace Player
} // namespace Zelmar
