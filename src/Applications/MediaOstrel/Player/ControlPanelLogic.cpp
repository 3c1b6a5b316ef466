/*
 * Mirrors playback state onto a control panel and passes the user's actions to an observer.
 * Position, source and duration arrive as signals that the object connects to its own slots, which
 * update the fields and then the widgets. The fields outlast a panel, so SetControlPanel can
 * detach the old one and bring its successor to the current state. In the other direction, clicks,
 * timeline moves and volume changes go to the observer, and reach nobody while none is set.
 */
#include "Player/ControlPanelLogic.h"

#include "Constants/PlayerTypes.h"
#include "Player/IControlPanel.h"
#include "Player/IControlPanelEventObserver.h"
#include "Player/IPlaybackTimeline.h"

#include <QMetaType>

#include <stdexcept>

namespace Zelmar {

using Ostrel::Adapters::PlaybackControl;
using Ostrel::Adapters::PlayerToolbarControl;

ControlPanelLogic::ControlPanelLogic(QObject* parent)
    : QObject(parent)
{
    // A signal emitted from another thread is queued, and Qt can only queue argument types it
    // knows by name. avTime is registered under both spellings because the lookup uses the text of
    // the name.
    qRegisterMetaType<avTime>("Zelmar::avTime");
    qRegisterMetaType<avTime>("avTime");
    qRegisterMetaType<std::string>("std::string");
    connect(this, &ControlPanelLogic::SetPositionSignal, this, &ControlPanelLogic::OnPosition);
    connect(this, &ControlPanelLogic::SetSourceSignal, this, &ControlPanelLogic::OnSource);
    connect(this, &ControlPanelLogic::SetDurationSignal, this, &ControlPanelLogic::OnDuration);
    // Passed on from signal to signal: this does not store m_volume, which OnVolumeSliderChanged
    // does.
    connect(this, &ControlPanelLogic::SetAudioVolumeSignal, this, &ControlPanelLogic::SetVolumeSignal);
}

ControlPanelLogic::~ControlPanelLogic()
{
    // The controls may outlive the logic (the strip belongs to the window): they must not call
    // a logic that is gone.
    Unbind();
}

void ControlPanelLogic::Unbind()
{
    if (m_playbackControls) {
        m_playbackControls->UnregisterEventHandler(this);
    }
    if (m_toolbar) {
        m_toolbar->UnregisterEventHandler(this);
    }
}

void ControlPanelLogic::SetControlPanel(IControlPanel* panel)
{
    // The old panel is detached before anything else. Without this and the disconnects below,
    // setting the same panel twice would connect its signals twice and handle each timeline move
    // twice.
    Unbind();
    if (m_timelineObject) {
        m_timelineObject->disconnect(this);
    }
    if (m_volumeControl) {
        m_volumeControl->disconnect(this);
        disconnect(this, SIGNAL(SetVolumeSignal(int)), m_volumeControl, nullptr);
    }
    m_controlPanel = panel;
    m_toolbar = panel ? panel->GetPlayerToolbar() : nullptr;
    m_playbackControls = m_toolbar
        ? m_toolbar->GetControlAs<Ostrel::Adapters::IPlaybackControls>(PlayerToolbarControl::PlaybackControls)
        : nullptr;
    // A null panel ends here too. Both pointers are cleared before the throw, so later calls skip
    // the controls through their null checks instead of using half a set.
    if (!m_toolbar || !m_playbackControls) {
        m_toolbar.reset();
        m_playbackControls.reset();
        throw std::logic_error("Player controls are missing!");
    }
    m_playbackControls->RegisterEventHandler(this);
    m_toolbar->RegisterEventHandler(this);

    PushPlaying();
    panel->SetTimelineEnabled(m_duration != 0);
    if (m_duration != 0) {
        panel->SetTimeRange(0, m_duration);
    }
    m_timeline = panel->GetPlaybackTimeline();
    // The timeline is moved before its signals are connected further down, so restoring the
    // position is not taken for a move by the user. With no source its position is left alone.
    if (!m_sourceName.empty() && m_timeline) {
        m_timeline->SetPosition(m_position);
        UpdateNavigationState();
    }
    m_toolbar->SetEnabled(PlayerToolbarControl::Volume, m_volumeEnabled);
    emit SetVolumeSignal(m_volume);
    SetPlaybackControlEnabled(PlaybackControl::PlayPause, m_playPauseEnabled);
    SetPlaybackControlEnabled(PlaybackControl::PrevFrame, m_prevFrameEnabled);
    SetPlaybackControlEnabled(PlaybackControl::NextFrame, m_nextFrameEnabled);
    SetPlaybackControlEnabled(PlaybackControl::GotoStart, m_goToStartEnabled);
    SetPlaybackControlEnabled(PlaybackControl::GotoEnd, m_goToEndEnabled);

    if (m_timeline) {
        m_timelineObject = m_timeline->GetSignalSource();
        connect(m_timelineObject, SIGNAL(PlaybackTimeChanged()), this, SLOT(OnTimelineTimeChanged()));
        connect(m_timelineObject, SIGNAL(sliderPressed()), this, SLOT(OnSliderPressed()));
        connect(m_timelineObject, SIGNAL(sliderReleased()), this, SLOT(OnSliderReleased()));
    }
    if (const std::shared_ptr<QWidget> volume = m_toolbar->GetControl(PlayerToolbarControl::Volume)) {
        m_volumeControl = volume.get();
        // The widget is known only as a QWidget, so its signal and slot are looked up by name. A
        // string-based connect to a missing member would compile and fail only at run time.
        if (volume->metaObject()->indexOfSignal("valueChanged(int)") >= 0) {
            connect(volume.get(), SIGNAL(valueChanged(int)), this, SLOT(OnVolumeSliderChanged(int)));
        }
        if (volume->metaObject()->indexOfSlot("setValue(int)") >= 0) {
            connect(this, SIGNAL(SetVolumeSignal(int)), volume.get(), SLOT(setValue(int)));
        }
    }
}

void ControlPanelLogic::SetPlaybackControlEnabled(PlaybackControl control, bool enabled)
{
    if (m_playbackControls) {
        m_playbackControls->SetEnabled(control, enabled);
    }
}

void ControlPanelLogic::PushPlaying()
{
    // Both the buttons and the panel take their state from m_stopped, so callers set that field
    // first.
    if (m_playbackControls) {
        m_playbackControls->SetPlaying(!m_stopped);
    }
    if (m_controlPanel) {
        m_controlPanel->SetPlaying(!m_stopped);
    }
}

// A duration of 0 means nothing can be played: the five buttons and the timeline are disabled and
// the old time range is left as it was. Any other value enables all five, whatever the position,
// until UpdateNavigationState narrows them.
void ControlPanelLogic::OnDuration(avTime duration)
{
    m_duration = duration;
    const bool has = duration != 0;
    m_playPauseEnabled = m_nextFrameEnabled = m_prevFrameEnabled = m_goToStartEnabled = m_goToEndEnabled = has;
    for (PlaybackControl control : { PlaybackControl::PlayPause, PlaybackControl::PrevFrame,
             PlaybackControl::NextFrame, PlaybackControl::GotoStart, PlaybackControl::GotoEnd }) {
        SetPlaybackControlEnabled(control, has);
    }
    if (m_controlPanel) {
        m_controlPanel->SetTimelineEnabled(has);
        if (has) {
            m_controlPanel->SetTimeRange(0, duration);
        }
    }
}

// An empty name means the source was closed, and the duration passed with it is ignored.
void ControlPanelLogic::OnSource(std::string fileName, avTime duration)
{
    m_sourceName = fileName;
    if (!m_sourceName.empty()) {
        OnDuration(duration);
        return;
    }
    // Within one thread the slot runs at once, still with the old duration. Going from position
    // 4000 of 10000 to 0 would enable the forward buttons, and the OnDuration(0) that follows
    // turns them off again.
    emit SetPositionSignal(0);
    OnDuration(0);
    m_stopped = true;
    m_nextFrameEnabled = m_prevFrameEnabled = m_goToStartEnabled = m_goToEndEnabled = false;
    PushPlaying();
    for (PlaybackControl control : { PlaybackControl::PrevFrame, PlaybackControl::NextFrame,
             PlaybackControl::GotoStart, PlaybackControl::GotoEnd }) {
        SetPlaybackControlEnabled(control, false);
    }
    if (m_controlPanel) {
        m_controlPanel->SetTimelineEnabled(false);
    }
    if (m_toolbar) {
        m_toolbar->SetEnabled(PlayerToolbarControl::Volume, false);
        m_toolbar->SetEnabled(PlayerToolbarControl::Fullscreen, false);
    }
}

void ControlPanelLogic::OnPosition(avTime position)
{
    // While the user drags the slider, reported positions are dropped, as they would pull the
    // handle away.
    if (m_sliderHeld) {
        return;
    }
    // The engine reports the last picture a millisecond before the end after it reported the
    // end itself; that report would move the timeline back.
    if (m_position == m_duration && position == m_duration - 1000) {
        // With a duration of 5000000 and the timeline at 5000000, a report of 4999000 is dropped,
        // while 4998000 is accepted as a real move.
        return;
    }
    if (position == m_position) {
        return;
    }
    m_position = position;
    if (m_timeline) {
        m_timeline->SetPosition(position);
    }
    UpdateNavigationState();
}

// Derives the four step and jump buttons from the position. With duration 10000, position 0 allows
// only forward, 10000 only back, and 4000 both; duration 0 allows neither. Play/pause is not
// touched.
void ControlPanelLogic::UpdateNavigationState()
{
    const bool back = m_duration != 0 && m_position > 0;
    const bool forward = m_duration != 0 && m_position < m_duration;
    m_prevFrameEnabled = m_goToStartEnabled = back;
    m_nextFrameEnabled = m_goToEndEnabled = forward;
    SetPlaybackControlEnabled(PlaybackControl::PrevFrame, back);
    SetPlaybackControlEnabled(PlaybackControl::NextFrame, forward);
    SetPlaybackControlEnabled(PlaybackControl::GotoStart, back);
    SetPlaybackControlEnabled(PlaybackControl::GotoEnd, forward);
}

void ControlPanelLogic::OnTimelineTimeChanged()
{
    if (!m_observer) {
        return;
    }
    if (m_timeline) {
        const avTime time = m_timeline->GetPosition();
        // A time outside the timeline's own range, or one that comes with no source open, is
        // neither stored nor sent as a seek.
        if (!m_sourceName.empty() && m_timeline->GetMinimum() <= time && time <= m_timeline->GetMaximum()) {
            // Stored before the observer is told, so that when the same position is reported back,
            // OnPosition sees no change and returns.
            m_position = time;
            m_observer->SetPosition(time);
        }
    }
    UpdateNavigationState();
}

void ControlPanelLogic::OnSliderPressed()
{
    // Without an observer a drag cannot seek, so position reports are not held back.
    if (m_observer) {
        m_sliderHeld = true;
    }
}

void ControlPanelLogic::OnSliderReleased()
{
    if (m_observer) {
        m_sliderHeld = false;
    }
}

void ControlPanelLogic::OnVolumeSliderChanged(int volume)
{
    // The value is kept even when there is no observer to tell.
    m_volume = volume;
    if (m_observer) {
        m_observer->OnVolumeChanged(volume);
    }
}

void ControlPanelLogic::OnPlay()
{
    m_stopped = false;
    PushPlaying();
}

void ControlPanelLogic::OnPause()
{
    m_stopped = true;
    PushPlaying();
}

// The controls show stop and pause alike. The position is not reset here; that takes a position
// report.
void ControlPanelLogic::OnStop()
{
    m_stopped = true;
    PushPlaying();
}

// Treats the item as standing at its start without looking at m_position: back is off, and forward
// is on if the duration is not 0. The duration should be known before this call; otherwise forward
// and the timeline stay off until OnDuration brings one.
void ControlPanelLogic::ResetForItem(bool hasVideo, bool hasAudio)
{
    PushPlaying();
    const bool has = m_duration != 0;
    m_nextFrameEnabled = m_goToEndEnabled = has;
    m_prevFrameEnabled = m_goToStartEnabled = false;
    SetPlaybackControlEnabled(PlaybackControl::PrevFrame, false);
    SetPlaybackControlEnabled(PlaybackControl::NextFrame, has);
    SetPlaybackControlEnabled(PlaybackControl::GotoStart, false);
    SetPlaybackControlEnabled(PlaybackControl::GotoEnd, has);
    if (m_controlPanel) {
        m_controlPanel->SetTimelineEnabled(has);
    }
    // Remembered so that a panel set later gets the same volume state.
    m_volumeEnabled = hasAudio;
    if (m_toolbar) {
        m_toolbar->SetEnabled(PlayerToolbarControl::Fullscreen, true);
        m_toolbar->SetEnabled(PlayerToolbarControl::Snapshot, hasVideo);
        m_toolbar->SetEnabled(PlayerToolbarControl::Volume, hasAudio);
    }
}

void ControlPanelLogic::ToggleFullScreen()
{
    // The flag flips even without an observer, so the next call that has one passes on the state
    // after both flips.
    m_fullScreen = !m_fullScreen;
    if (m_observer) {
        m_observer->OnCheckBoxToggled(PlayerButtonCode::FullScreen, m_fullScreen);
    }
}

// Translates the strip's controls into the observer's button codes; going to the start or end
// becomes FirstFrame or LastFrame. A click changes no state here: the play button changes when
// OnPlay, OnPause or OnStop is called.
void ControlPanelLogic::OnControlClicked(PlaybackControl control)
{
    if (!m_observer) {
        return;
    }
    switch (control) {
    case PlaybackControl::PlayPause:
        m_observer->OnButtonClicked(PlayerButtonCode::PlayPause);
        break;
    case PlaybackControl::PrevFrame:
        m_observer->OnButtonClicked(PlayerButtonCode::PrevFrame);
        break;
    case PlaybackControl::NextFrame:
        m_observer->OnButtonClicked(PlayerButtonCode::NextFrame);
        break;
    case PlaybackControl::GotoStart:
        m_observer->OnButtonClicked(PlayerButtonCode::FirstFrame);
        break;
    case PlaybackControl::GotoEnd:
        m_observer->OnButtonClicked(PlayerButtonCode::LastFrame);
        break;
    }
}

void ControlPanelLogic::OnControlClicked(PlayerToolbarControl control)
{
    // Other toolbar controls are ignored here; volume arrives through its widget's valueChanged
    // signal instead.
    if (control == PlayerToolbarControl::Fullscreen) {
        ToggleFullScreen();
    }
}

} // namespace Zelmar
