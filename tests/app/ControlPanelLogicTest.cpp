// The transport logic between the player and the control strip: which controls it enables for a
// position, which reports it drops, and what each click asks of the player.

#include "Player/ControlPanelLogic.h"
#include "Constants/PlayerTypes.h"
#include "Features/Cut/Adapters/ITimeline.h"
#include "Player/IControlPanelEventObserver.h"
#include "Player/IPlaybackTimeline.h"
#include "Player/PlayerControlPanel.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Zelmar {
namespace {

using Ostrel::Adapters::PlaybackControl;
using Ostrel::Adapters::PlayerToolbarControl;

// Keeps what the logic asks of the player, in order of arrival, with one vector for each kind of
// request. The order between two kinds is not kept, so a test that needs it has to compare within
// one vector.
class RecordingObserver : public IControlPanelEventObserver {
public:
    void SetPosition(avTime position) override { seeks.push_back(position); }
    void OnButtonClicked(int code) override { buttons.push_back(code); }
    void OnCheckBoxToggled(int code, bool state) override { toggles.emplace_back(code, state); }
    void OnVolumeChanged(int volume) override { volumes.push_back(volume); }

    std::vector<avTime> seeks;
    std::vector<int> buttons;
    std::vector<std::pair<int, bool>> toggles;
    std::vector<int> volumes;
};

// Ties a real panel to the logic and records what comes out. The panel is declared before the
// logic, so it is destroyed after it; the logic holds only the raw pointer given in SetUp.
class ControlPanelLogicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logic.SetControlPanel(&panel);
        logic.SetObserver(&observer);
    }

    std::shared_ptr<Ostrel::Adapters::IPlaybackControls> Playback() const
    {
        return panel.GetPlayerToolbar()->GetControlAs<Ostrel::Adapters::IPlaybackControls>(
            PlayerToolbarControl::PlaybackControls);
    }
    // QWidget::isEnabled is also false when a parent widget is disabled, so a toolbar switched off
    // as a whole reads as false here too.
    bool Enabled(PlaybackControl control) const { return Playback()->GetControl(control)->isEnabled(); }
    // Signals are public functions in Qt, so the test can raise the logic's own signal in place of
    // the player. Everything connected to it runs as in the application.
    void Source(avTime duration) { emit logic.SetSourceSignal("clip.mp4", duration); }

    PlayerControlPanel panel;
    ControlPanelLogic logic;
    RecordingObserver observer;
};

TEST_F(ControlPanelLogicTest, TheNavigationControlsFollowThePosition)
{
    struct Case {
        avTime duration;
        avTime position;
        bool back;
        bool forward;
    };
    // At 0 there is nothing to go back to, and at the full duration nothing to go forward to. A
    // duration of 0 switches off both directions, even though the position reported with it is
    // 4000000.
    const std::vector<Case> cases = {
        { 10000000, 0, false, true },
        { 10000000, 4000000, true, true },
        { 10000000, 10000000, true, false },
        { 0, 4000000, false, false },
    };
    for (const Case& c : cases) {
        Source(c.duration);
        // Another position goes first, so that the one under test is a change from the last one
        // sent: the first row sends 1 and then 0, the others send 0 and then their own position.
        emit logic.SetPositionSignal(c.position == 0 ? 1 : 0);
        emit logic.SetPositionSignal(c.position);
        EXPECT_EQ(Enabled(PlaybackControl::PrevFrame), c.back) << c.duration << " at " << c.position;
        EXPECT_EQ(Enabled(PlaybackControl::GotoStart), c.back) << c.duration << " at " << c.position;
        EXPECT_EQ(Enabled(PlaybackControl::NextFrame), c.forward) << c.duration << " at " << c.position;
        EXPECT_EQ(Enabled(PlaybackControl::GotoEnd), c.forward) << c.duration << " at " << c.position;
    }
}

TEST_F(ControlPanelLogicTest, TheLastFrameReportAfterTheEndIsDropped)
{
    // With the duration at 10000000, a report of 9999000, exactly 1000 before the end, leaves the
    // position at the end. The report of 9999001 is nearer to the end and yet is taken, so the
    // rule is not that everything close to the end is dropped.
    const avTime duration = 10000000;
    Source(duration);
    emit logic.SetPositionSignal(duration);
    emit logic.SetPositionSignal(duration - 1000);
    EXPECT_EQ(logic.GetPosition(), duration);
    emit logic.SetPositionSignal(duration - 999);
    EXPECT_EQ(logic.GetPosition(), duration - 999);
}

