// The trim tool in the real editor window, through the effect controller, offscreen with SDL's
// dummy sound: markers set and a segment cut from the strip's buttons, undo and redo from the
// same bar, the segments applied by leaving the tool (its page has no Apply), Reset from the
// editor page, and what the list item holds after each.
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
using Ostrel::Entities::ObjectProxy;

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

    // Another tool chosen: the trim tool's segments reach the file without asking.
    void LeaveTool() { effects->ActivateEffect(Ostrel::EffectKeys::GUI_EFFECT_ADJUST_COLORS); }
    std::shared_ptr<DataItem> Edited() const { return effects->GetEffectController()->GetItem(uid); }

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

TEST_F(TrimToolTest, CutFromTheStripUndoRedoReachTheListItemWhenTheToolIsLeft)
{
    const avTime duration = ListItem()->GetSourceMetadata().duration;
    ASSERT_GT(duration, 1900000);
    // Trim changes are applied without the page's Apply; every other tool has it.
    EXPECT_FALSE(ApplyButton()->isVisibleTo(window));
    PressAt(800000, "cutWidgetSetCutMarkerButton");
    PressAt(1600000, "cutWidgetSetCutMarkerButton");
    PressAt(1200000, "cutWidgetCutButton");

    const auto panel = TrimSettingsWidget::GetCutItemCollectionPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(ResetButton()->isEnabled());
    // Nothing reaches the list item while the tool is open.
    EXPECT_TRUE(ListItem()->GetCutIntervals().empty());

    const Intervals cut = WithDeleted(Segments({ 800000, 1600000 }, duration), 2);
    Button("undoButton")->click();
    Button("redoButton")->click();
    LeaveTool();
    EXPECT_TRUE(ApplyButton()->isVisibleTo(window));
    EXPECT_EQ(ListItem()->GetCutIntervals(), cut) << Describe(ListItem()->GetCutIntervals());
    EXPECT_EQ(ListItem()->GetDestinationDuration(true), duration - 800000);

    Open();
    EXPECT_FALSE(ApplyButton()->isVisibleTo(window));
    ResetButton()->click();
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
    LeaveTool();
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
    LeaveTool();
    EXPECT_GT(ListItem()->GetDestinationDuration(true), 0);
    for (const CutInterval& interval : ListItem()->GetCutIntervals()) {
        EXPECT_LT(interval.start, interval.end) << Describe(ListItem()->GetCutIntervals());
    }
}

// Leaving the tool writes the list item once, however often the cut model reports back while it
// applies.
TEST_F(TrimToolTest, LeavingTheToolReachesTheListItemOnce)
{
    int changes = 0;
    items.onChanged = [&changes](std::uint32_t) { ++changes; };
    PressAt(800000, "cutWidgetSetCutMarkerButton");
    PressAt(400000, "cutWidgetCutButton");
    ASSERT_EQ(changes, 0) << "nothing reaches the list while the tool is open";
    LeaveTool();
    EXPECT_EQ(changes, 1);
    items.onChanged = nullptr;
}

// "As separate files" counts the kept segments from one list: two kept of three make files of
// their own, but only once the editor closes; leaving the tool keeps the file whole.
TEST_F(TrimToolTest, SeparateFilesCountsTheKeptSegments)
{
    TrimToolPanel* trim = effects->GetEffectController()->GetTrimPanel();
    trim->GetCutPresenter()->SetSaveMode(Ostrel::UseCases::ICutPresenter::SeparateFiles);
    EXPECT_FALSE(trim->WantsSplit(*Edited())) << "one segment is nothing to split";
    PressAt(600000, "cutWidgetSetCutMarkerButton");
    PressAt(1200000, "cutWidgetSetCutMarkerButton");
    PressAt(900000, "cutWidgetCutButton");
    EXPECT_TRUE(trim->WantsSplit(*Edited()));
    QSignalSpy split(effects->GetEffectController().get(), &EffectController::ItemSplit);
    LeaveTool();
    EXPECT_EQ(split.count(), 0);
    ASSERT_TRUE(Edited());
    EXPECT_TRUE(trim->WantsSplit(*Edited())) << "the choice holds for the rest of the session";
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

// Once a segment's save is over, Reset is offered again only for something to reset; what the
// tool reports while the save runs does not offer it early.
TEST_F(TrimToolTest, AfterASaveResetIsOfferedOnlyForSomethingToReset)
{
    ObjectProxy* proxy = Ostrel::Entities::ObjectProxy::Instance();
    emit proxy->ControlsEnableRequsted(false);
    emit proxy->ControlsEnableRequsted(true);
    EXPECT_FALSE(ResetButton()->isEnabled()) << "nothing was cut";

    PressAt(800000, "cutWidgetSetCutMarkerButton");
    emit proxy->ControlsEnableRequsted(false);
    PressAt(400000, "cutWidgetCutButton");
    EXPECT_FALSE(ResetButton()->isEnabled()) << "offered while the save runs";
    emit proxy->ControlsEnableRequsted(true);
    EXPECT_TRUE(ResetButton()->isEnabled());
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
    effects.GetEffectController()->OnPlayerCloseRequest();
    for (const CutTest::CutInterval& interval : items.GetItem(uid)->GetCutIntervals()) {
        EXPECT_FALSE(interval.deleted);
    }
}

} // namespace
} // namespace Zelmar
