/*
 * Assembles the control strip from the ready-made toolbar, timeline and zoom parts and presents it
 * through the IControlPanel interface. Impl creates the presenters, ties them to the widgets and
 * listens to button clicks, pausing playback before a step or asking for the editor view.
 * Positions from the player reach the timeline through an adapter that silences the timeline
 * meanwhile. The flag m_cutMode links the range and cut marker methods: it decides which mode the
 * timeline presenter is put in.
 */
#include "Player/PlayerControlPanel.h"

#include "Features/Cut/Adapters/ITimeline.h"
#include "Features/Cut/Adapters/TimelinePresenter.h"
#include "Features/Cut/Adapters/ZoomPresenter.h"
#include "Features/Cut/Details/PlayerControlPanel.h"
#include "Features/Cut/Details/PlayerCutControls.h"
#include "Player/IPlaybackTimeline.h"
#include "Utils/PlayerViewModeWidget.h"
#include "ui/WidgetKit/ZSliderButton.h"

#include <QAbstractButton>
#include <QCursor>
#include <QIcon>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>

namespace Zelmar {

using Ostrel::Adapters::PlaybackControl;
using Ostrel::Adapters::PlayerToolbarControl;

namespace {

// The trim timeline as the transport logic sees it. The player moves the position through the
// timeline presenter, which also moves the zoom window and the playhead marker; that move is
// not a user's seek, so the timeline's own report of it is held back.
class TimelineAdapter : public IPlaybackTimeline {
public:
    // The timeline interface is cast across to QObject to get at its signals. The cast reads the
    // member, since the parameter has been moved from by then, so m_timeline has to stay declared
    // before m_widget.
    TimelineAdapter(std::shared_ptr<Ostrel::Adapters::ITimeline> timeline,
        std::shared_ptr<Ostrel::Adapters::ITimelinePresenter> presenter)
        : m_timeline(std::move(timeline))
        , m_presenter(std::move(presenter))
        , m_widget(dynamic_cast<QObject*>(m_timeline.get()))
    {
    }