TEST_F(ControlPanelLogicTest, PositionsWhileTheUserHoldsTheTimelineAreDropped)
{
    Source(10000000);
    QObject* timeline = panel.GetPlaybackTimeline()->GetSignalSource();
    // The press is raised by name through the meta-object, with no mouse event. invokeMethod
    // returns false when the timeline has no such member, and the assertion then stops the test
    // before it goes on without a held timeline.
    ASSERT_TRUE(QMetaObject::invokeMethod(timeline, "sliderPressed"));
    emit logic.SetPositionSignal(3000000);
    EXPECT_EQ(logic.GetPosition(), 0);
    ASSERT_TRUE(QMetaObject::invokeMethod(timeline, "sliderReleased"));
    // The same report is sent again after the release, and now it has to reach both the logic and
    // the panel.
    emit logic.SetPositionSignal(3000000);
    EXPECT_EQ(logic.GetPosition(), 3000000);
    EXPECT_EQ(panel.GetCurrentPosition(), 3000000);
}

TEST_F(ControlPanelLogicTest, ThePlayersPositionMovesTheTimelineWithoutASeek)
{
    Source(10000000);
    for (avTime position : { 40000, 80000, 120000 }) {
        emit logic.SetPositionSignal(position);
    }
    // The panel has to follow the reports while the observer hears nothing. If the timeline's own
    // change notice were passed on, each report of the player would ask it to seek to where it
    // already is.
    EXPECT_EQ(panel.GetCurrentPosition(), 120000);
    EXPECT_TRUE(observer.seeks.empty()) << "the timeline's move came back as " << observer.seeks.size() << " seeks";
}

TEST_F(ControlPanelLogicTest, MovingTheTimelineSeeksInsideItsRangeOnly)
{
    Source(10000000);
    // The signal source is the timeline object itself. The cast gives null when it does not
    // implement the interface, hence the check before it is used.
    auto* timeline = qobject_cast<Ostrel::Adapters::ITimeline*>(panel.GetPlaybackTimeline()->GetSignalSource());
    ASSERT_TRUE(timeline);
    // Here the move starts at the timeline and not at the logic, so unlike in the test above it
    // has to become one seek and the logic's new position.
    timeline->SetPlaybackPosition(2500000);
    ASSERT_EQ(observer.seeks.size(), 1u);
    EXPECT_EQ(observer.seeks.back(), 2500000);
    EXPECT_EQ(logic.GetPosition(), 2500000);
}

TEST_F(ControlPanelLogicTest, EachControlSendsItsCode)
{
    Source(10000000);
    // The middle of the clip keeps both directions enabled. At 0, PrevFrame and GotoStart would be
    // disabled, and at the end NextFrame and GotoEnd.
    emit logic.SetPositionSignal(5000000);
    const std::vector<std::pair<PlaybackControl, int>> cases = {
        { PlaybackControl::PlayPause, PlayerButtonCode::PlayPause },
        { PlaybackControl::PrevFrame, PlayerButtonCode::PrevFrame },
        { PlaybackControl::NextFrame, PlayerButtonCode::NextFrame },
        { PlaybackControl::GotoStart, PlayerButtonCode::FirstFrame },
        { PlaybackControl::GotoEnd, PlayerButtonCode::LastFrame },
    };
    for (const auto& [control, code] : cases) {
        observer.buttons.clear();
        Playback()->Click(control);
        // The count is asserted before front is read, since front on an empty vector is undefined.
        ASSERT_EQ(observer.buttons.size(), 1u) << int(control);
        EXPECT_EQ(observer.buttons.front(), code);
    }
    // A null observer detaches the old one: the next click must reach nobody and must not fail.
    logic.SetObserver(nullptr);
    observer.buttons.clear();
    Playback()->Click(PlaybackControl::GotoEnd);
    EXPECT_TRUE(observer.buttons.empty());
}

TEST_F(ControlPanelLogicTest, AStepWhilePlayingPausesFirst)
{
    Source(10000000);
    emit logic.SetPositionSignal(5000000);
    logic.OnPlay();
    // Makes sure that OnPlay has reached the panel; otherwise the click below would go through the
    // paused case.
    ASSERT_TRUE(panel.IsPlaying());
    Playback()->Click(PlaybackControl::NextFrame);
    EXPECT_EQ(observer.buttons, (std::vector<int> { PlayerButtonCode::PlayPause, PlayerButtonCode::NextFrame }));
    // The observer only records the PlayPause request and does not act on it, so OnPause gives the
    // player's answer. The second click then sends the step alone.
    logic.OnPause();
    observer.buttons.clear();
    Playback()->Click(PlaybackControl::NextFrame);
    EXPECT_EQ(observer.buttons, (std::vector<int> { PlayerButtonCode::NextFrame }));
}

TEST_F(ControlPanelLogicTest, FullScreenTogglesBackAndForth)
{
    Source(10000000);
    logic.ResetForItem(true, true);
    panel.GetPlayerToolbar()->Click(PlayerToolbarControl::Fullscreen);
    // The first switch comes from the button and the second from the method. Both have to work on
    // one state, or the second report would be true again.
    logic.ToggleFullScreen();
    const std::vector<std::pair<int, bool>> expected
        = { { PlayerButtonCode::FullScreen, true }, { PlayerButtonCode::FullScreen, false } };
    EXPECT_EQ(observer.toggles, expected);
}

