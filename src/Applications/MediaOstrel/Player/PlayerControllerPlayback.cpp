/*
 * Passes button, mouse and volume input to the playback engine as commands, and turns the engine's
 * notifications into controller state and signals. Two values share m_stateMutex: m_state, which
 * the commands set without waiting for the engine, and m_engineStatus, the last status the engine
 * reported. The play/pause toggle reads both, while frame stepping goes by the engine's status
 * alone. Follow-up commands that a notification calls for, such as the pause at the range end or
 * the rewind after the end of the stream, are queued and run later from the event loop.
 */
#include "Player/PlayerController.h"

#include "Player/ControlPanelLogic.h"
#include "Player/PlayerControlPanel.h"
#include "Statistics/PlayerStatistics.h"

#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Settings.h"
#include "playback/SdlAudioOutput/IAudioOutputDevice.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <glog/logging.h>

#include <limits>
#include <mutex>

namespace Zelmar {

void PlayerController::StartPlayback()
{
    if (!m_playbackEnabled) {
        return;
    }
    const PlaybackState state = GetPlaybackState();
    // Only Failed and Playing are turned away, so a stopped, paused or reopening item still gets a
    // Play command.
    if (state == Failed || state == Playing) {
        return;
    }
    m_engine->Play();
    emit PlayPlbck();
    SetState(Playing);
    Ostrel::PlayerStatistics::GetInstance().CountPlayClicked();
}

void PlayerController::PausePlayback()
{
    // A failed item passes this test: the engine is paused and the signal sent, but the state is
    // left at Failed below.
    if (!m_playbackEnabled || GetPlaybackState() == Paused) {
        return;
    }
    m_engine->Pause();
    emit PausePlbck();
    // A failed item stays failed until it opens again: it must not be played in between.
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_state != Failed) {
        m_state = Paused;
    }
}

void PlayerController::StopPlayback()
{
    // The engine is paused before its streams are taken away. With playback disabled the pause is
    // skipped, but the streams and the filter still go.
    PausePlayback();
    DetachStreams();
    m_streamKindFilter.reset();
}

void PlayerController::HandlePlayPauseClick()
{
    bool playing;
    {
        // The lock covers only the reading: PausePlayback takes the same non-recursive mutex, so
        // calling it inside this block would deadlock.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Play was asked and the engine has not confirmed it yet: a toggle then means pause too.
        playing = m_engineStatus == Player::psPlaybackStarted || m_state == Playing || m_state == Reopening;
    }
    if (playing) {
        PausePlayback();
    } else {
        StartPlayback();
    }
}

void PlayerController::HandleStopClick()
{
    // Unlike StopPlayback, this keeps the streams attached and rewinds, so the next play starts
    // from the beginning.
    m_engine->Pause();
    m_engine->Seek(0);
    emit StopPlbck();
    SetState(Stopped);
}

// Stepping depends on what the engine last reported, not on m_state: after a pause click during
// playback it stays refused until psPlaybackStopped arrives.
bool PlayerController::FramesMayStep() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_engineStatus == Player::psPlaybackStopped || m_engineStatus == Player::psStreamVideoHasBeenSet
        || m_engineStatus == Player::psStreamAudioHasBeenSet;
}

void PlayerController::HandleNextFrameClicked()
{
    if (FramesMayStep()) {
        m_engine->StepForward();
        Ostrel::PlayerStatistics::GetInstance().CountNextFrameClicked();
    }
}

void PlayerController::HandlePrevFrameClicked()
{
    if (FramesMayStep()) {
        m_engine->StepBackward();
        Ostrel::PlayerStatistics::GetInstance().CountPrevFrameClicked();
    }
}

void PlayerController::HandleFirstFrameClicked()
{
    if (FramesMayStep()) {
        m_engine->GoToStart();
        Ostrel::PlayerStatistics::GetInstance().CountFileStartClicked();
    }
}

void PlayerController::HandleLastFrameClicked()
{
    if (FramesMayStep()) {
        m_engine->GoToEnd();
        Ostrel::PlayerStatistics::GetInstance().CountFileEndClicked();
    }
}

void PlayerController::OnGoWindowed()
{
    emit FullscreenStateChanged(false);
}

void PlayerController::SetPosition(avTime position)
{
    LOG(INFO) << "Setting the playback position to " << position;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Recorded before the seek so that the range-end test compares with the target: after a
        // jump from 2000000 to 6000000 over a range end of 5000000, a report of 6040000 is no
        // crossing and does not pause.
        m_lastPosition = position;
    }
    m_engine->Seek(position);
    emit PlaybackPositionChanged(position);
}

void PlayerController::OnButtonClicked(int code)
{
    LOG(INFO) << "Handling the click for button " << code << ".";
    switch (code) {
    case PlayerButtonCode::PlayPause:
        HandlePlayPauseClick();
        break;
    case PlayerButtonCode::Stop:
        HandleStopClick();
        break;
    case PlayerButtonCode::NextFrame:
        HandleNextFrameClicked();
        break;
    case PlayerButtonCode::PrevFrame:
        HandlePrevFrameClicked();
        break;
    case PlayerButtonCode::FirstFrame:
        HandleFirstFrameClicked();
        break;
    case PlayerButtonCode::LastFrame:
        HandleLastFrameClicked();
        break;
    default:
        break;
    }
}

void PlayerController::OnCheckBoxToggled(int code, bool state)
{
    LOG(INFO) << "Checkbox " << code << " is now " << (state ? "ON." : "OFF.");
    if (code == PlayerButtonCode::FullScreen) {
        emit FullscreenStateChanged(state);
        Ostrel::PlayerStatistics::GetInstance().SetFullScreen(state);
    }
}

