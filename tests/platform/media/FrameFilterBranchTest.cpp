/*
 * Builds FrameFilter graphs from steps whose nodes branch and join, and checks the size at the
 * sink or the refusal. A step lists its nodes in order, and each Feed names where one input comes
 * from. Well-formed wiring must act as one link of a longer chain, while broken wiring must make
 * the constructor throw EngineFailure.
 */
#include "media/Engine/EngineFailure.h"
#include "media/Engine/FrameFilter.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavfilter/buffersink.h>
}

using namespace Zelmar;
using namespace Zelmar::Proc;

namespace {

using Feed = FilterNode::Feed;

// Sets only the size, format and pixel shape; no picture data is filled in here, and no frame is
// pushed through the graph in these tests.
FramePtr Picture(int width, int height)
{
    FramePtr frame = MakeFrame();
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->sample_aspect_ratio = AVRational { 1, 1 };
    return frame;
}

// A Feed is a node index and an output number, with -1 for the step's own input. Here split's
// output 1 goes through hflip, and hstack joins split's output 0 with hflip's output 0.
FilterStep SideBySide()
{
    FilterStep step;
    step.name = "side_by_side";
    step.nodes = {
        { "split", { { "outputs", "2" } }, { Feed { -1, 0 } } },
        { "hflip", {}, { Feed { 0, 1 } } },
        { "hstack", {}, { Feed { 0, 0 }, Feed { 1, 0 } } },
    };
    return step;
}

TEST(FrameFilterBranchTest, BranchingStepIsOneStepOfTheChain)
{
    const FramePtr first = Picture(64, 48);
    FrameFilter filter(
        *first, AVRational { 25, 1 }, { SideBySide(), FilterStep { "vflip", {}, {} } }, VideoFilterTarget {});
    // hstack puts two 64-wide pictures side by side, giving 128; the height stays 48, and vflip
    // changes neither.
    EXPECT_EQ(av_buffersink_get_w(filter.Sink()), 128);
    EXPECT_EQ(av_buffersink_get_h(filter.Sink()), 48);
}

struct BrokenCase {
    const char* name;
    std::vector<FilterNode> nodes;
};

void PrintTo(const BrokenCase& c, std::ostream* out)
{
    *out << c.name;
}

class FrameFilterBrokenBranchTest : public ::testing::TestWithParam<BrokenCase> { };

TEST_P(FrameFilterBrokenBranchTest, IsRefused)
{
    const FramePtr first = Picture(64, 48);
    FilterStep step;
    step.name = "broken";
    step.nodes = GetParam().nodes;
    // The graph is checked while FrameFilter is being constructed, so reaching FAIL means the
    // wiring was accepted.
    try {
        FrameFilter filter(*first, AVRational { 25, 1 }, { step }, VideoFilterTarget {});
        FAIL() << "the graph was accepted";
    } catch (const EngineFailure& failure) {
        EXPECT_EQ(failure.Error().GetErrorCode(), TRANSCODING_EXCEPTION);
    }
}

// The first row would make sense if its filters were reordered, yet a node may be fed only by one
// listed before it. In the second, split's output 1 has no reader; in the third, two filters read
// the step's single input.
INSTANTIATE_TEST_SUITE_P(Graphs, FrameFilterBrokenBranchTest,
    ::testing::Values(
        BrokenCase { "FedByALaterFilter", { { "hflip", {}, { Feed { 1, 0 } } }, { "vflip", {}, { Feed { -1, 0 } } } } },
        BrokenCase { "OutputLeftOpen", { { "split", { { "outputs", "2" } }, { Feed { -1, 0 } } } } },
        BrokenCase { "InputFedTwice", { { "hflip", {}, { Feed { -1, 0 } } }, { "vflip", {}, { Feed { -1, 0 } } } } }),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

} // namespace
