// The trim tool in the real editor window, through the effect controller, offscreen with SDL's
// dummy sound: markers set and a segment cut from the strip's buttons, undo and redo from the
// same bar, Apply and Reset from the editor page, and what the list item holds after each.
#include "CutTestSupport.h"
#include "EditorWithPlayerTestSupport.h"
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsToolBar.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/TrimSettingsWidget.h"
#include "Effect/SettingsWidgets/TrimToolPanel.h"
#include "Features/AIUpscaling/Entities/ObjectProxy.h"
#include "Features/Cut/Adapters/ICutItemCollectionPanel.h"
#include "Features/Cut/Adapters/ITimelinePresenter.h"
#include "Features/Cut/Details/Timeline.h"
#include "Features/Cut/UseCases/ICutPresenter.h"
#include "Mediators/EffectMediator.h"
#include "Player/PlayerControlPanel.h"
#include "Player/PlayerController.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaFixture.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Zelmar {
namespace {

using namespace CutTest;

class TrimToolTest : public PlayerTest::EditorWithPlayerTest {
protected:
    static void SetUpTestSuite()
    {
        PlayingSuite::SetUpTestSuite();
        Zelmar::Test::VideoSpec spec;
        spec.seconds = 2.0;
        clip = media->Make(spec);
    }

    void SetUp() override
    {
        EditorWithPlayerTest::SetUp();
        effects->GetEffectController()->GetTrimPanel()->ConnectPlayer(controller.get());
        uid = items.Add(clip);
        Open();
    }

    void Open()
    {
        effects->SetCurrentItem(uid);
        effects->ActivateEffect(Ostrel::EffectKeys::FILTER_CUT_CONTROLLER);
        ASSERT_EQ(effects->GetEffectController()->GetActiveEffectId(), Ostrel::EffectKeys::FILTER_CUT_CONTROLLER);
    }

    QPushButton* Button(const char* name) const { return window->findChild<QPushButton*>(name); }

    // Puts the playhead there and presses a button of the cut bar.
    void PressAt(std::int64_t time, const char* button)
    {
        window->GetPlaybackControlPanel()->GetTimelinePresenter()->SetPlaybackTime(time);
        QPushButton* pressed = Button(button);
        ASSERT_TRUE(pressed) << button;
        pressed->click();
    }

