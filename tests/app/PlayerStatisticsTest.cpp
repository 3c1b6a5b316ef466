// The preview player's usage counters and the event sent when its window closes.

#include "Statistics/PlayerStatistics.h"

#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "support/TrackerDoubles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Zelmar {
namespace {

using Ostrel::PlayerStatistics;

using EventRecorder = Zelmar::Test::EventRecorder;

// The statistics object is a singleton that outlives each test, so whatever one test leaves in it
// would reach the next. SetUp therefore puts back the tracker, the sending switch, the context and
// the counters. The recorder is new for each test, because gtest builds a new fixture object each
// time.
class PlayerStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        statistics.SetTracker(std::make_shared<Tracking::GeneralZelmarTracker>(recorder));
        // Set again for each test, since one of them turns sending off and the singleton would
        // keep that.
        statistics.SetSendOnClose(true);
        // Context 0 is the one whose clicks are counted here; some tests leave the singleton in
        // context 1.
        statistics.OnPlayerWindowShown(0);
        // A close in context 1 or without a tracker keeps the counts, so a leftover from such a
        // test has to be cleared by hand.
        statistics.ResetCounters();
    }
    // Without this the singleton would go on reporting to the recorder of a finished test.
    void TearDown() override { statistics.SetTracker(nullptr); }

    PlayerStatistics& statistics = PlayerStatistics::GetInstance();
    std::shared_ptr<EventRecorder> recorder = std::make_shared<EventRecorder>();
};

TEST_F(PlayerStatisticsTest, ClosingTheWindowSendsWhatWasCountedAndStartsAfresh)
{
    for (int i = 0; i < 3; ++i) {
        statistics.CountNextFrameClicked();
    }
    statistics.CountPlayClicked();
    statistics.SetFullScreen(true);
    // Leaving full screen before the close must not take the mark back: the event still says YES,
    // because it tells whether full screen was used at all.
    statistics.SetFullScreen(false);
    statistics.SetScreenshotClicked();
    statistics.OnPlayerWindowClosed();
    // Stops the test here on a miss, as the lines below read the first event.
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].first, "PLAYER_LAUNCH");
    const auto& params = recorder->events[0].second;
    EXPECT_EQ(params.at("NEXT_FRAME_CLICKED"), "3");
    EXPECT_EQ(params.at("PLAY_CLICKED"), "1");
    EXPECT_EQ(params.at("PREV_FRAME_CLICKED"), "0");
    EXPECT_EQ(params.at("FULL_SCREEN"), "YES");
    EXPECT_EQ(params.at("SCREENSHOT_CLICKED"), "YES");
    EXPECT_EQ(params.at("SESSION_DURATION"), "0");
    EXPECT_EQ(statistics.GetParams().at("NEXT_FRAME_CLICKED"), "0");
}

TEST_F(PlayerStatisticsTest, CountsStopAtTheLimitAndOutsideTheirContext)
{
    // Ten clicks past the limit: the counter has to stay at MaxCount.
    for (int i = 0; i < PlayerStatistics::MaxCount + 10; ++i) {
        statistics.CountFileEndClicked();
    }
    EXPECT_EQ(statistics.GetParams().at("FILE_END_CLICKED"), std::to_string(PlayerStatistics::MaxCount));
    statistics.SetActiveContext(1);
    statistics.CountFileStartClicked();
    EXPECT_EQ(statistics.GetParams().at("FILE_START_CLICKED"), "0");
    // Closed in another context: nothing is sent, and the counts stay for the visit that owns them.
    statistics.OnPlayerWindowClosed();
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(statistics.GetParams().at("FILE_END_CLICKED"), std::to_string(PlayerStatistics::MaxCount));
}

TEST_F(PlayerStatisticsTest, NothingIsSentWhenSendingOnCloseIsOff)
{
    // A close with sending off still clears the counts, unlike a close without a tracker, which
    // keeps them.
    statistics.SetSendOnClose(false);
    statistics.CountPlayClicked();
    statistics.OnPlayerWindowClosed();
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(statistics.GetParams().at("PLAY_CLICKED"), "0");
}

TEST_F(PlayerStatisticsTest, MarksOutsideTheirContextAndClosesWithoutATrackerChangeNothing)
{
    statistics.SetActiveContext(1);
    statistics.SetFullScreen(true);
    statistics.SetScreenshotClicked();
    EXPECT_EQ(statistics.GetParams().at("FULL_SCREEN"), "NO");
    EXPECT_EQ(statistics.GetParams().at("SCREENSHOT_CLICKED"), "NO");

    // Back in context 0 the click counts, so the missing tracker is the one thing that holds the
    // event back.
    statistics.SetActiveContext(0);
    statistics.CountPlayClicked();
    statistics.SetTracker(nullptr);
    statistics.OnPlayerWindowClosed();
    EXPECT_EQ(statistics.GetParams().at("PLAY_CLICKED"), "1") << "nothing was sent, so nothing is forgotten";
    EXPECT_TRUE(recorder->events.empty());
}

// The program may end with the window still shown, and then no close event reaches it.
TEST_F(PlayerStatisticsTest, TheQuitReportsAPlayerStillShownOnce)
{
    struct Case {
        const char* name;
        int context;
        bool closedBefore;
        std::size_t events;
    };
    // In the second case the close sends the event and the quit must add none, so the total is
    // still 1. In the third the click falls in context 1, so neither the count nor the quit leads
    // to an event.
    for (const Case& c : { Case { "player open at the quit", 0, false, 1u },
             Case { "player closed before the quit", 0, true, 1u },
             Case { "editor open at the quit: its own record", 1, false, 0u } }) {
        // The cases share one recorder, so each starts with an empty list.
        recorder->events.clear();
        statistics.OnPlayerWindowShown(c.context);
        statistics.CountPlayClicked();
        if (c.closedBefore) {
            statistics.OnPlayerWindowClosed();
        }
        statistics.OnApplicationQuit();
        // The second quit must find nothing left to report; a repeat would make the count 2.
        statistics.OnApplicationQuit();
        ASSERT_EQ(recorder->events.size(), c.events) << c.name;
        if (c.events) {
            EXPECT_EQ(recorder->events[0].first, "PLAYER_LAUNCH") << c.name;
            EXPECT_EQ(recorder->events[0].second.at("PLAY_CLICKED"), "1") << c.name;
        }
    }
}

} // namespace
} // namespace Zelmar
