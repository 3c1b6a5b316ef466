/*
 * Plays a video and an audio source on one thread of its own. Public commands are queued by Post;
 * Run takes them one at a time through Execute and, while playing, calls PlayStep between them,
 * which tops up the sound, shows or drops the due picture and returns how long to sleep. Now
 * supplies the time for this, from the sound being heard or else from a steady clock. Playback
 * state belongs to that thread and has no lock; the queue, the awake keeper and the drop counter
 * are shared and are guarded.
 */
#include "playback/PlaybackEngine/PlayerCoreImpl.h"

#include "playback/PlaybackEngine/ScreenSaverAwakeKeeper.h"

#include <boost/exception/diagnostic_information.hpp>

#include <glog/logging.h>

#include <algorithm>
#include <utility>

namespace Zelmar {
namespace Player {

namespace {

using namespace std::chrono_literals;

// How much sound is written ahead of what is heard: enough to ride out the decoding of a large
// picture, little enough that a seek or a volume change is heard soon.
constexpr avTime AudioAhead = 250000;
// Sets the pace of the position reports during playback, about 40 a second.
constexpr std::chrono::milliseconds PositionInterval { 25 };
// The longest sleep while playing; also how soon a late picture is noticed.
constexpr std::chrono::milliseconds LongestWait { 10 };
// However late the pictures come, one in this many is shown, so the window never stands still.
constexpr int MostDroppedInRow = 8;

avTime Micro(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
}

} // namespace

// The thread enters Run at once, so whatever Run reads has to be initialised before m_thread.
PlayerCoreImpl::PlayerCoreImpl()
    : m_awake(std::make_shared<ScreenSaverAwakeKeeper>())
    , m_clockStart(Clock::now())
    , m_thread([this] { Run(); })
{
}

// Commands still queued are dropped, as Run looks at m_quit first. The audio renderer is touched
// only after the join, when the engine's thread can no longer use it.
PlayerCoreImpl::~PlayerCoreImpl()
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_quit = true;
    }
    m_queueChanged.notify_all();
    m_thread.join();
    if (m_audioRenderer && m_audioOpen) {
        m_audioRenderer->SetPaused(true);
        m_audioRenderer->Flush();
    }
    if (m_awake) {
        m_awake->Release();
    }
}

void PlayerCoreImpl::SetVideoRenderer(const IVideoRendererPtr& renderer)
{
    Command command(Kind::VideoRenderer);
    command.videoRenderer = renderer;
    Post(std::move(command));
}

void PlayerCoreImpl::SetAudioRenderer(const IAudioRendererPtr& renderer)
{
    Command command(Kind::AudioRenderer);
    command.audioRenderer = renderer;
    Post(std::move(command));
}

void PlayerCoreImpl::SetSources(const Proc::IVideoViewSourcePtr& video, const Proc::IAudioViewSourcePtr& audio)
{
    Command command(Kind::Sources);
    command.video = video;
    command.audio = audio;
    Post(std::move(command));
}

void PlayerCoreImpl::SetSubsidiarySource(const Proc::IVideoViewSourcePtr& video)
{
    if (video) {
        LOG(WARNING) << "A second picture beside the preview is not offered; it is ignored";
    }
}

void PlayerCoreImpl::Play()
{
    Post(Command(Kind::Play));
}
void PlayerCoreImpl::Pause()
{
    Post(Command(Kind::Pause));
}
void PlayerCoreImpl::StepForward()
{
    Post(Command(Kind::StepForward));
}
void PlayerCoreImpl::StepBackward()
{
    Post(Command(Kind::StepBackward));
}
void PlayerCoreImpl::GoToStart()
{
    Post(Command(Kind::GoToStart));
}
void PlayerCoreImpl::GoToEnd()
{
    Post(Command(Kind::GoToEnd));
}
void PlayerCoreImpl::Refresh()
{
    Post(Command(Kind::Refresh));
}

void PlayerCoreImpl::Seek(avTime position)
{
    Command command(Kind::Seek);
    command.position = position;
    Post(std::move(command));
}

