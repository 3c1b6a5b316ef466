/*
 * Checks two lookups that turn internal values into statistics names: an effect key into a
 * property name, and a help button's source number into a button name. Tables of cases pin the
 * known names and require an empty string for what isn't known, including malformed keys and the
 * extreme integers. A further test walks the filter tile order and compares it with the name
 * table.
 */
#include "Constants/StatisticsNames.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <set>

namespace {

using namespace Zelmar::Ostrel;
using namespace Zelmar::Ostrel::StatisticsNames;

struct FilterCase {
    std::string key;
    const char* name;
};

// GoogleTest finds this overload by argument type and labels a case with its key instead of the
// struct's raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << '"' << c.key << '"';
}

class FilterStatisticsNameLookup : public testing::TestWithParam<FilterCase> { };

TEST_P(FilterStatisticsNameLookup, GivesThePropertyOrEmpty)
{
    EXPECT_EQ(FindFilterStatisticsName(GetParam().key), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Keys, FilterStatisticsNameLookup,
    testing::Values(FilterCase { EffectKeys::EFFECT_WHITE_BLACK, "EFFECTS_BW" },
        FilterCase { EffectKeys::EFFECT_FIX_VERT_VIDEO, "EFFECTS_FILL_EDGES" },
        FilterCase { EffectKeys::EFFECT_SHARPEN_HIGH, "EFFECTS_SHARPEN" },
        FilterCase { EffectKeys::GUI_EFFECT_EFFECTS, "" }, FilterCase { "$$EFFECT_WOOD", "" },
        FilterCase { "$$effect_wood$$", "" }, FilterCase { "", "" }));

// The "EFFECTS" tab reports every filter, so every tile needs its own property name.
TEST(FilterStatisticsNames, NameEveryFilterTileOnce)
{
    std::set<std::string> names;
    for (const auto& filterKey : EffectKeys::FilterTileOrder) {
        const std::string name = FindFilterStatisticsName(filterKey);
        EXPECT_FALSE(name.empty()) << filterKey;
        // The insertion reports false when an earlier tile already gave this name.
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    // With a name found for each tile, equal sizes leave no room for an entry without a tile.
    EXPECT_EQ(FilterStatisticsNames.size(), EffectKeys::FilterTileOrder.size());
}

struct ButtonCase {
    int source;
    const char* name;
};

void PrintTo(const ButtonCase& c, std::ostream* os)
{
    *os << c.source;
}

class HelpButtonNameLookup : public testing::TestWithParam<ButtonCase> { };

TEST_P(HelpButtonNameLookup, GivesTheButtonOrEmpty)
{
    EXPECT_EQ(FindHelpButtonName(GetParam().source), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Sources, HelpButtonNameLookup,
    testing::Values(ButtonCase { 0, "HINT_BUTTON" }, ButtonCase { 1, "START_BUTTON" }, ButtonCase { 2, "" },
        ButtonCase { -1, "" }, ButtonCase { INT_MAX, "" }, ButtonCase { INT_MIN, "" }));

} // namespace