    static std::string clip;
};

std::string TrimToolTest::clip;

TEST_F(TrimToolTest, CutFromTheStripUndoRedoAndApplyReachTheListItem)
{
    const avTime duration = ListItem()->GetSourceMetadata().duration;
    ASSERT_GT(duration, 1900000);
    PressAt(800000, "cutWidgetSetCutMarkerButton");
    PressAt(1600000, "cutWidgetSetCutMarkerButton");
    PressAt(1200000, "cutWidgetCutButton");

    const auto panel = TrimSettingsWidget::GetCutItemCollectionPanel();
    ASSERT_TRUE(panel);
    QAbstractButton* apply = ApplyButton();
    QAbstractButton* reset = ResetButton();
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_TRUE(reset->isEnabled());
    // Nothing reaches the list item before Apply.
    EXPECT_TRUE(ListItem()->GetCutIntervals().empty());

    const Intervals cut = WithDeleted(Segments({ 800000, 1600000 }, duration), 2);
    Button("undoButton")->click();
    Button("redoButton")->click();
    apply->click();
    EXPECT_EQ(ListItem()->GetCutIntervals(), cut) << Describe(ListItem()->GetCutIntervals());
    EXPECT_EQ(ListItem()->GetDestinationDuration(true), duration - 800000);
    EXPECT_FALSE(apply->isEnabled());

    reset->click();
    EXPECT_TRUE(ListItem()->GetCutIntervals().empty());
    EXPECT_EQ(ListItem()->GetDestinationDuration(true), duration);
}

TEST_F(TrimToolTest, UndoTakesBackTheCutBeforeItIsApplied)
{
    const avTime duration = ListItem()->GetSourceMetadata().duration;
    PressAt(1000000, "cutWidgetSetCutMarkerButton");
    PressAt(1500000, "cutWidgetCutButton");
    ASSERT_TRUE(Button("undoButton")->isEnabled());
    Button("undoButton")->click();
    ApplyButton()->click();
    // One marker, nothing deleted: the whole file stays.
    EXPECT_EQ(ListItem()->GetCutIntervals(), Segments({ 1000000 }, duration));
    EXPECT_EQ(ListItem()->GetDestinationDuration(true), duration);
}

TEST_F(TrimToolTest, LeavingTheToolKeepsTheSegmentsOnTheItem)
{
    const avTime duration = ListItem()->GetSourceMetadata().duration;
    PressAt(500000, "cutWidgetSetCutMarkerButton");
    PressAt(100000, "cutWidgetCutButton");
    // Done: leaving the trim tool applies its segments without asking.
    window->GetEffectsWidget()->GetDoneButton()->click();
    EXPECT_TRUE(effects->GetEffectController()->GetActiveEffectId().empty());
    EXPECT_EQ(ListItem()->GetCutIntervals(), WithDeleted(Segments({ 500000 }, duration), 1));
    EXPECT_EQ(ListItem()->GetDestinationDuration(true), duration - 500000);

    // Opened again, the tool shows the segments the item holds.
    Open();
    EXPECT_TRUE(ResetButton()->isEnabled());
    ResetButton()->click();
    EXPECT_EQ(ListItem()->GetDestinationDuration(true), duration);
}

// Markers at the very start and end, and one closer than a frame to another: nothing breaks
// and what is applied still leaves something of the file.
TEST_F(TrimToolTest, MarkersAtTheEdgesAndCloseTogetherLeaveAPlayableItem)
{
    const avTime duration = ListItem()->GetSourceMetadata().duration;
    PressAt(0, "cutWidgetSetCutMarkerButton");
    PressAt(duration, "cutWidgetSetCutMarkerButton");
    PressAt(1000000, "cutWidgetSetCutMarkerButton");
    PressAt(1010000, "cutWidgetSetCutMarkerButton");
    PressAt(1005000, "cutWidgetCutButton");
    PressAt(0, "cutWidgetCutButton");
    PressAt(duration, "cutWidgetCutButton");
    ApplyButton()->click();
    EXPECT_GT(ListItem()->GetDestinationDuration(true), 0);
    for (const CutInterval& interval : ListItem()->GetCutIntervals()) {
        EXPECT_LT(interval.start, interval.end) << Describe(ListItem()->GetCutIntervals());
    }
}

// Apply writes the list item once, however often the cut model reports back while it applies.
TEST_F(TrimToolTest, ApplyReachesTheListItemOnce)
{
    int changes = 0;
    items.onChanged = [&changes](std::uint32_t) { ++changes; };
    PressAt(800000, "cutWidgetSetCutMarkerButton");
    PressAt(400000, "cutWidgetCutButton");
    ASSERT_EQ(changes, 0) << "nothing reaches the list before Apply";
    ApplyButton()->click();
    EXPECT_EQ(changes, 1);
    items.onChanged = nullptr;
}

// "As separate files" counts the kept segments from one list: two kept of three split the item.
TEST_F(TrimToolTest, SeparateFilesCountsTheKeptSegments)
{
    TrimToolPanel* trim = effects->GetEffectController()->GetTrimPanel();
    trim->GetCutPresenter()->SetSaveMode(Ostrel::UseCases::ICutPresenter::SeparateFiles);
    EXPECT_FALSE(trim->WantsSplit()) << "one segment is nothing to split";
    PressAt(600000, "cutWidgetSetCutMarkerButton");
    PressAt(1200000, "cutWidgetSetCutMarkerButton");
    PressAt(900000, "cutWidgetCutButton");
    // Applied, the working copy holds three segments, two of them kept.
    QSignalSpy split(effects->GetEffectController().get(), &EffectController::ItemSplit);
    ApplyButton()->click();
    EXPECT_EQ(split.count(), 1);
}

// The timeline spans the whole source while it is trimmed, whatever part of it the view plays; and
// while segments are saved, nothing else may change the file: the tools, Done and Reset rest.
TEST_F(TrimToolTest, TheTimelineSpansTheSourceAndSavingRestsTheOtherControls)
{
    const avTime duration = ListItem()->GetSourceMetadata().duration;
    PlayerControlPanel* strip = window->GetPlaybackControlPanel();
    strip->SetTimeRange(0, duration / 2);
    const auto* timeline = window->findChild<Ostrel::Details::Timeline*>(QStringLiteral("timeline"));
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->GetTimeBoundsEnd(), duration);

