#include "Player/PlayerControlPanel.h"

#include "Player/PlayerBasicToolbar.h"
#include "Player/PlayerPositionSlider.h"
#include "Player/PlayerViewModeWidget.h"

#include <QCursor>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

namespace Zelmar {

using Ostrel::Adapters::PlaybackControl;
using Ostrel::Adapters::PlayerToolbarControl;

class PlayerControlPanel::Impl : public Ostrel::Adapters::IGUIControlsObserver<PlaybackControl>,
                                 public Ostrel::Adapters::IGUIControlsObserver<PlayerToolbarControl> {
public:
    explicit Impl(PlayerControlPanel& owner)
        : panel(owner)
        , toolbar(std::make_shared<PlayerBasicToolbar>(&owner))
        , timeline(std::make_shared<PlayerPositionSlider>(&owner))
    {
        playbackControls = toolbar->GetControlAs<Ostrel::Adapters::IPlaybackControls>(
            PlayerToolbarControl::PlaybackControls);
        auto* layout = new QVBoxLayout(&owner);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* timelineRow = new QHBoxLayout();
        timelineRow->setContentsMargins(10, 2, 10, 2);
        timelineRow->addWidget(timeline.get());
        layout->addLayout(timelineRow);
        layout->addWidget(toolbar.get());
        toolbar->RegisterEventHandler(this);
        playbackControls->RegisterEventHandler(this);
    }

    ~Impl() override
    {
        playbackControls->UnregisterEventHandler(this);
        toolbar->UnregisterEventHandler(this);
    }

    void OnControlClicked(PlaybackControl control) override
    {
        // Stepping or jumping pauses playback first.
        if (control != PlaybackControl::PlayPause && panel.IsPlaying()) {
            playbackControls->Click(PlaybackControl::PlayPause);
        }
    }

    void OnControlClicked(PlayerToolbarControl control) override
    {
        if (control == PlayerToolbarControl::OpenEditor) {
            emit panel.PlayerViewModeChanged(PlayerViewModeOutput);
        }
    }

    PlayerControlPanel& panel;
    std::shared_ptr<PlayerBasicToolbar> toolbar;
    std::shared_ptr<PlayerPositionSlider> timeline;
    std::shared_ptr<Ostrel::Adapters::IPlaybackControls> playbackControls;
};

PlayerControlPanel::PlayerControlPanel(QWidget* parent)
    : IControlPanel(parent)
    , m_impl(std::make_unique<Impl>(*this))
{
    setObjectName(QStringLiteral("playerPlaybackControlPanel"));
    if (auto viewMode = m_impl->toolbar->GetControlAs<Ostrel::PlayerViewModeWidget>(PlayerToolbarControl::ViewMode)) {
        connect(viewMode.get(), &Ostrel::PlayerViewModeWidget::ViewModeChanged, this,
            &PlayerControlPanel::PlayerViewModeChanged);
    }
    if (auto volume = m_impl->toolbar->GetControlAs<QSlider>(PlayerToolbarControl::Volume)) {
        connect(volume.get(), &QSlider::valueChanged, this, &PlayerControlPanel::OnVolumeChanged);
    }
}

PlayerControlPanel::~PlayerControlPanel() = default;

std::shared_ptr<Ostrel::Adapters::IPlayerToolbar> PlayerControlPanel::GetPlayerToolbar() const
{
    return m_impl->toolbar;
}

std::shared_ptr<IPlaybackTimeline> PlayerControlPanel::GetPlaybackTimeline() const
{
    return m_impl->timeline;
}

void PlayerControlPanel::SetTimelineEnabled(bool enabled)
{
    m_impl->timeline->setEnabled(enabled);
}

void PlayerControlPanel::SetTimeRange(avTime start, avTime end)
{
    if (start == end) {
        return;
    }
    m_impl->timeline->SetRange(start, end);
}

void PlayerControlPanel::SetPlaying(bool playing)
{
    m_playing = playing;
}

avTime PlayerControlPanel::GetCurrentPosition()
{
    m_currentPosition = m_impl->timeline->GetPosition();
    return m_currentPosition;
}

void PlayerControlPanel::PauseIfPlaying()
{
    if (m_playing) {
        m_impl->playbackControls->Click(PlaybackControl::PlayPause);
    }
}

void PlayerControlPanel::TogglePlayback()
{
    m_impl->playbackControls->Click(PlaybackControl::PlayPause);
}

void PlayerControlPanel::ShowCutMarkers()
{
    m_cutMode = true;
    SetToolbarMode(0);
    emit CutModeChanged(true);
}

void PlayerControlPanel::HideCutMarkers()
{
    const bool was = m_cutMode;
    m_cutMode = false;
    SetToolbarMode(1);
    if (was) {
        emit CutModeChanged(false);
    }
}

void PlayerControlPanel::ResetCutMode()
{
    const bool was = m_cutMode;
    m_cutMode = false;
    if (was) {
        emit CutModeChanged(false);
    }
}

void PlayerControlPanel::SetToolbarMode(int mode)
{
    m_impl->toolbar->SetVisible(PlayerToolbarControl::CutControls, mode == 0);
    m_impl->toolbar->SetVisible(PlayerToolbarControl::ViewMode, mode == 1);
}

void PlayerControlPanel::RequestPlayerViewMode()
{
    emit PlayerViewModeChanged(PlayerViewModeInput);
}

void PlayerControlPanel::RequestEditorViewMode()
{
    emit PlayerViewModeChanged(PlayerViewModeOutput);
}

void PlayerControlPanel::OnVolumeChanged(int value)
{
    const std::shared_ptr<QWidget> volume = m_impl->toolbar->GetControl(PlayerToolbarControl::Volume);
    if (!volume) {
        return;
    }
    const QString text = tr("%1%").arg(value);
    volume->setToolTip(text);
    if (isVisible() && volume->underMouse()) {
        QToolTip::showText(QCursor::pos(), text, volume.get(), volume->rect());
    }
}

} // namespace Zelmar
