#pragma once

#include "Features/Cut/Adapters/IPlaybackControls.h"
#include "Features/Cut/Adapters/IPlayerToolbar.h"
#include "media/MediaData/avTime.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

namespace Zelmar {

class IControlPanel;
class IControlPanelEventObserver;
class IPlaybackTimeline;

// The transport state of the preview (playing, position, duration, source, volume, full
// screen) between the player controller and the controls of the control strip: it enables the
// controls from that state, turns clicks into button codes for the controller, drags of the
// timeline into seeks, and moves the timeline as positions come from the player. It never
// talks to the engine. GUI thread; the signals may be emitted from any thread.
class ControlPanelLogic : public QObject,
                          public Ostrel::Adapters::IGUIControlsObserver<Ostrel::Adapters::PlaybackControl>,
                          public Ostrel::Adapters::IGUIControlsObserver<Ostrel::Adapters::PlayerToolbarControl> {
    Q_OBJECT
public:
    explicit ControlPanelLogic(QObject* parent = nullptr);
    ~ControlPanelLogic() override;

    // Throws std::logic_error "Player controls are missing!" when the strip has no toolbar or
    // no playback controls.
    void SetControlPanel(IControlPanel* panel);
    void SetObserver(IControlPanelEventObserver* observer) { m_observer = observer; }
    void ResetForItem(bool hasVideo, bool hasAudio);
    void ToggleFullScreen();

    bool IsFullScreen() const { return m_fullScreen; }
    // The window went full screen or back by another way (Escape, closing it): the next toggle
    // starts from where the window is.
    void SyncFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    bool IsStopped() const { return m_stopped; }
    avTime GetPosition() const { return m_position; }
    avTime GetDuration() const { return m_duration; }

    void OnControlClicked(Ostrel::Adapters::PlaybackControl control) override;
    void OnControlClicked(Ostrel::Adapters::PlayerToolbarControl control) override;

signals:
    void SetPositionSignal(Zelmar::avTime position);
    void SetSourceSignal(std::string fileName, Zelmar::avTime duration);
    void SetDurationSignal(Zelmar::avTime duration);
    void SetAudioVolumeSignal(int volume);
    void SetVolumeSignal(int volume);

public slots:
    void OnPlay();
    void OnPause();
    void OnStop();

private slots:
    void OnPosition(Zelmar::avTime position);
    void OnSource(std::string fileName, Zelmar::avTime duration);
    void OnDuration(Zelmar::avTime duration);
    void OnTimelineTimeChanged();
    void OnSliderPressed();
    void OnSliderReleased();
    void OnVolumeSliderChanged(int volume);

private:
    void UpdateNavigationState();
    void PushPlaying();
    void SetPlaybackControlEnabled(Ostrel::Adapters::PlaybackControl control, bool enabled);
    void Unbind();

    bool m_fullScreen = false;
    bool m_stopped = true;
    avTime m_position = 0;
    int m_volume = 0;
    bool m_sliderHeld = false;
    avTime m_duration = 0;
    std::string m_sourceName;
    IControlPanelEventObserver* m_observer = nullptr;
    IControlPanel* m_controlPanel = nullptr;
    bool m_playPauseEnabled = false;
    bool m_nextFrameEnabled = false;
    bool m_prevFrameEnabled = false;
    bool m_goToStartEnabled = false;
    bool m_goToEndEnabled = false;
    bool m_volumeEnabled = false;
    std::shared_ptr<Ostrel::Adapters::IPlayerToolbar> m_toolbar;
    std::shared_ptr<Ostrel::Adapters::IPlaybackControls> m_playbackControls;
    std::shared_ptr<IPlaybackTimeline> m_timeline;
    QPointer<QObject> m_timelineObject;
    QPointer<QObject> m_volumeControl;
};

} // namespace Zelmar
