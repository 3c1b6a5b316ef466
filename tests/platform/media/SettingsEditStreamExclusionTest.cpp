/*
 * Checks what each view of a stream leaves out after a series of SetExcludedSettings calls. The
 * first argument of a call is a set of bits: 1 is the source, 2 the output, and adding 16 limits
 * the list to the player, so 17 is the player's source view. A player view gives the general list
 * joined with its own, while a plain view gives the general one alone.
 */
#include "media/ProcessingApi/PlayMode.h"
#include "media/ProcessingSettings/SettingsEditStream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::Proc;

namespace {

using Lists = std::vector<std::pair<int, std::vector<std::string>>>;

struct ExclusionCase {
    const char* name;
    // Calls of SetExcludedSettings, in order.
    Lists calls;
    // What each of the views 1, 2, 17 and 18 leaves out afterwards.
    std::vector<std::string> source, output, playerSource, playerOutput;
};

class SettingsEditStreamExclusionTest : public ::testing::TestWithParam<ExclusionCase> { };

TEST_P(SettingsEditStreamExclusionTest, ListsReachTheViewsOfTheirBits)
{
    const ExclusionCase& c = GetParam();
    const SettingsEditStreamPtr stream = SettingsEditStream::Create(SettingsEditStream::KIND_VIDEO, 0);
    // The order counts: a later list for the same bits replaces the earlier one, so { 1, R } and
    // then { 1, C } leaves C.
    for (const auto& call : c.calls) {
        stream->SetExcludedSettings(call.first, call.second);
    }
    EXPECT_EQ(stream->GetExcludedSettings(PlayModeSource), c.source);
    EXPECT_EQ(stream->GetExcludedSettings(PlayModeOutput), c.output);
    EXPECT_EQ(stream->GetExcludedSettings(PlayModePlayerSource), c.playerSource);
    EXPECT_EQ(stream->GetExcludedSettings(PlayModePlayerOutput), c.playerOutput);
}

const std::vector<std::string> R { "R" };
const std::vector<std::string> C { "C" };
const std::vector<std::string> None {};

// Clearing is not symmetrical. After { 1, R } and { 17, C }, an empty list for 17 removes C only,
// and both source views still give R. An empty list for 1 also empties what was set through 17.
INSTANTIATE_TEST_SUITE_P(Modes, SettingsEditStreamExclusionTest,
    ::testing::Values(ExclusionCase { "Nothing", {}, None, None, None, None },
        ExclusionCase { "SourceReachesThePlayersSourceView", { { 1, R } }, R, None, R, None },
        ExclusionCase { "PlayerSourceStaysInThePlayer", { { 17, R } }, None, None, R, None },
        ExclusionCase { "BothViewsReachEveryView", { { 3, R } }, R, R, R, R },
        ExclusionCase { "OutputOnly", { { 2, C } }, None, C, None, C },
        // What the crop tool does while it is open, and when it closes.
        ExclusionCase {
            "CropToolSetsThenClearsThroughBothViews", { { 1, R }, { 17, R }, { 3, {} } }, None, None, None, None },
        ExclusionCase { "ClearingTheSourceClearsThePlayersSourceToo", { { 1, R }, { 17, R }, { 2, C }, { 1, {} } },
            None, C, None, C },
        ExclusionCase {
            "ClearingThePlayerLeavesTheGeneralList", { { 1, R }, { 17, C }, { 17, {} } }, R, None, R, None },
        ExclusionCase { "ListsJoinWithoutRepeats", { { 1, R }, { 17, { "R", "C" } } }, R, None, { "R", "C" }, None },
        ExclusionCase { "ANewListReplacesTheOld", { { 1, R }, { 1, C } }, C, None, C, None }),
    [](const ::testing::TestParamInfo<ExclusionCase>& info) { return std::string(info.param.name); });

TEST(SettingsEditStreamExclusionCloneTest, ClonesKeepTheirOwnLists)
{
    const SettingsEditStreamPtr stream = SettingsEditStream::Create(SettingsEditStream::KIND_VIDEO, 0);
    stream->SetExcludedSettings(1, R);
    // The copy is taken between setting and clearing. It must still give R in the player's source
    // view, although R was set through bit 1 and the original is then emptied through 3, which is
    // 1 and 2 together.
    const SettingsEditStreamPtr copy = stream->Clone();
    stream->SetExcludedSettings(3, {});
    EXPECT_EQ(copy->GetExcludedSettings(PlayModePlayerSource), R);
    EXPECT_TRUE(stream->GetExcludedSettings(PlayModePlayerSource).empty());
}

} // namespace