void PlayerCoreImpl::SetAwakeKeeper(std::shared_ptr<IAwakeKeeper> keeper)
{
    std::shared_ptr<IAwakeKeeper> old;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Swapped under the lock because StartPlaying and StopPlaying copy the pointer on the
        // engine's thread; the old keeper is released outside it.
        old = std::exchange(m_awake, std::move(keeper));
    }
    if (old) {
        old->Release();
    }
}

long PlayerCoreImpl::GetDroppedFrameCount() const
{
    std::lock_guard<std::mutex> lock(m_statsMutex);
    return m_dropped;
}

// Idle means no command waiting or being carried out; playback may still be running. False means
// the time ran out, which is also what an observer gets if it waits here during a command.
bool PlayerCoreImpl::WaitForIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_queueMutex);
    return m_idle.wait_for(lock, timeout, [this] { return m_queue.empty() && !m_executing; });
}

void PlayerCoreImpl::Post(Command command)
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Other commands keep their places: with Seek, Play and Refresh waiting, a new Seek leaves
        // Play and then the new Seek.
        if (command.kind == Kind::Seek) {
            // Dragging the timeline sends a seek per mouse move: only the last one is decoded.
            m_queue.erase(
                std::remove_if(m_queue.begin(), m_queue.end(),
                    [](const Command& queued) { return queued.kind == Kind::Seek || queued.kind == Kind::Refresh; }),
                m_queue.end());
        }
        m_queue.push_back(std::move(command));
    }
    m_queueChanged.notify_all();
}

void PlayerCoreImpl::Run()
{
    Clock::duration wait = Clock::duration::zero();
    for (;;) {
        boost::optional<Command> command;
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            if (m_queue.empty() && !m_quit) {
                if (m_playing) {
                    // Any command ends the sleep early. Waking without one is harmless, since
                    // PlayStep works out anew what is due.
                    m_queueChanged.wait_for(lock, wait);
                } else {
                    m_queueChanged.wait(lock);
                }
            }
            if (m_quit) {
                break;
            }
            if (!m_queue.empty()) {
                command = std::move(m_queue.front());
                m_queue.pop_front();
                // Set under the same lock as the removal, so WaitForIdle cannot see an empty queue
                // while the command is still to be executed.
                m_executing = true;
            }
        }
        try {
            if (command) {
                Execute(*command);
                // A command may have started playback or moved it, so the next step must not sleep
                // first.
                wait = Clock::duration::zero();
            } else if (m_playing) {
                wait = PlayStep();
            }
        } catch (...) {
            // A file gone or a damaged packet: whatever it was, the engine goes on serving commands.
            Fail(boost::current_exception_diagnostic_information().c_str());
        }
        // Reached after a failure too, since the exception is caught above; otherwise WaitForIdle
        // would never succeed again.
        if (command) {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_executing = false;
            if (m_queue.empty()) {
                m_idle.notify_all();
            }
        }
    }
    // The sources are released here, on the thread that used them.
    m_next.reset();
    m_shown.reset();
    m_video.reset();
    m_audio.reset();
}

// Called from Run's catch block. m_failed makes the next Play start from the beginning, until a
// seek, a step or new sources clear it. Listeners hear a failure as an end of stream, and only if
// playback was running or starting.
void PlayerCoreImpl::Fail(const char* what)
{
    LOG(ERROR) << "Preview playback failed: " << what;
    m_failed = true;
    m_next.reset();
    // A start that failed halfway is ended as well: whoever heard "being started" hears the end.
    const bool ending = m_playing || m_starting;
    m_starting = false;
    if (!ending) {
        return;
    }
    try {
        m_playing = true;
        StopPlaying(psPlaybackStoppedOnEOS);
    } catch (...) {
        // StopPlaying asks for the time before it clears the flag. If that throws, the flag has to
        // be cleared here, or Run would go on calling PlayStep.
        m_playing = false;
        LOG(ERROR) << "Ending the failed playback failed too: " << boost::current_exception_diagnostic_information();
    }
}

