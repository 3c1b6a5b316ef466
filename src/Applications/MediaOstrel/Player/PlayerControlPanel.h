#pragma once

#include <functional>

#include "Constants/PlayerTypes.h"
#include "Features/Cut/Adapters/IPlaybackControls.h"
#include "Features/Cut/Adapters/IPlayerToolbar.h"
#include "Player/IControlPanel.h"

#include <memory>

namespace Zelmar {

namespace Ostrel::Adapters {
class ITimelinePresenter;
}

// The control strip under the picture of the player window: the player toolbar and the
// timeline. It passes the playing state and the time range on to them, relays the view switch,
// pauses before a frame step, and switches between the player layout (view switch) and the trim
// layout (cut controls).
class PlayerControlPanel : public IControlPanel {
    Q_OBJECT
public:
    explicit PlayerControlPanel(QWidget* parent = nullptr);
    ~PlayerControlPanel() override;

    std::shared_ptr<Ostrel::Adapters::IPlayerToolbar> GetPlayerToolbar() const override;
    std::shared_ptr<IPlaybackTimeline> GetPlaybackTimeline() const override;
    void SetTimelineEnabled(bool enabled) override;
    void SetTimeRange(avTime start, avTime end) override;
    void SetPlaying(bool playing) override;

    avTime GetCurrentPosition();
    // The presenter of the timeline's markers and bounds, for the trim tool.
    std::shared_ptr<Ostrel::Adapters::ITimelinePresenter> GetTimelinePresenter() const;
    bool IsPlaying() const { return m_playing; }
    void PauseIfPlaying();
    void TogglePlayback();
    // Trim mode: the cut controls and markers; the player layout shows the view switch instead.
    void ShowCutMarkers();
    void HideCutMarkers();
    // The trim window closed: the strip leaves trim mode and the trim tool its saving choice.
    void ResetCutMode();
    // The length of the source being trimmed (0 while none is): the timeline spans the whole
    // source, whatever part of it the view plays.
    void SetEditedDuration(std::function<avTime()> duration) { m_editedDuration = std::move(duration); }
    bool IsInCutMode() const { return m_cutMode; }
    // 0 the editor layout (cut controls), 1 the player layout (view switch), others hide both.
    void SetToolbarMode(int mode);
    void RequestPlayerViewMode();
    void RequestEditorViewMode();

signals:
    void PlayerViewModeChanged(Zelmar::PlayerViewMode selectedMode);
    void RequestApply();
    void EnableCutButton(bool enabled);
    void TranscodingRangeChanged(Zelmar::avTime start, Zelmar::avTime end);
    // Trim mode was entered (true) or left (false).
    void CutModeChanged(bool active);
    void CutModeReset();
    // The timeline took a new range: the segment list follows it.
    void TimeRangeChanged();

private:
    void OnVolumeChanged(int value);
    void ApplyIcons();

    class Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_playing = false;
    avTime m_currentPosition = 0;
    bool m_cutMode = false;
    std::function<avTime()> m_editedDuration;
};

} // namespace Zelmar
