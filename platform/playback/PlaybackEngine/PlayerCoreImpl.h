#pragma once

#include "base/Core/EventHandlerList.h"
#include "playback/PlaybackEngine/IAwakeKeeper.h"
#include "playback/PlaybackEngine/IPlayerCore.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Zelmar {
namespace Player {

// The preview's playback engine. One thread of its own pulls the sources, writes the sound ahead
// into the audio renderer and shows each picture when the sound heard reaches its time; a picture
// that comes too late is dropped rather than slowing the sound. Without an audio renderer that
// plays (or without sound in the view) a steady clock keeps time instead.
//
// Commands are queued and return at once. Notifications come from the engine's thread. Create it
// most-derived: new RefCountImpl<PlayerCoreImpl>(); it is ready for commands at once, and its
// destruction stops playback and joins the thread.
class PlayerCoreImpl : public IPlayerCore {
public:
    PlayerCoreImpl();
    ~PlayerCoreImpl() override;
    PlayerCoreImpl(const PlayerCoreImpl&) = delete;
    PlayerCoreImpl& operator=(const PlayerCoreImpl&) = delete;

    Core::EventPublisher<IPlayerEventObserver>& GetEventSender() override { return m_observers; }

    void SetVideoRenderer(const IVideoRendererPtr& renderer) override;
    void SetAudioRenderer(const IAudioRendererPtr& renderer) override;
    void SetSources(const Proc::IVideoViewSourcePtr& video, const Proc::IAudioViewSourcePtr& audio) override;
    void SetSubsidiarySource(const Proc::IVideoViewSourcePtr& video) override;

    void Play() override;
    void Pause() override;
    void StepForward() override;
    void StepBackward() override;
    void GoToStart() override;
    void GoToEnd() override;
    void Refresh() override;
    void Seek(avTime position) override;

    // Replaces the screen saver hold (tests watch it); call before the first Play.
    void SetAwakeKeeper(std::shared_ptr<IAwakeKeeper> keeper);
    // Pictures dropped because they came too late, since construction.
    long GetDroppedFrameCount() const;
    // Waits, at most the timeout, until every command given so far has been carried out; true
    // when they have. For tests and benchmarks: the player itself never waits on the engine.
    bool WaitForIdle(std::chrono::milliseconds timeout);

private:
    enum class Kind {
        VideoRenderer,
        AudioRenderer,
        Sources,
        Play,
        Pause,
        StepForward,
        StepBackward,
        GoToStart,
        GoToEnd,
        Refresh,
        Seek,
    };
    struct Command {
        explicit Command(Kind what)
            : kind(what)
        {
        }
        Kind kind;
        avTime position = 0;
        Proc::IVideoViewSourcePtr video;
        Proc::IAudioViewSourcePtr audio;
        IVideoRendererPtr videoRenderer;
        IAudioRendererPtr audioRenderer;
    };
    using Clock = std::chrono::steady_clock;

    void Post(Command command);
    void Run();
    void Execute(const Command& command);
    // One round of playing; returns how long the thread may sleep before the next.
    Clock::duration PlayStep();
    void Fail(const char* what);

    void ApplySources(const Command& command);
    void StartPlaying();
    void StopPlaying(PlayerStatus last);
    // Shows the picture at the position; frameTime: report the time of the picture found rather
    // than the position asked for.
    void SeekTo(avTime position, bool frameTime);
    void Step(bool forward);
    void Show(const Proc::ViewFramePtr& frame);
    void ResetAudio(avTime position);
    void FillAudio();
    bool AudioPlays() const;
    avTime Now();
    void RestartClock(avTime position);
    void NotifyPosition(avTime position);
    void NotifyStatus(PlayerStatus status);
    avTime Duration() const;

    Core::EventHandlerList<IPlayerEventObserver> m_observers;

    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::condition_variable m_idle;
    std::deque<Command> m_queue;
    bool m_executing = false;
    bool m_quit = false;
    std::shared_ptr<IAwakeKeeper> m_awake;
    mutable std::mutex m_statsMutex;
    long m_dropped = 0;

    // Everything below belongs to the engine's thread.
    IVideoRendererPtr m_videoRenderer;
    IAudioRendererPtr m_audioRenderer;
    bool m_audioOpen = false;
    Proc::IVideoViewSourcePtr m_video;
    Proc::IAudioViewSourcePtr m_audio;
    // A source that threw is not read again until new sources or a seek.
    bool m_failed = false;
    bool m_playing = false;
    // Between "being started" and "started".
    bool m_starting = false;
    avTime m_position = 0;
    Proc::ViewFramePtr m_shown;
    Proc::ViewFramePtr m_next;
    bool m_videoEnded = false;
    bool m_audioEnded = false;
    int m_formatWidth = 0, m_formatHeight = 0;
    double m_formatAspect = 0;
    int m_droppedInRow = 0;
    // The steady clock: view time m_clockBase at m_clockStart.
    avTime m_clockBase = 0;
    Clock::time_point m_clockStart;
    Clock::time_point m_lastPositionNotice;

    std::thread m_thread;
};

} // namespace Player
} // namespace Zelmar
