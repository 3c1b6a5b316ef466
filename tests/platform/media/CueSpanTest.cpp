/*
 * Checks how a subtitle cue is clipped to a kept range, with times in microseconds. Each case is
 * cut against the same range and yields either the visible part or nothing.
 */
#include "media/Engine/CueSpan.h"

#include <gtest/gtest.h>

using Zelmar::Proc::CueSpan;

namespace {

struct SpanCase {
    const char* name;
    // An end equal to the start or before it stands for a cue of unknown length.
    CueSpan cue;
    bool shows;
    // Compared only when shows is true.
    CueSpan shown;
};

void PrintTo(const SpanCase& c, std::ostream* out)
{
    *out << c.name;
}

class CueSpanTest : public ::testing::TestWithParam<SpanCase> { };

// Kept range: 1 s to 2 s.
TEST_P(CueSpanTest, KeepsWhatShowsInTheRange)
{
    const SpanCase& c = GetParam();
    const std::optional<CueSpan> shown = c.cue.VisibleIn(1000000, 2000000);
    ASSERT_EQ(shown.has_value(), c.shows);
    if (shown) {
        EXPECT_EQ(shown->startUs, c.shown.startUs);
        EXPECT_EQ(shown->endUs, c.shown.endUs);
    }
}

// Touching an edge is not enough: a cue ending at 1000000 or starting at 2000000 is dropped.
// AcrossTheStart, 500000 to 1300000, has its start raised to 1000000 and keeps its end.
INSTANTIATE_TEST_SUITE_P(Cues, CueSpanTest,
    ::testing::Values(SpanCase { "Inside", { 1200000, 1500000 }, true, { 1200000, 1500000 } },
        SpanCase { "AcrossTheStart", { 500000, 1300000 }, true, { 1000000, 1300000 } },
        SpanCase { "AcrossTheEnd", { 1800000, 2600000 }, true, { 1800000, 2000000 } },
        SpanCase { "OverTheWholeRange", { 0, 3000000 }, true, { 1000000, 2000000 } },
        SpanCase { "EndingAtTheStart", { 500000, 1000000 }, false, {} },
        SpanCase { "StartingAtTheEnd", { 2000000, 2500000 }, false, {} },
        SpanCase { "UnknownLengthInside", { 1500000, 1500000 }, true, { 1500000, 1500000 } },
        SpanCase { "UnknownLengthBefore", { 500000, 0 }, false, {} }),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

} // namespace