    QObject* GetSignalSource() override { return m_widget; }
    avTime GetPosition() const override { return m_timeline->GetPlaybackPosition(); }
    void SetPosition(avTime position) override
    {
        // Silences just the timeline object and restores its earlier blocking state on return,
        // even if the presenter throws.
        const QSignalBlocker blocker(m_widget);
        m_presenter->SetPlaybackTime(position);
    }
    avTime GetMinimum() const override { return m_timeline->GetTimeBoundsStart(); }
    avTime GetMaximum() const override { return m_timeline->GetTimeBoundsEnd(); }
    void SetRange(avTime start, avTime end) override { m_presenter->SetTimeBounds(start, end); }

private:
    std::shared_ptr<Ostrel::Adapters::ITimeline> m_timeline;
    std::shared_ptr<Ostrel::Adapters::ITimelinePresenter> m_presenter;
    QPointer<QObject> m_widget;
};

} // namespace

class PlayerControlPanel::Impl : public Ostrel::Adapters::IGUIControlsObserver<PlaybackControl>,
                                 public Ostrel::Adapters::IGUIControlsObserver<PlayerToolbarControl> {
public:
    // The details object builds its widgets with the panel as parent, and the toolbar is taken
    // from it, so details must stay declared before toolbar. The toolbar is expected to hold
    // playback controls, which are used below without a null check.
    explicit Impl(PlayerControlPanel& owner)
        : panel(owner)
        , details(std::make_unique<Ostrel::Details::PlayerControlPanel>(&owner))
        , toolbar(details->GetPlayerToolbar())
    {
        playbackControls
            = toolbar->GetControlAs<Ostrel::Adapters::IPlaybackControls>(PlayerToolbarControl::PlaybackControls);
        const std::shared_ptr<Ostrel::Details::PlayerCutControls> cutControls
            = toolbar->GetControlAs<Ostrel::Details::PlayerCutControls>(PlayerToolbarControl::CutControls);
        const std::shared_ptr<Ostrel::Adapters::ITimeline> timeline = details->GetTimeline();
        // The zoom presenter comes first because the timeline presenter is built on it.
        auto zoomPresenter
            = std::make_shared<Ostrel::Adapters::ZoomPresenter>(timeline, cutControls, details->GetZoomLevelControl(),
                details->GetZoomScrollbar(), details->GetTimeScale(), details->GetZoomWindowControl());
        timelinePresenter = std::make_shared<Ostrel::Adapters::TimelinePresenter>(zoomPresenter, timeline, cutControls);
        timelinePresenter->SetMode(0);
        playbackTimeline = std::make_shared<TimelineAdapter>(timeline, timelinePresenter);
        timelineWidget = dynamic_cast<QWidget*>(timeline.get());
        toolbar->RegisterEventHandler(this);
        playbackControls->RegisterEventHandler(this);
    }

    ~Impl() override
    {
        // The handlers are registered as raw pointers, and the toolbar and controls are shared, so
        // they may live longer than this object. The members are still alive while this body runs.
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
        // Asks for the same view as RequestEditorViewMode; clicks on the other toolbar buttons are
        // ignored here.
        if (control == PlayerToolbarControl::OpenEditor) {
            emit panel.PlayerViewModeChanged(PlayerViewModeOutput);
        }
    }

    PlayerControlPanel& panel;
    std::unique_ptr<Ostrel::Details::PlayerControlPanel> details;
    std::shared_ptr<Ostrel::Adapters::IPlayerToolbar> toolbar;
    std::shared_ptr<Ostrel::Adapters::IPlaybackControls> playbackControls;
    std::shared_ptr<Ostrel::Adapters::ITimelinePresenter> timelinePresenter;
    std::shared_ptr<IPlaybackTimeline> playbackTimeline;
    QPointer<QWidget> timelineWidget;
    // True until the first non-empty range arrives, when the playhead is put at zero once.
    bool firstRange = true;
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
    // Either typed lookup may come back empty, and then the strip simply goes without that
    // connection.
    if (auto volume = m_impl->toolbar->GetControlAs<ZSliderButton>(PlayerToolbarControl::Volume)) {
        connect(volume.get(), &ZSliderButton::valueChanged, this, &PlayerControlPanel::OnVolumeChanged);
    }
    SetToolbarMode(1);
    // Room under the timeline for the playhead's time box.
    if (layout()) {
        layout()->setContentsMargins(0, 0, 0, 36);
    }
    ApplyIcons();
}

// Defined here because the unique_ptr needs the complete Impl type to delete it.
PlayerControlPanel::~PlayerControlPanel() = default;

std::shared_ptr<Ostrel::Adapters::IPlayerToolbar> PlayerControlPanel::GetPlayerToolbar() const
{
    return m_impl->toolbar;
}

std::shared_ptr<IPlaybackTimeline> PlayerControlPanel::GetPlaybackTimeline() const
{
    return m_impl->playbackTimeline;
}

std::shared_ptr<Ostrel::Adapters::ITimelinePresenter> PlayerControlPanel::GetTimelinePresenter() const
{
    return m_impl->timelinePresenter;
}

void PlayerControlPanel::SetTimelineEnabled(bool enabled)
{
    m_impl->details->SetEnabled(Ostrel::Details::PlayerControl::Timeline, enabled);
}

void PlayerControlPanel::SetTimeRange(avTime start, avTime end)
{
    // An empty range is dropped before the edited duration is asked for, so the old bounds, mode
    // and signals stay as they were.
    if (start == end) {
        return;
    }
    // A positive result from the callback replaces the end but not the start: a range of 0 to
    // 5000000 with a callback result of 20000000 shows 0 to 20 seconds. With no callback, or a
    // result of zero or less, the given end is kept.
    if (const avTime source = m_editedDuration ? m_editedDuration() : 0; source > 0) {
        end = source;
    }
    m_impl->timelinePresenter->SetTimeBounds(start, end);
    // The mode is set again from m_cutMode, so a new range does not switch cut mode on or off.
    m_impl->timelinePresenter->SetMode(m_cutMode ? 1 : 0);
    emit TimeRangeChanged();
    if (m_impl->firstRange) {
        m_impl->firstRange = false;
        m_impl->timelinePresenter->SetPlaybackTime(0);
    }
}

void PlayerControlPanel::SetPlaying(bool playing)
{
    // Stored before ApplyIcons, which picks the play or pause picture from it.
    m_playing = playing;
    ApplyIcons();
}

void PlayerControlPanel::ApplyIcons()
{
    // Buttons the theme's style sheet gives no picture get the icon theme's.
    const auto set = [](const std::shared_ptr<QWidget>& widget, const char* icon) {
        // The cast yields null both for a missing control and for one that is not a button, so
        // either is skipped.
        if (auto* button = qobject_cast<QAbstractButton*>(widget.get())) {
            button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
        }
    };
    const std::shared_ptr<Ostrel::Adapters::IPlayerToolbar>& toolbar = m_impl->toolbar;
    set(toolbar->GetControl(PlayerToolbarControl::Fullscreen), "view-fullscreen");
    set(toolbar->GetControl(PlayerToolbarControl::Snapshot), "camera-photo");
    set(toolbar->GetControl(PlayerToolbarControl::Volume), "audio-volume-high");
    set(toolbar->GetControl(PlayerToolbarControl::OpenEditor), "document-edit");
    const std::shared_ptr<Ostrel::Adapters::IPlaybackControls>& playback = m_impl->playbackControls;
    set(playback->GetControl(PlaybackControl::PlayPause), m_playing ? "media-playback-pause" : "media-playback-start");
    set(playback->GetControl(PlaybackControl::PrevFrame), "media-seek-backward");
    set(playback->GetControl(PlaybackControl::NextFrame), "media-seek-forward");
    set(playback->GetControl(PlaybackControl::GotoStart), "media-skip-backward");
    set(playback->GetControl(PlaybackControl::GotoEnd), "media-skip-forward");
}

avTime PlayerControlPanel::GetCurrentPosition()
{
    // The position is read from the timeline, not the player, so it includes a move the user has
    // just made; the member keeps the last value read.
    m_currentPosition = m_impl->playbackTimeline->GetPosition();
    return m_currentPosition;
}

void PlayerControlPanel::PauseIfPlaying()
{
    // The click toggles, so without this test a paused player would start. The flag follows
    // SetPlaying, not the click itself.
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
    // The two mode numbers run opposite ways: with cut markers the presenter gets 1 and the
    // toolbar 0, without them the presenter gets 0 and the toolbar 1.
    m_impl->timelinePresenter->SetMode(1);
    SetToolbarMode(0);
    emit CutModeChanged(true);
}

void PlayerControlPanel::HideCutMarkers()
{
    // The old value is kept so that CutModeChanged is emitted just on a real change, and the flag
    // is cleared first so that receivers already see the new state.
    const bool was = m_cutMode;
    m_cutMode = false;
    m_impl->timelinePresenter->SetMode(0);
    SetToolbarMode(1);
    if (was) {
        emit CutModeChanged(false);
    }
}

void PlayerControlPanel::ResetCutMode()
{
    // Unlike HideCutMarkers, this leaves the toolbar mode as it is and emits CutModeReset even
    // when cut mode was already off.
    const bool was = m_cutMode;
    m_cutMode = false;
    m_impl->timelinePresenter->SetMode(0);
    emit CutModeReset();
    if (was) {
        emit CutModeChanged(false);
    }
}

void PlayerControlPanel::SetToolbarMode(int mode)
{
    // Mode 0 shows the cut controls and mode 1 the view switch, never both; any other value hides
    // the two of them.
    m_impl->toolbar->SetVisible(PlayerToolbarControl::CutControls, mode == 0);
    m_impl->toolbar->SetVisible(PlayerToolbarControl::ViewMode, mode == 1);
}

void PlayerControlPanel::RequestPlayerViewMode()
{
    // Just emits the request; the view switch in the toolbar is not touched here.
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
    // The second percent sign stays as text, so 45 becomes 45%.
    const QString text = tr("%1%").arg(value);
    volume->setToolTip(text);
    // The tip pops up at once only with the mouse over the control; a volume change made elsewhere
    // just updates the stored tip.
    if (isVisible() && volume->underMouse()) {
        QToolTip::showText(QCursor::pos(), text, volume.get(), volume->rect());
    }
}

} // namespace Zelmar
