/*
 * Checks that the key tables in EffectKeys and ToolViewModesTable agree with each other. The tools
 * are listed by hand in one set, and the three tests compare the tables with it: groups and view
 * modes may name only these tools, a tool belongs to exactly one group, and the filter tiles use
 * keys outside the set. A tool added to a table therefore has to be added to the set too, or the
 * first test fails.
 */
#include "Constants/EffectKeys.h"
#include "Constants/StatisticsNames.h"
#include "Constants/ToolViewModes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Zelmar::Ostrel;

const std::set<std::string>& ToolKeys()
{
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static const std::set<std::string> keys = {
        EffectKeys::GUI_EFFECT_ADJUST_AUDIO,
        EffectKeys::GUI_EFFECT_ADJUST_COLORS,
        EffectKeys::GUI_EFFECT_CAPTIONS,
        EffectKeys::GUI_EFFECT_CROP,
        EffectKeys::GUI_EFFECT_EFFECTS,
        EffectKeys::GUI_EFFECT_NONE,
        EffectKeys::GUI_EFFECT_ROTATE,
        EffectKeys::GUI_EFFECT_STABILIZER,
        EffectKeys::GUI_EFFECT_SUBTITLES,
        EffectKeys::GUI_EFFECT_WATERMARK,
        EffectKeys::FILTER_CUT_CONTROLLER,
    };
    return keys;
}

// The tables that refer to tools by key must use the keys exactly as defined: a key with a
// closing "$$" added, or a filter key in place of a tool key, would silently never match.
TEST(EffectKeys, TablesReferToDefinedToolKeysOnly)
{
    for (const auto& group : EffectKeys::ToolGroups) {
        for (const auto& key : group.second) {
            // The upscaling group holds its own group key instead of a tool key.
            if (group.first == EffectKeys::GROUP_UPSCALING) {
                EXPECT_EQ(key, EffectKeys::GROUP_UPSCALING);
            } else {
                EXPECT_EQ(ToolKeys().count(key), 1u) << group.first << ": " << key;
            }
        }
    }
    for (const auto& entry : ToolViewModesTable) {
        EXPECT_EQ(ToolKeys().count(entry.first), 1u) << entry.first;
    }
}

TEST(EffectKeys, EveryEditingToolBelongsToOneGroup)
{
    std::map<std::string, int> groupsOfTool;
    for (const auto& group : EffectKeys::ToolGroups) {
        for (const auto& key : group.second) {
            ++groupsOfTool[key];
        }
    }
    for (const auto& key : ToolKeys()) {
        // operator[] yields 0 for a tool in no group, which is right only for GUI_EFFECT_NONE; a
        // tool listed twice gives 2 and fails.
        EXPECT_EQ(groupsOfTool[key], key == EffectKeys::GUI_EFFECT_NONE ? 0 : 1) << key;
    }
}

TEST(EffectKeys, FilterTilesAreSevenDistinctFilterKeys)
{
    // The set drops duplicates, so seven tiles with one repeated would count as 6.
    const std::set<std::string> filters(EffectKeys::FilterTileOrder.begin(), EffectKeys::FilterTileOrder.end());
    EXPECT_EQ(filters.size(), 7u);
    for (const auto& filter : filters) {
        EXPECT_EQ(ToolKeys().count(filter), 0u) << filter;
        EXPECT_EQ(filter.substr(0, 2), "$$");
        EXPECT_EQ(filter.substr(filter.size() - 2), "$$");
    }
}

} // namespace