void PlayerCoreImpl::Execute(const Command& command)
{
    switch (command.kind) {
    case Kind::VideoRenderer:
        m_videoRenderer = command.videoRenderer;
        // No picture has this size, so the next Show sends the format to the new renderer before
        // the frame.
        m_formatWidth = m_formatHeight = 0;
        if (m_videoRenderer && m_shown) {
            Show(m_shown);
        }
        break;
    case Kind::AudioRenderer:
        if (m_audioRenderer && m_audioOpen) {
            m_audioRenderer->SetPaused(true);
            m_audioRenderer->Flush();
        }
        m_audioRenderer = command.audioRenderer;
        // The device is opened only here; later code goes by m_audioOpen.
        m_audioOpen = m_audioRenderer && m_audioRenderer->Open();
        if (m_audioRenderer && !m_audioOpen) {
            LOG(WARNING) << "No sound device plays; the preview keeps time without sound";
        }
        if (m_playing) {
            // Sound read ahead for the old renderer was not all heard, so the source goes back to
            // the present time.
            ResetAudio(Now());
        }
        break;
    case Kind::Sources:
        ApplySources(command);
        break;
    case Kind::Play:
        StartPlaying();
        break;
    case Kind::Pause:
        // Pausing what does not play changes nothing and sends no status.
        if (m_playing) {
            StopPlaying(psPlaybackStopped);
        }
        break;
    case Kind::StepForward:
    case Kind::StepBackward:
        if (m_playing) {
            StopPlaying(psPlaybackStopped);
        }
        Step(command.kind == Kind::StepForward);
        break;
    case Kind::GoToStart:
        SeekTo(0, false);
        break;
    case Kind::GoToEnd:
        // The end itself has no picture, so the seek aims one microsecond before it. With a
        // duration of 10000000 and a last picture starting at 9960000, it seeks 9999999 and the
        // position becomes 9960000.
        SeekTo(std::max<avTime>(Duration() - 1, 0), true);
        break;
    case Kind::Refresh:
        // The kept picture is sent again without decoding; only when there is none is the source
        // read.
        if (m_shown) {
            Show(m_shown);
            NotifyPosition(m_position);
        } else {
            SeekTo(m_position, false);
        }
        break;
    case Kind::Seek:
        SeekTo(command.position, false);
        break;
    }
}

void PlayerCoreImpl::ApplySources(const Command& command)
{
    if (m_playing) {
        // Stopping works out the final position from the old sources and picture, so it comes
        // before they are replaced.
        StopPlaying(psPlaybackStopped);
    }
    m_next.reset();
    m_shown.reset();
    m_video = command.video;
    m_audio = command.audio;
    m_failed = false;
    m_position = 0;
    // A missing source counts as ended from the start, so playback never waits for it.
    m_videoEnded = !m_video;
    m_audioEnded = !m_audio;
    m_formatWidth = m_formatHeight = 0;
    if (m_videoRenderer) {
        // An empty frame takes the old sources' picture off the window.
        m_videoRenderer->RenderFrame(nullptr);
    }
    if (m_audioRenderer && m_audioOpen) {
        m_audioRenderer->Flush();
    }
    NotifyStatus(psStreamVideoHasBeenSet);
    NotifyStatus(psStreamAudioHasBeenSet);
}

// The longer of the two parts, 0 without sources or when neither knows its length.
avTime PlayerCoreImpl::Duration() const
{
    avTime duration = 0;
    if (m_video) {
        duration = std::max(duration, m_video->GetDuration());
    }
    if (m_audio) {
        duration = std::max(duration, m_audio->GetDuration());
    }
    return duration;
}

