// The trim tool in the real player window, offscreen with SDL's dummy sound: markers set and a
// segment cut from the strip's buttons, undo and redo from the same bar, Apply and Reset from the
// tool's panel, and what the list item holds after each.
#include "CutTestSupport.h"
#include "PlayerTestSupport.h"

#include "Effect/SettingsWidgets/TrimSettingsWidget.h"
#include "Features/Cut/Adapters/ICutItemCollectionPanel.h"
#include "Features/Cut/Adapters/ITimelinePresenter.h"
#include "Player/PlayerControlPanel.h"
#include "Player/PlayerController.h"
#include "Player/PlayerWidget.h"
#include "Player/TrimTool.h"
#include "Player/TrimToolPanel.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaFixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace Zelmar {
namespace {

using namespace CutTest;

class TrimToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        PlayerTest::UseDummyAudio();
        media = std::make_unique<Zelmar::Test::MediaFixture>();
        Zelmar::Test::VideoSpec spec;
        spec.seconds = 2.0;
        clip = media->Make(spec);
    }
    static void TearDownTestSuite() { media.reset(); }

    void SetUp() override
    {
        window = std::make_unique<PlayerWidget>();
        controller = std::make_unique<PlayerController>(items, std::make_shared<InMemorySettingsManager>());
        controller->SetParentFrame(window->GetPlayerStackedWidget());
        controller->SetControlPanel(window->GetPlaybackControlPanel());
        controller->Initialize();
        tool = std::make_unique<TrimTool>(window.get(), controller.get(), items);
        uid = items.Add(clip);
        window->GetPlaybackControlPanel()->ShowCutMarkers();
        tool->Open(uid);
    }

    void TearDown() override
    {
        tool.reset();
        controller.reset();
        window.reset();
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

    std::shared_ptr<DataItem> ListItem() const { return items.GetItem(uid); }

    static std::unique_ptr<Zelmar::Test::MediaFixture> media;
    static std::string clip;
    PlayerTest::ItemSource items;
    std::unique_ptr<PlayerWidget> window;
    std::unique_ptr<PlayerController> controller;
    std::unique_ptr<TrimTool> tool;
    std::uint32_t uid = 0;
};

std::unique_ptr<Zelmar::Test::MediaFixture> TrimToolTest::media;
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
    QPushButton* apply = tool->GetPanel()->GetApplyButton();
    QPushButton* reset = tool->GetPanel()->GetResetButton();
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
    tool->GetPanel()->GetApplyButton()->click();
    // One marker, nothing deleted: the whole file stays.
    EXPECT_EQ(ListItem()->GetCutIntervals(), Segments({ 1000000 }, duration));
    EXPECT_EQ(ListItem()->GetDestinationDuration(true), duration);
}

TEST_F(TrimToolTest, LeavingTheToolKeepsTheSegmentsOnTheItem)
{
    const avTime duration = ListItem()->GetSourceMetadata().duration;
    PressAt(500000, "cutWidgetSetCutMarkerButton");
    PressAt(100000, "cutWidgetCutButton");
    window->GetPlaybackControlPanel()->ResetCutMode();
    tool->Close();
    EXPECT_FALSE(tool->IsOpen());
    EXPECT_EQ(ListItem()->GetCutIntervals(), WithDeleted(Segments({ 500000 }, duration), 1));
    EXPECT_EQ(ListItem()->GetDestinationDuration(true), duration - 500000);

    // Opened again, the tool shows the segments the item holds.
    window->GetPlaybackControlPanel()->ShowCutMarkers();
    tool->Open(uid);
    EXPECT_TRUE(tool->GetPanel()->GetResetButton()->isEnabled());
    tool->GetPanel()->GetResetButton()->click();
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
    tool->GetPanel()->GetApplyButton()->click();
    EXPECT_GT(ListItem()->GetDestinationDuration(true), 0);
    for (const CutInterval& interval : ListItem()->GetCutIntervals()) {
        EXPECT_LT(interval.start, interval.end) << Describe(ListItem()->GetCutIntervals());
    }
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
    PlayerWidget window;
    PlayerController controller(items, std::make_shared<InMemorySettingsManager>());
    controller.SetParentFrame(window.GetPlayerStackedWidget());
    controller.SetControlPanel(window.GetPlaybackControlPanel());
    controller.Initialize();
    TrimTool tool(&window, &controller, items);
    const std::uint32_t uid = items.Add("/nonexistent/clip.mp4");
    ASSERT_LE(items.GetItem(uid)->GetSourceMetadata().duration, 0);
    window.GetPlaybackControlPanel()->ShowCutMarkers();
    tool.Open(uid);
    window.GetPlaybackControlPanel()->GetTimelinePresenter()->SetPlaybackTime(1000000);
    window.findChild<QPushButton*>("cutWidgetSetCutMarkerButton")->click();
    window.findChild<QPushButton*>("cutWidgetCutButton")->click();
    tool.GetPanel()->GetApplyButton()->click();
    tool.Close();
    for (const CutTest::CutInterval& interval : items.GetItem(uid)->GetCutIntervals()) {
        EXPECT_FALSE(interval.deleted);
    }
}

} // namespace
} // namespace Zelmar
