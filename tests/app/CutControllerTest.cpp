/*
 * Checks that cut pieces given to the two controllers end up in the item's cut filter and can be
 * stepped back and forth. The tests add pieces to a 10 s item and compare the destination
 * duration, which is 10 s less what was cut, with what the observer heard. CutController reaches
 * its item through a proxy and reports to registered observers, while TrimController is given the
 * item directly and is checked through its own state and the item's duration.
 */
#include "CutTestSupport.h"

#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "Features/Cut/Adapters/CutController.h"
#include "Player/TrimController.h"
#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Zelmar;
using namespace Zelmar::CutTest;
using namespace Zelmar::Ostrel;
using Interval = UseCases::ICutController::Interval;

namespace {

// The analysis result is set by hand, so the item is ready and has a length without a media file
// being read.
std::shared_ptr<DataItem> TenSecondItem()
{
    auto item = std::make_shared<DataItem>(ioPath("/videos/ten.mp4"), nullptr);
    DataItem::AnalysisResult analysis;
    analysis.status = DataItemStatusReady;
    analysis.metadata.duration = 10 * Second;
    item->SetAnalysisResult(analysis);
    return item;
}

// The cast gives null if the settings under this id are of another type, and the callers
// dereference the result without a check.
std::shared_ptr<Proc::SettingsFilterCutController> Filter(const DataItem& item)
{
    return std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
        item.GetModelItemWithStreams()->GetSettings(Proc::SettingsFilterCutController::CLASS_ID));
}

// Leaves out the offset so that starts and ends compare as plain pairs, in the order of the
// intervals.
std::vector<std::pair<std::int64_t, std::int64_t>> Pieces(const std::vector<Interval>& intervals)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> pieces;
    for (const Interval& interval : intervals) {
        pieces.emplace_back(interval.start, interval.end);
    }
    return pieces;
}

// Writes the three kinds of report into one log so that their order shows. An add is stored as its
// durations before and after; the other two carry one duration, so the first number is a tag, -1
// for a revert and -2 for a step forward. The status is kept for adds alone.
struct Durations : UseCases::ICutControllerObserver {
    void OnIntervalsAdded(UseCases::ICutController::Status s, const std::vector<Interval>&, std::int64_t before,
        std::int64_t after) override
    {
        status = s;
        log.emplace_back(before, after);
    }
    void OnLastIntervalReverted(UseCases::ICutController::Status, std::int64_t duration) override
    {
        log.emplace_back(-1, duration);
    }
    void OnNextIntervalApplied(UseCases::ICutController::Status, std::int64_t duration) override
    {
        log.emplace_back(-2, duration);
    }
    UseCases::ICutController::Status status = UseCases::ICutController::Status::Success;
    std::vector<std::pair<std::int64_t, std::int64_t>> log;
};

class CutControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The controller was built while the proxy was still empty, so these tests also show that
        // it finds an item that arrives later.
        proxy->SetItem(item);
        controller.RegisterEventHandler(&durations);
    }
    // The observer is registered by address and is declared after the controller, so it is
    // destroyed first and has to be taken off before that.
    void TearDown() override { controller.UnregisterEventHandler(&durations); }

    std::shared_ptr<DataItem> item = TenSecondItem();
    // Must stay above the controller, whose initializer uses it.
    std::shared_ptr<Entities::DataItemProxy> proxy = std::make_shared<Entities::DataItemProxy>();
    Adapters::CutController controller { proxy };
    Durations durations;
};

TEST_F(CutControllerTest, PiecesBecomeTheFilterAndStepBackAndForth)
{
    controller.AddIntervals({ { 1 * Second, 2 * Second }, { 5 * Second, 7 * Second } });
    // The pieces are 1 s and 2 s long, so 7 s of 10 s remain.
    EXPECT_EQ(durations.log.back(), std::make_pair(10 * Second, 7 * Second));
    EXPECT_EQ(item->GetDestinationDuration(true), 7 * Second);
    EXPECT_EQ(Pieces(controller.GetIntervals()),
        (std::vector<std::pair<std::int64_t, std::int64_t>> { { Second, 2 * Second }, { 5 * Second, 7 * Second } }));
    for (const Interval& interval : controller.GetIntervals()) {
        EXPECT_EQ(interval.offset, UseCases::ICutController::Unset);
    }

    controller.RevertLastInterval();
    // Both pieces came in one call, yet a revert takes back just the later one: 7 s + 2 s = 9 s.
    EXPECT_EQ(durations.log.back(), std::make_pair(std::int64_t(-1), 9 * Second));
    controller.ApplyNextInterval();
    EXPECT_EQ(durations.log.back(), std::make_pair(std::int64_t(-2), 7 * Second));

    // A new piece after a revert drops what was reverted.
    controller.RevertLastInterval();
    // The piece from 1 s to 2 s is still in force, so this one makes 10 - 1 - 1 = 8 s. If the
    // reverted 2 s piece could still be applied, the next step would give 6 s.
    controller.AddIntervals({ { 8 * Second, 9 * Second } });
    EXPECT_EQ(item->GetDestinationDuration(true), 8 * Second);
    controller.ApplyNextInterval();
    EXPECT_EQ(item->GetDestinationDuration(true), 8 * Second) << "nothing left to apply";

    controller.Reset();
    // A reset switches the filter off as well as emptying the list, unlike Clear in the next test.
    EXPECT_FALSE(Filter(*item)->IsEnabled());
    EXPECT_TRUE(controller.GetIntervals().empty());
    EXPECT_EQ(controller.GetMinIntervalDuration(), 4200);
}