// Finds out whether anything is left to play, rewinds if not, then lines up sound, clock and flags
// before announcing the start. Without sources, or when already playing, nothing happens.
void PlayerCoreImpl::StartPlaying()
{
    if (m_playing || (!m_video && !m_audio)) {
        return;
    }
    NotifyStatus(psPlaybackBeingStarted);
    // Until it is cleared, Fail treats an exception as a start broken off and reports the end.
    m_starting = true;
    bool atEnd = m_failed;
    if (!atEnd && m_video) {
        // The picture on screen is the last one when nothing follows it.
        if (!m_next && !m_videoEnded) {
            // The only way to know whether a picture follows is to read it. It stays in m_next,
            // where PlayStep finds it, so it is not lost.
            m_next = m_video->ReadFrame();
        }
        atEnd = !m_next;
    } else if (!atEnd) {
        atEnd = Duration() > 0 && m_position >= Duration();
    }
    if (atEnd) {
        // Play at the end starts over, as in every player.
        SeekTo(0, false);
    }
    // Needed even after the rewind above: SeekTo leaves the audio source alone while m_playing is
    // false.
    ResetAudio(m_position);
    RestartClock(m_position);
    m_droppedInRow = 0;
    m_playing = true;
    std::shared_ptr<IAwakeKeeper> awake;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        awake = m_awake;
    }
    if (awake) {
        awake->Hold();
    }
    m_lastPositionNotice = Clock::now();
    m_starting = false;
    NotifyStatus(psPlaybackStarted);
    // A source that fails from here on is reported after the start, as an end.
    if (m_audioOpen && m_audio) {
        // Sound is buffered before the device runs, so it does not start dry. Decoding it took
        // time, so the clock starts again afterwards; otherwise the first pictures would already
        // count as late.
        FillAudio();
        m_audioRenderer->SetPaused(false);
        RestartClock(m_position);
    }
}

// An end of stream skips the "being stopped" notice. A picture already read ahead stays in m_next
// for the next Play or step.
void PlayerCoreImpl::StopPlaying(PlayerStatus last)
{
    // Must be read before m_playing is cleared, because Now then returns the old m_position.
    const avTime now = Now();
    m_playing = false;
    if (last == psPlaybackStopped) {
        NotifyStatus(psPlaybackBeingStopped);
    }
    if (m_audioOpen) {
        m_audioRenderer->SetPaused(true);
        m_audioRenderer->Flush();
    }
    std::shared_ptr<IAwakeKeeper> awake;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        awake = m_awake;
    }
    if (awake) {
        awake->Release();
    }
    // Playing on starts from the picture on screen, so the sound starts with it too.
    if (last == psPlaybackStoppedOnEOS) {
        // At the end the position runs to the full length: last picture at 9960000, now 10003000,
        // duration 10000000 gives 10000000. A pause with that picture on screen would give
        // 9960000.
        m_position = std::max(m_shown ? m_shown->GetTime() : now, std::min(now, Duration()));
    } else {
        m_position = m_shown ? m_shown->GetTime() : now;
    }
    NotifyPosition(m_position);
    NotifyStatus(last);
}

// Clamps the position, decodes the picture there and shows it, playing or not. With frameTime the
// position becomes the picture's own start, otherwise it stays as asked. If no picture can be
// read, the old one stays on screen.
void PlayerCoreImpl::SeekTo(avTime position, bool frameTime)
{
    const avTime duration = Duration();
    position = std::max<avTime>(position, 0);
    // An unknown length of 0 sets no upper limit.
    if (duration > 0) {
        position = std::min(position, duration);
    }
    m_failed = false;
    // The picture read ahead belongs to the old place.
    m_next.reset();
    if (m_playing && m_audioOpen) {
        // The old sound stops as the seek begins, not once the new picture is decoded.
        m_audioRenderer->Flush();
    }
    if (m_video) {
        m_video->Seek(position);
        Proc::ViewFramePtr frame = m_video->ReadFrame();
        // A seek to 12 s in a 10 s video is clamped to 10000000, reads nothing and tries again at
        // 9999999. With an unknown length the second try goes to 0.
        if (!frame && position > 0) {
            // At or past the end the last picture stays on screen.
            m_video->Seek(std::max<avTime>(std::min(position, duration) - 1, 0));
            frame = m_video->ReadFrame();
            m_videoEnded = true;
        } else {
            m_videoEnded = !frame;
        }
        if (frame) {
            Show(frame);
            if (frameTime) {
                position = frame->GetTime();
            }
        }
    }
    m_position = position;
    if (m_playing) {
        // Playback goes on from here, so sound and clock move too. While paused this is left to
        // StartPlaying.
        ResetAudio(position);
        RestartClock(position);
        m_droppedInRow = 0;
    } else {
        m_audioEnded = !m_audio;
    }
    NotifyPosition(position);
}

