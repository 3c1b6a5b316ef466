/*
 * Pins down when ExternalStimulusController runs an offered action and when it holds it back.
 * Tests offer counting actions through the gateway, then use Perform or Apply on a group, and the
 * counters show how often each action ran. The action's name decides its group: THANK_FOR_INSTALL
 * falls under AfterInstallation, which starts out blocked, while an ungrouped name runs at once.
 */
#include "ExternalStimulus/ExternalStimulusController.h"

#include <gtest/gtest.h>

using Zelmar::ExternalStimulus::Action;
using Zelmar::Ostrel::ExternalStimulusController;

namespace {

class ExternalStimulusTest : public ::testing::Test {
protected:
    // The counter is captured by reference, so it must still exist whenever a held action runs.
    Action Counting(const std::string& name, int& counter)
    {
        return Action {name, [&counter] { ++counter; }};
    }

    ExternalStimulusController controller;
};

} // namespace

TEST_F(ExternalStimulusTest, ThankYouIsHeldBackUntilExecutedOnce)
{
    int runs = 0;
    controller.GetGateway()->Stimulate(Counting("THANK_FOR_INSTALL", runs));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(controller.IsBlocked(ExternalStimulusController::AfterInstallation));

    controller.Perform(ExternalStimulusController::Execute, {ExternalStimulusController::AfterInstallation});
    EXPECT_EQ(runs, 1);
    controller.Perform(ExternalStimulusController::Execute, {ExternalStimulusController::AfterInstallation});
    EXPECT_EQ(runs, 1) << "an executed action is no longer pending";
}

TEST_F(ExternalStimulusTest, ExecuteWithNothingStoredUnblocksSoALaterStimulusRunsAtOnce)
{
    // Nothing is stored yet, but the call still lifts the block, so the action offered next is not
    // held.
    controller.Perform(ExternalStimulusController::Execute, {ExternalStimulusController::AfterInstallation});
    int runs = 0;
    controller.GetGateway()->Stimulate(Counting("THANK_FOR_INSTALL", runs));
    EXPECT_EQ(runs, 1);
}

TEST_F(ExternalStimulusTest, UngroupedActionRunsAtOnceOrAtTheNextFlushWhenOfferedFromARunningAction)
{
    int outer = 0;
    int inner = 0;
    auto gateway = controller.GetGateway();
    gateway->Stimulate(Action {"OUTER", [&] {
                                   ++outer;
                                   gateway->Stimulate(Counting("INNER", inner));
                                   EXPECT_EQ(inner, 0) << "the storage is busy: the inner action waits";
                               }});
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1) << "the outer call's flush runs it";
}

TEST_F(ExternalStimulusTest, GroupAllHasNoIdsButExecutesAndClearsEverything)
{
    int thanks = 0;
    int other = 0;
    controller.GetGateway()->Stimulate(Counting("THANK_FOR_INSTALL", thanks));
    // Unblocking All reaches no single group, so AfterInstallation stays blocked; All itself and
    // the unknown id 17 answer as not blocked.
    controller.Apply(ExternalStimulusController::Unblock, ExternalStimulusController::All);
    EXPECT_TRUE(controller.IsBlocked(ExternalStimulusController::AfterInstallation));
    EXPECT_FALSE(controller.IsBlocked(ExternalStimulusController::All));
    EXPECT_FALSE(controller.IsBlocked(17));

    controller.Apply(ExternalStimulusController::Execute, ExternalStimulusController::All);
    EXPECT_EQ(thanks, 1) << "executing everything runs held-back actions too";

    // Executing All did not lift the block: otherwise this action would run at once and the count
    // would be 2 instead of 1.
    controller.GetGateway()->Stimulate(Counting("THANK_FOR_INSTALL", thanks));
    controller.Apply(ExternalStimulusController::Remove, ExternalStimulusController::All);
    controller.Apply(4, ExternalStimulusController::AfterInstallation);
    controller.Perform(ExternalStimulusController::Execute, {ExternalStimulusController::AfterInstallation});
    EXPECT_EQ(thanks, 1) << "removed actions never run";
    EXPECT_EQ(other, 0);
}