TEST_F(CutControllerTest, ClearKeepsTheFilterAndTheNextAddStartsFromIt)
{
    controller.AddIntervals({ { 1 * Second, 2 * Second } });
    controller.Clear();
    EXPECT_TRUE(Filter(*item)->IsEnabled());
    controller.AddIntervals({ { 4 * Second, 5 * Second } });
    // Clear left the first piece in the filter, and the new one joins it: 10 - 1 - 1 = 8 s.
    // Starting from an empty list would give 9 s.
    EXPECT_EQ(item->GetDestinationDuration(true), 8 * Second);
    // An empty add rewrites what there is and still reports.
    controller.AddIntervals({});
    EXPECT_EQ(durations.log.back(), std::make_pair(8 * Second, 8 * Second));
    // Reverting a piece that was added twice takes both copies.
    controller.AddIntervals({ { 4 * Second, 5 * Second } });
    controller.RevertLastInterval();
    // With one copy of the piece from 4 s to 5 s left behind, the duration would still be 8 s.
    EXPECT_EQ(item->GetDestinationDuration(true), 9 * Second);
}

TEST(CutControllerWithoutItem, ReportsNoItemAndChangesNothing)
{
    auto proxy = std::make_shared<Entities::DataItemProxy>();
    Adapters::CutController controller(proxy);
    Durations durations;
    controller.RegisterEventHandler(&durations);
    controller.AddIntervals({ { 0, Second } });
    EXPECT_EQ(durations.status, UseCases::ICutController::Status::NoItem);
    // Without an item there is no duration to report, so both values are Unset, but the observer
    // is still told.
    EXPECT_EQ(durations.log.back(), std::make_pair(UseCases::ICutController::Unset, UseCases::ICutController::Unset));
    EXPECT_TRUE(controller.GetIntervals().empty());
    // Out of their limits the steps do nothing rather than read past the history.
    controller.RevertLastInterval();
    controller.ApplyNextInterval();
    controller.Reset();
    controller.UnregisterEventHandler(&durations);
}

// Undo goes back one AddInterval call at a time: 7 s, then 9 s, then no filter. An undo beyond
// that changes nothing.
TEST(TrimController, EveryCutCanBeUndoneBackToNoFilter)
{
    const std::shared_ptr<DataItem> item = TenSecondItem();
    TrimController trim;
    EXPECT_TRUE(trim.IsTrimEmpty());
    EXPECT_EQ(trim.GetCutFilter(), nullptr);
    trim.SetItem(item);
    trim.AddInterval(1 * Second, 2 * Second);
    trim.AddInterval(3 * Second, 5 * Second);
    EXPECT_EQ(item->GetDestinationDuration(true), 7 * Second);
    trim.Undo();
    EXPECT_EQ(item->GetDestinationDuration(true), 9 * Second);
    trim.Undo();
    EXPECT_TRUE(trim.IsTrimEmpty());
    trim.Undo();
    EXPECT_TRUE(trim.IsTrimEmpty());

    trim.AddInterval(1 * Second, 2 * Second);
    trim.Reset();
    // Reset ends the history too, so this undo must not bring back the cut made before it.
    trim.Undo();
    EXPECT_TRUE(trim.IsTrimEmpty());
}

TEST(TrimController, TheHistoryFollowsToAnotherItem)
{
    const std::shared_ptr<DataItem> first = TenSecondItem();
    const std::shared_ptr<DataItem> second = TenSecondItem();
    TrimController trim;
    trim.SetItem(first);
    trim.AddInterval(1 * Second, 2 * Second);
    trim.AddInterval(3 * Second, 4 * Second);
    trim.SetItem(second);
    // The second item was never cut itself. The undo gives it the state with one 1 s piece, so 9 s
    // remain.
    trim.Undo();
    // The filter as it was on the first item before its second cut.
    EXPECT_EQ(second->GetDestinationDuration(true), 9 * Second);
}

} // namespace