    emit Ostrel::Entities::ObjectProxy::Instance()->ControlsEnableRequsted(false);
    EXPECT_FALSE(window->GetEffectsToolBar()->isEnabled());
    EXPECT_FALSE(window->GetEffectsWidget()->GetDoneButton()->isEnabled());
    EXPECT_FALSE(window->GetEffectsWidget()->GetResetButton()->isEnabled());
    emit Ostrel::Entities::ObjectProxy::Instance()->ControlsEnableRequsted(true);
    EXPECT_TRUE(window->GetEffectsToolBar()->isEnabled());
    EXPECT_TRUE(window->GetEffectsWidget()->GetDoneButton()->isEnabled());
}

// The timeline's hover picture is made from the file shown, the next one included.
TEST_F(TrimToolTest, TheHoverPictureFollowsTheNextFile)
{
    TrimToolPanel* trim = effects->GetEffectController()->GetTrimPanel();
    EXPECT_EQ(trim->GetHoverSource(), clip);
    effects->GetEffectController()->OnPlayerCloseRequest();
    Zelmar::Test::VideoSpec spec;
    spec.seconds = 1.0;
    spec.width = 160;
    const std::string other = media->Make(spec);
    const std::uint32_t next = items.Add(other);
    effects->SetCurrentItem(next);
    EXPECT_EQ(trim->GetHoverSource(), other);
}

} // namespace
} // namespace Zelmar

namespace Zelmar {
namespace {

// A file whose length is not known (it could not be read): the tool opens and closes on it and
// writes no cut.
TEST(TrimToolUnknownDuration, OpensAndAppliesWithoutCutting)
{
    PlayerTest::UseDummyAudio();
    PlayerTest::ItemSource items;
    const auto settings = std::make_shared<InMemorySettingsManager>();
    EffectMediator effects(items, nullptr, settings);
    PlayerWidget& window = *effects.GetEffectController()->GetPlayerWidget();
    PlayerController controller(items, settings);
    PlayerTest::ShowIn(controller, window);
    const std::uint32_t uid = items.Add("/nonexistent/clip.mp4");
    ASSERT_LE(items.GetItem(uid)->GetSourceMetadata().duration, 0);
    effects.SetCurrentItem(uid);
    effects.ActivateEffect(Ostrel::EffectKeys::FILTER_CUT_CONTROLLER);
    window.GetPlaybackControlPanel()->GetTimelinePresenter()->SetPlaybackTime(1000000);
    window.findChild<QPushButton*>("cutWidgetSetCutMarkerButton")->click();
    window.findChild<QPushButton*>("cutWidgetCutButton")->click();
    window.GetEffectsWidget()->GetApplyButton()->click();
    effects.GetEffectController()->OnPlayerCloseRequest();
    for (const CutTest::CutInterval& interval : items.GetItem(uid)->GetCutIntervals()) {
        EXPECT_FALSE(interval.deleted);
    }
}

} // namespace
} // namespace Zelmar
