#include "Constants/ToolViewModes.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace Zelmar::Ostrel;

struct ViewModeCase {
    std::string toolKey;
    bool inputAllowed;
    bool outputAllowed;
    int openedPlain;
    int openedApplied;
};

void PrintTo(const ViewModeCase& c, std::ostream* os)
{
    *os << '"' << c.toolKey << '"';
}

class ToolViewModeLookup : public testing::TestWithParam<ViewModeCase> { };

TEST_P(ToolViewModeLookup, AllowsViewsAndChoosesTheOpeningView)
{
    const ToolViewModes modes = FindToolViewModes(GetParam().toolKey);
    EXPECT_EQ(modes.inputViewAllowed, GetParam().inputAllowed);
    EXPECT_EQ(modes.outputViewAllowed, GetParam().outputAllowed);
    EXPECT_EQ(modes.ViewModeOnOpen(false), GetParam().openedPlain);
    EXPECT_EQ(modes.ViewModeOnOpen(true), GetParam().openedApplied);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolViewModeLookup,
    testing::Values(
        // The stabiliser never shows the output, even once applied.
        ViewModeCase { EffectKeys::GUI_EFFECT_STABILIZER, true, false, 1, 1 },
        // Crop and rotate start on the input, but show an applied result.
        ViewModeCase { EffectKeys::GUI_EFFECT_CROP, true, true, 1, 2 },
        ViewModeCase { EffectKeys::GUI_EFFECT_ROTATE, true, true, 1, 2 },
        ViewModeCase { EffectKeys::GUI_EFFECT_ADJUST_COLORS, true, true, 2, 2 },
        ViewModeCase { EffectKeys::GUI_EFFECT_SUBTITLES, true, true, 2, 2 },
        // Trim never shows the input.
        ViewModeCase { EffectKeys::FILTER_CUT_CONTROLLER, false, true, 2, 2 },
        // Keys the table does not hold, including the subtitles key with a closing "$$".
        ViewModeCase { "$$GUI_EFFECT_SUBTITLES$$", true, true, 2, 2 },
        ViewModeCase { "$$GUI_EFFECT_CROP", true, true, 2, 2 },
        ViewModeCase { EffectKeys::GUI_EFFECT_NONE, true, true, 2, 2 }, ViewModeCase { "", true, true, 2, 2 }));

} // namespace