TEST_F(ControlPanelLogicTest, ClearingTheSourceResetsAndDisablesTheControls)
{
    Source(10000000);
    logic.ResetForItem(true, true);
    emit logic.SetPositionSignal(4000000);
    std::vector<avTime> positions;
    // Connected only after the report of 4000000, so the vector holds just what the clearing
    // itself emits: one position, 0.
    QObject::connect(&logic, &ControlPanelLogic::SetPositionSignal, [&](avTime p) { positions.push_back(p); });
    emit logic.SetSourceSignal(std::string(), 0);
    EXPECT_EQ(positions, std::vector<avTime> { 0 });
    EXPECT_EQ(logic.GetPosition(), 0);
    const auto toolbar = panel.GetPlayerToolbar();
    EXPECT_FALSE(toolbar->GetControl(PlayerToolbarControl::Fullscreen)->isEnabled());
    EXPECT_FALSE(toolbar->GetControl(PlayerToolbarControl::Volume)->isEnabled());
    for (PlaybackControl control : { PlaybackControl::PlayPause, PlaybackControl::PrevFrame,
             PlaybackControl::NextFrame, PlaybackControl::GotoStart, PlaybackControl::GotoEnd }) {
        EXPECT_FALSE(Enabled(control)) << int(control);
    }
}

TEST_F(ControlPanelLogicTest, AnItemWithoutPictureOffersNoSnapshotAndOneWithoutSoundNoVolume)
{
    Source(10000000);
    const auto toolbar = panel.GetPlayerToolbar();
    // The first argument is about the picture and the second about the sound. The second call
    // turns both answers round, which shows that a control disabled for one item is enabled again
    // for the next.
    logic.ResetForItem(false, true);
    EXPECT_FALSE(toolbar->GetControl(PlayerToolbarControl::Snapshot)->isEnabled());
    EXPECT_TRUE(toolbar->GetControl(PlayerToolbarControl::Volume)->isEnabled());
    logic.ResetForItem(true, false);
    EXPECT_TRUE(toolbar->GetControl(PlayerToolbarControl::Snapshot)->isEnabled());
    EXPECT_FALSE(toolbar->GetControl(PlayerToolbarControl::Volume)->isEnabled());
}

// A panel that gives null for both the toolbar and the timeline, the two things the logic asks it
// for by pointer.
class PanelWithoutControls : public IControlPanel {
public:
    std::shared_ptr<Ostrel::Adapters::IPlayerToolbar> GetPlayerToolbar() const override { return nullptr; }
    std::shared_ptr<IPlaybackTimeline> GetPlaybackTimeline() const override { return nullptr; }
    void SetTimelineEnabled(bool) override { }
    void SetTimeRange(avTime, avTime) override { }
    void SetPlaying(bool) override { }
};

TEST(ControlPanelLogicBinding, AStripWithoutItsControlsIsRefused)
{
    ControlPanelLogic logic;
    PanelWithoutControls panel;
    // The message is compared as well as the type, so the exception is caught by hand. FAIL
    // returns from the test without throwing, so the handler below does not see it.
    try {
        logic.SetControlPanel(&panel);
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Player controls are missing!");
    }
}

TEST(PlayerControlPanelVolume, TheTooltipShowsThePercentage)
{
    PlayerControlPanel panel;
    const auto volume = panel.GetPlayerToolbar()->GetControl(PlayerToolbarControl::Volume);
    // The control is known here only as a widget, so its value is set through the slot's name. The
    // call returns false if there is no such slot.
    ASSERT_TRUE(QMetaObject::invokeMethod(volume.get(), "setValue", Q_ARG(int, 35)));
    EXPECT_EQ(volume->toolTip(), QStringLiteral("35%"));
}

TEST(PlayerControlPanelLayout, ThePlayerShowsTheViewSwitchAndTheTrimToolTheCutControls)
{
    PlayerControlPanel panel;
    // In Qt a child widget does not count as visible until its window is shown, so the panel is
    // shown before any visibility is asked for.
    panel.show();
    const auto toolbar = panel.GetPlayerToolbar();
    panel.SetToolbarMode(1);
    EXPECT_TRUE(toolbar->IsVisible(PlayerToolbarControl::ViewMode));
    EXPECT_FALSE(toolbar->IsVisible(PlayerToolbarControl::CutControls));
    panel.ShowCutMarkers();
    EXPECT_TRUE(panel.IsInCutMode());
    EXPECT_FALSE(toolbar->IsVisible(PlayerToolbarControl::ViewMode));
    EXPECT_TRUE(toolbar->IsVisible(PlayerToolbarControl::CutControls));
    // Mode 2 has neither group. Coming from the cut markers, it has to hide the cut controls as
    // well and not only leave the view switch hidden.
    panel.SetToolbarMode(2);
    EXPECT_FALSE(toolbar->IsVisible(PlayerToolbarControl::ViewMode));
    EXPECT_FALSE(toolbar->IsVisible(PlayerToolbarControl::CutControls));
}

} // namespace
} // namespace Zelmar
