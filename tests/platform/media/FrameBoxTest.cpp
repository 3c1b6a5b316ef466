/*
 * Runs a source picture and a preset's resize box through ProcessingFilterMapper::Map and checks
 * the frame that comes out. Each BoxCase row carries the source, the box and the expected result;
 * the test copies the row into a PresetEncoding, then looks at the filter list and the output
 * picture. Sizes are compared as displayed, with the pixel shape applied.
 */
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Zelmar;
using Zelmar::OstrelCore::PresetEncoding;
using Picture = Zelmar::OstrelCore::ProcessingFilterMapper::Picture;

namespace {

// The frame a preset's box makes of a picture, worked out on the picture's shape as shown.
struct BoxCase {
    const char* name;
    Picture source;
    PresetEncoding::Resize resize;
    int boxWidth;
    int boxHeight;
    int boxParNum;
    int boxParDen;
    // Left empty in rows where filters is false, because the test returns before comparing it.
    Picture expected;
    // The chain ends by making the frame's pixels the box's.
    bool filters;
};

// gtest prints the parameter of a failing row through this operator, so the row's name appears.
std::ostream& operator<<(std::ostream& out, const BoxCase& c)
{
    return out << c.name;
}

class FrameBoxTest : public ::testing::TestWithParam<BoxCase> { };

TEST_P(FrameBoxTest, BoxIsWorkedOutOnTheShownShape)
{
    const BoxCase& c = GetParam();
    PresetEncoding preset;
    preset.hasVideo = true;
    preset.resize = c.resize;
    preset.boxWidth = c.boxWidth;
    preset.boxHeight = c.boxHeight;
    preset.boxParNum = c.boxParNum;
    preset.boxParDen = c.boxParDen;
    auto video = Proc::SettingsEditStream::Create(Proc::SettingsEditStream::KIND_VIDEO, 0);
    const auto result = OstrelCore::ProcessingFilterMapper::Map(video, nullptr, c.source, preset, ioPath(), false);
    // A picture that already suits the box must get no filters at all, not a chain that changes
    // nothing.
    if (!c.filters) {
        EXPECT_TRUE(result.video.empty());
        return;
    }
    ASSERT_FALSE(result.video.empty());
    EXPECT_EQ(result.output.width, c.expected.width);
    EXPECT_EQ(result.output.height, c.expected.height);
    EXPECT_EQ(result.output.parNum, c.expected.parNum);
    EXPECT_EQ(result.output.parDen, c.expected.parDen);
    // setsar has to be last: a scaling filter placed after it would adjust the pixel shape again.
    EXPECT_EQ(result.video.back().name, "setsar");
}

using R = PresetEncoding::Resize;

// Shown width is stored width times parNum / parDen: 720 * 32 / 27 is about 853, which at 480 high
// is 16:9 and so fits 640x360. Likewise 720 * 64 / 45 is 1024, which is why a square-pixel
// 1024x576 source fills a 720x576 box of 64:45 pixels.
INSTANTIATE_TEST_SUITE_P(Boxes, FrameBoxTest,
    ::testing::Values(
        BoxCase { "FitWidePixels", { 720, 480, 32, 27 }, R::Fit, 640, 360, 1, 1, { 640, 360, 1, 1 }, true },
        BoxCase { "StretchWidePixels", { 720, 576, 64, 45 }, R::Stretch, 640, 480, 1, 1, { 640, 480, 1, 1 }, true },
        // Shown 853 wide: too wide for 640 though stored only 720.
        BoxCase {
            "UpToShrinksByTheShownWidth", { 720, 480, 32, 27 }, R::UpTo, 640, 480, 1, 1, { 640, 360, 1, 1 }, true },
        BoxCase { "UpToKeepsWhatFits", { 720, 480, 32, 27 }, R::UpTo, 1280, 720, 1, 1, {}, false },
        // The same stored size is a new frame when the preset wants other pixels.
        BoxCase { "FitSameSizeSquarePixels", { 720, 576, 64, 45 }, R::Fit, 720, 576, 1, 1, { 720, 576, 1, 1 }, true },
        BoxCase { "FitSameSizeSamePixels", { 720, 576, 64, 45 }, R::Fit, 720, 576, 64, 45, {}, false },
        BoxCase { "FitIntoWidePixelFrame", { 1024, 576, 1, 1 }, R::Fit, 720, 576, 64, 45, { 720, 576, 64, 45 }, true }),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

} // namespace