void PlayerController::OnVolumeChanged(int volume)
{
    // Without a current item the change is dropped and not stored either. An unchanged value ends
    // here too, so the setting is not rewritten and no signal goes out.
    if (!m_currentItem || volume == Volume()) {
        return;
    }
    if (m_settings) {
        m_settings->SetInt(Settings::audioVolume, volume);
    }
    m_audioDevice->GetVolumeControl().SetVolume(volume);
    emit m_logic->SetAudioVolumeSignal(volume);
}

void PlayerController::OnPlaybackPositionChanged(avTime position)
{
    // The lowest avTime value is taken as 0, both for the signals and for m_lastPosition.
    if (position == std::numeric_limits<avTime>::min()) {
        position = 0;
    }
    emit m_logic->SetPositionSignal(position);
    emit PlaybackPositionChanged(position);
    avTime previous;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        previous = m_lastPosition;
        m_lastPosition = position;
    }
    const avTime rangeEnd = m_rangeEnd;
    // Only the step across the end counts: with an end of 5000000, going from 4980000 to 5020000
    // pauses, but 5020000 to 5060000 does not, so playback can be resumed beyond the range. A
    // negative end means there is no range.
    if (m_pauseAtRangeEnd && rangeEnd >= 0 && previous < rangeEnd && position >= rangeEnd) {
        // Pausing is a command to the engine; it goes through the GUI thread rather than from
        // inside the engine's own notification.
        QMetaObject::invokeMethod(this, "OnRangeEndReached", Qt::QueuedConnection);
    }
}

void PlayerController::OnRangeEndReached()
{
    PausePlayback();
}

const char* PlayerController::StatusName(int status)
{
    switch (status) {
    case Player::psPlaybackStopped:
        return "psPlaybackStopped";
    case Player::psPlaybackBeingStopped:
        return "psPlaybackBeingStopped";
    case Player::psPlaybackStarted:
        return "psPlaybackStarted";
    case Player::psPlaybackBeingStarted:
        return "psPlaybackBeingStarted";
    case Player::psStreamVideoHasBeenSet:
        return "psStreamVideoHasBeenSet";
    case Player::psStreamAudioHasBeenSet:
        return "psStreamAudioHasBeenSet";
    case Player::psPlaybackStoppedOnEOS:
        return "psPlaybackStoppedOnEOS";
    default:
        return "unknown";
    }
}

void PlayerController::OnPlayerStatusChanged(Player::PlayerStatus status)
{
    LOG(INFO) << "The player status is now [" << StatusName(status) << "].";
    switch (status) {
    case Player::psPlaybackStopped: {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            // A stop that arrives while reopening is not taken as a pause: the state becomes
            // Playing, so a toggle click then pauses.
            m_state = m_state == Reopening ? Playing : Paused;
        }
        emit StopPlbck();
        break;
    }
    case Player::psPlaybackStarted:
        SetState(Playing);
        emit PlayPlbck();
        break;
    case Player::psStreamVideoHasBeenSet: {
        // The flag changes under m_streamsMutex so that a thread testing it under the same mutex
        // cannot miss the wake-up between its test and its wait.
        std::lock_guard<std::mutex> lock(m_streamsMutex);
        m_videoStreamSet = true;
        m_streamsChanged.notify_all();
        break;
    }
    case Player::psStreamAudioHasBeenSet: {
        std::lock_guard<std::mutex> lock(m_streamsMutex);
        m_audioStreamSet = true;
        m_streamsChanged.notify_all();
        break;
    }
    case Player::psPlaybackStoppedOnEOS:
        SetState(Stopped);
        emit StopPlbck();
        QMetaObject::invokeMethod(this, "OnEndOfStream", Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // The cases above have released their locks by now; std::mutex cannot be taken twice by one
    // thread. The status is stored after the signals, so slots they call directly still see the
    // previous one.
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_engineStatus = status;
}

void PlayerController::OnEndOfStream()
{
    // The engine also ends when its source fails: a file that went away is told as such.
    const std::shared_ptr<DataItem> item = GetItem();
    // Without an item there is no source to check, and the engine is simply rewound.
    if (item && !QFileInfo::exists(QString::fromStdString(item->GetSourcePath().ToUtf8()))) {
        LOG(ERROR) << "The source of the playing item is gone: " << item->GetSourcePath().ToUtf8();
        SetState(Failed);
        emit InputFileIOError();
        return;
    }
    m_engine->Seek(0);
}

bool PlayerController::eventFilter(QObject* object, QEvent* event)
{
    // The second test keeps a null object from matching an unset page. The click is consumed even
    // when the control panel is not there to take it.
    if (object == m_audioPage && m_audioPage && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (auto* panel = qobject_cast<PlayerControlPanel*>(m_controlPanel)) {
            panel->TogglePlayback();
        }
        return true;
    }
    if (object == m_videoWindowObject && m_videoWindowObject) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pressedButtons = static_cast<QMouseEvent*>(event)->buttons();
            break;
        case QEvent::MouseButtonRelease:
            if (m_pressedButtons & Qt::LeftButton) {
                m_pressedButtons = Qt::NoButton;
                // The release does not act by itself: it starts a timer of half the double-click
                // interval, 200 ms for a setting of 400 ms, which a double click can still stop.
                m_clickTimer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 2);
                return true;
            }
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::LeftButton) {
                m_clickTimer.stop();
                // Cleared so that the release following the double click does not start the timer
                // again.
                m_pressedButtons = Qt::NoButton;
                m_logic->ToggleFullScreen();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(object, event);
}

} // namespace Zelmar