// Moves by one picture and takes that picture's time as the position. Without video, or with no
// picture in that direction, the picture and position stay and nothing is reported.
void PlayerCoreImpl::Step(bool forward)
{
    if (!m_video) {
        return;
    }
    m_failed = false;
    Proc::ViewFramePtr frame;
    if (forward) {
        // Playback or a start may have read the following picture already; reading again would
        // skip it.
        frame = m_next ? m_next : m_video->ReadFrame();
        m_next.reset();
        if (!frame) {
            m_videoEnded = true;
            return;
        }
    } else {
        const avTime shown = m_shown ? m_shown->GetTime() : m_position;
        if (shown <= 0) {
            return;
        }
        // Just before the picture on screen shows the one before it.
        m_next.reset();
        // With pictures 40000 apart and 80000 on screen, this seeks 79999 and reads the picture at
        // 40000.
        m_video->Seek(shown - 1);
        frame = m_video->ReadFrame();
        if (!frame) {
            return;
        }
        m_videoEnded = false;
    }
    Show(frame);
    m_position = frame->GetTime();
    NotifyPosition(m_position);
}

// Needs a frame that is not empty. It is remembered even without a renderer, because positions,
// steps and a later renderer start from it.
void PlayerCoreImpl::Show(const Proc::ViewFramePtr& frame)
{
    m_shown = frame;
    if (!m_videoRenderer) {
        return;
    }
    const AVRational aspect = frame->GetAVFrame()->sample_aspect_ratio;
    // An unset ratio such as 0/1 counts as square pixels; 16/15 gives about 1.067.
    const double pixelAspect = aspect.num > 0 && aspect.den > 0 ? double(aspect.num) / aspect.den : 1.0;
    if (frame->GetWidth() != m_formatWidth || frame->GetHeight() != m_formatHeight || pixelAspect != m_formatAspect) {
        m_formatWidth = frame->GetWidth();
        m_formatHeight = frame->GetHeight();
        m_formatAspect = pixelAspect;
        // Sent before the frame and only when something differs, so the renderer has the right
        // shape when it draws.
        m_videoRenderer->SetFrameFormat(m_formatWidth, m_formatHeight, pixelAspect);
    }
    m_videoRenderer->RenderFrame(frame);
}

bool PlayerCoreImpl::AudioPlays() const
{
    return m_audio && m_audioOpen;
}

// Moves the source even when no device is open, and drops sound that was written but not yet
// heard.
void PlayerCoreImpl::ResetAudio(avTime position)
{
    if (!m_audio) {
        return;
    }
    m_audio->Seek(position);
    m_audioEnded = false;
    if (m_audioOpen) {
        m_audioRenderer->Flush();
    }
}

// Writes until the buffer holds AudioAhead. With 180000 buffered and blocks of 20000 it writes
// four and stops at 260000, so it overshoots by less than one block. After the source's end it
// does nothing until ResetAudio.
void PlayerCoreImpl::FillAudio()
{
    if (!AudioPlays() || m_audioEnded) {
        return;
    }
    while (m_audioRenderer->GetBufferedDuration() < AudioAhead) {
        const Proc::ViewSamplesPtr samples = m_audio->ReadSamples();
        if (!samples) {
            m_audioEnded = true;
            return;
        }
        m_audioRenderer->Write(*samples);
    }
}

void PlayerCoreImpl::RestartClock(avTime position)
{
    m_clockBase = position;
    m_clockStart = Clock::now();
}

// Gives the view time in microseconds, or m_position while nothing plays. It also moves the steady
// clock's base, so calling it is part of keeping time.
avTime PlayerCoreImpl::Now()
{
    const Clock::time_point now = Clock::now();
    if (m_playing && AudioPlays()) {
        const boost::optional<avTime> heard = m_audioRenderer->GetPlayingTime();
        // While sound is being heard it is the clock; after its end the steady clock goes on from it.
        if (heard && (!m_audioEnded || m_audioRenderer->GetBufferedDuration() > 0)) {
            // Setting the base at each reading makes the change to the steady clock seamless: last
            // heard 2000000, asked again 40 ms after the sound ended, gives 2040000.
            m_clockBase = *heard;
            m_clockStart = now;
            return *heard;
        }
    }
    if (!m_playing) {
        return m_position;
    }
    return m_clockBase + Micro(now - m_clockStart);
}

