/*
 * Opens small generated clips with Proc::FrameExtractor and checks which picture comes back for a
 * time in microseconds. The pictures carry their own frame number, which TestPattern reads back,
 * so a seek that lands one frame off is caught. Further tests cover thumbnails, a still picture as
 * source, and sources that Open must refuse.
 */
#include "media/Engine/FrameExtractor.h"

#include "support/MediaFixture.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

struct ExactCase {
    int64_t timeUs;
    int frame;
};

class FrameAtTest : public ::testing::TestWithParam<ExactCase> {
protected:
    // Built on first use and shared by the rows, so the clip is not made again for each time
    // tested.
    static MediaFixture& Fixture()
    {
        static MediaFixture fixture;
        return fixture;
    }
};

// The rows sit on the edges: 39999 us is still frame 0 and 40000 us is frame 1. A time past the
// end gives the last frame, 24, and a negative one gives frame 0.
TEST_P(FrameAtTest, GivesTheFrameShownAtTheTime)
{
    Proc::FrameExtractor extractor;
    ASSERT_FALSE(extractor.Open(Fixture().Path(Clip::Mp4H264Aac)).IsError());
    const QImage image = extractor.FrameAt(GetParam().timeUs);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(320, 240));
    EXPECT_EQ(TestPattern::FrameNumberOf(image), GetParam().frame);
}

// Frame n is shown from n/25 s until the next one.
INSTANTIATE_TEST_SUITE_P(Engine, FrameAtTest,
    ::testing::Values(ExactCase { 0, 0 }, ExactCase { 39999, 0 }, ExactCase { 40000, 1 }, ExactCase { 500000, 12 },
        ExactCase { 990000, 24 }, ExactCase { 5000000, 24 }, ExactCase { -100, 0 }));

TEST(FrameExtractorTest, SeeksBackAndForthInOneSource)
{
    MediaFixture fixture;
    Proc::FrameExtractor extractor;
    ASSERT_FALSE(extractor.Open(fixture.Path(Clip::Mp4H264Aac)).IsError());
    // The order mixes jumps backwards and forwards on one open extractor, so state left by one
    // seek would spoil the next. The extra 1000 us lands just inside the frame: 20 * 40000 + 1000
    // = 801000.
    for (int frame : { 20, 3, 17, 0, 24 }) {
        EXPECT_EQ(TestPattern::FrameNumberOf(extractor.FrameAt(frame * 40000 + 1000)), frame);
    }
}

TEST(FrameExtractorTest, ThumbnailFitsItsBoundsKeepingTheShape)
{
    MediaFixture fixture;
    Proc::FrameExtractor extractor;
    ASSERT_FALSE(extractor.Open(fixture.Path(Clip::Mp4H264Aac)).IsError());
    const QImage thumbnail = extractor.Thumbnail(QSize(100, 100));
    // The width is the tighter bound: 320 shrinks to 100, and 240 * 100 / 320 = 75.
    EXPECT_EQ(thumbnail.size(), QSize(100, 75));
}

TEST(FrameExtractorTest, APictureIsItsOwnFrame)
{
    MediaFixture fixture;
    Proc::FrameExtractor extractor;
    ASSERT_FALSE(extractor.Open(fixture.Path(Clip::Png)).IsError());
    EXPECT_EQ(extractor.FrameSize(), QSize(320, 240));
    EXPECT_FALSE(extractor.FrameAt(0).isNull());
}

struct BadSource {
    const char* name;
    Clip clip;
    int code;
};

class FrameExtractorOpenTest : public ::testing::TestWithParam<BadSource> { };

// After a refused Open the extractor must stay closed and answer FrameAt with a null image.
TEST_P(FrameExtractorOpenTest, SourcesWithoutPicturesAreRefused)
{
    MediaFixture fixture;
    Proc::FrameExtractor extractor;
    EXPECT_EQ(extractor.Open(fixture.Path(GetParam().clip)).GetErrorCode(), GetParam().code);
    EXPECT_FALSE(extractor.IsOpen());
    EXPECT_TRUE(extractor.FrameAt(0).isNull());
}

INSTANTIATE_TEST_SUITE_P(Engine, FrameExtractorOpenTest,
    ::testing::Values(BadSource { "RandomBytes", Clip::RandomBytes, Proc::UNKNOWN_FORMAT },
        BadSource { "AudioOnly", Clip::Wav, Proc::NO_ELIGIBLE_STREAMS }),
    [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

} // namespace