// One round of playback: sound first, then at most one picture shown, then the test for the end
// and the position report. Returns how long Run may sleep; zero asks for another round at once.
PlayerCoreImpl::Clock::duration PlayerCoreImpl::PlayStep()
{
    if (m_failed) {
        StopPlaying(psPlaybackStoppedOnEOS);
        return LongestWait;
    }
    FillAudio();
    Clock::duration wait = LongestWait;
    avTime now = Now();
    if (m_video && !m_videoEnded) {
        for (;;) {
            if (!m_next) {
                m_next = m_video->ReadFrame();
                if (!m_next) {
                    m_videoEnded = true;
                    break;
                }
                // Decoding took time, so lateness is judged against a fresh reading.
                now = Now();
            }
            // Not due yet, so it stays in m_next. If it is due in 6 ms the sleep is 6 ms; if in 40
            // ms, LongestWait caps it at 10.
            if (m_next->GetTime() > now) {
                wait = std::min<Clock::duration>(wait, std::chrono::microseconds(m_next->GetTime() - now));
                break;
            }
            // A picture from 1000000 lasting 40000 is dropped at 1050000 but still shown late at
            // 1030000. An unknown duration counts as one microsecond.
            const avTime end = m_next->GetTime() + std::max<avTime>(m_next->GetDuration(), 1);
            // After eight drops in a row the next picture is shown however late it is.
            if (end <= now && m_droppedInRow < MostDroppedInRow) {
                // Its time is over before it could be shown: showing it would put the picture behind
                // the sound.
                ++m_droppedInRow;
                {
                    // GetDroppedFrameCount reads the counter from other threads.
                    std::lock_guard<std::mutex> lock(m_statsMutex);
                    ++m_dropped;
                }
                m_next.reset();
                continue;
            }
            m_droppedInRow = 0;
            Show(m_next);
            m_next.reset();
            // Back to the sound before the next picture: a slow picture must not starve it.
            wait = Clock::duration::zero();
            break;
        }
    }

    const bool videoDone = !m_video || (m_videoEnded && !m_next);
    const bool audioDone = !AudioPlays() || (m_audioEnded && m_audioRenderer->GetBufferedDuration() <= 0);
    avTime end = Duration();
    if (m_video && m_shown) {
        // The last picture stays up for its full duration even if the sources report a shorter
        // length.
        end = std::max(end, m_shown->GetTime() + m_shown->GetDuration());
    }
    // When sound plays, its empty buffer marks the end. Without sound the clock has to reach the
    // end first, or the last picture would be cut short; an unknown length ends at once.
    if (videoDone && audioDone && (AudioPlays() || now >= end || end <= 0)) {
        StopPlaying(psPlaybackStoppedOnEOS);
        return LongestWait;
    }
    if (videoDone && audioDone) {
        // With the end at 10000000 and now at 9996000, it sleeps at most 4 ms.
        wait = std::min<Clock::duration>(wait, std::chrono::microseconds(end - now));
    }

    const Clock::time_point steady = Clock::now();
    if (steady - m_lastPositionNotice >= PositionInterval) {
        m_lastPositionNotice = steady;
        // The clock can run slightly past the end; listeners never get more than a known duration.
        NotifyPosition(Duration() > 0 ? std::min(now, Duration()) : now);
    }
    // Wakes in time for the next report: if the last one was 19 ms ago, at most 6 ms remain.
    wait = std::min<Clock::duration>(wait, PositionInterval - (steady - m_lastPositionNotice));
    return std::max<Clock::duration>(wait, Clock::duration::zero());
}

void PlayerCoreImpl::NotifyPosition(avTime position)
{
    m_observers.Notify(&IPlayerEventObserver::OnPlaybackPositionChanged, position);
}

void PlayerCoreImpl::NotifyStatus(PlayerStatus status)
{
    m_observers.Notify(&IPlayerEventObserver::OnPlayerStatusChanged, status);
}

} // namespace Player
} // namespace Zelmar
