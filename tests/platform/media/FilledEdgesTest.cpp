#include "TranscoderTestSupport.h"

#include "media/ProcessingSettings/SettingsEffectFixVertVideo.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

// A portrait clip converted to a 640x360 preset: 180x320 fits as 202x360 in the middle.
class FilledEdgesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fixture = std::make_unique<MediaFixture>();
        VideoSpec spec;
        spec.width = 180;
        spec.height = 320;
        spec.seconds = 0.4;
        spec.audioTracks = 0;
        portrait = fixture->Make(spec);
        // The same shape from pixels twice as high as wide.
        spec.width = 360;
        spec.pixelAspectNum = 1;
        spec.pixelAspectDen = 2;
        spec.fileName = "anamorphic.mp4";
        anamorphic = fixture->Make(spec);
    }
    static void TearDownTestSuite() { fixture.reset(); }

    std::string Out(const char* name) const { return folder.filePath(name).toStdString(); }

    DecodedVideo Convert(const std::shared_ptr<Proc::SettingsEffectFixVertVideo>& fill, const char* name,
        const char* preset = "mp4_h264_360p", bool narrowPixels = false)
    {
        const DataItemPtr item = MakeItem(narrowPixels ? anamorphic : portrait, CataloguePreset(preset), Out(name));
        if (fill) {
            item->GetVideoStreams().front()->SetSettings(fill, std::string());
        }
        EXPECT_TRUE(ConvertInOneRun({ item }, work.filePath("temp").toStdString()).success)
            << item->GetProcessingError().GetErrorDescription();
        return MediaProbe::DecodeVideo(Out(name));
    }

    static std::shared_ptr<Proc::SettingsEffectFixVertVideo> Fill(int width, int height, int parNum, int parDen)
    {
        auto fill = std::make_shared<Proc::SettingsEffectFixVertVideo>();
        fill->width = width;
        fill->height = height;
        fill->parNum = parNum;
        fill->parDen = parDen;
        return fill;
    }

    // Mean grey level of a part of the picture, below the frame counter.
    static double Brightness(const QImage& image, const QRect& area)
    {
        double sum = 0.0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                sum += qGray(image.pixel(x, y));
            }
        }
        return sum / (area.width() * area.height());
    }

    // Mean second difference of grey along the rows: high-frequency energy, which smooth gradients
    // have none of and edges have much.
    static double Detail(const QImage& image, const QRect& area)
    {
        double sum = 0.0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left() + 1; x < area.right(); ++x) {
                sum += std::abs(
                    qGray(image.pixel(x - 1, y)) - 2 * qGray(image.pixel(x, y)) + qGray(image.pixel(x + 1, y)));
            }
        }
        return sum / ((area.width() - 2) * area.height());
    }

    static std::unique_ptr<MediaFixture> fixture;
    static std::string portrait;
    static std::string anamorphic;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
};

std::unique_ptr<MediaFixture> FilledEdgesTest::fixture;
std::string FilledEdgesTest::portrait;
std::string FilledEdgesTest::anamorphic;

struct FrameCase {
    const char* name;
    const char* preset;
    bool narrowPixels;
    int width;
    int height;
    int parNum;
    int parDen;
    // Where the whole picture lies in the output.
    int pictureLeft;
    int pictureWidth;
};

void PrintTo(const FrameCase& c, std::ostream* out)
{
    *out << c.name;
}

class FilledEdgesFrameTest : public FilledEdgesTest, public ::testing::WithParamInterface<FrameCase> { };

TEST_P(FilledEdgesFrameTest, PictureSitsWholeOnItsBlurredCopy)
{
    const FrameCase& c = GetParam();
    const DecodedVideo video
        = Convert(Fill(c.width, c.height, c.parNum, c.parDen), "filled.mp4", c.preset, c.narrowPixels);
    ASSERT_EQ(video.frames.size(), 10u);
    const QImage& last = video.frames.back();
    ASSERT_EQ(last.width(), c.width);
    ASSERT_EQ(last.height(), c.height);

    for (size_t i = 0; i < video.frames.size(); ++i) {
        const QImage centre = video.frames[i].copy(c.pictureLeft, 0, c.pictureWidth, c.height);
        EXPECT_EQ(TestPattern::FrameNumberOf(centre), int(i));
    }
    // Below the counter band, both sides against the picture between them.
    const int top = c.height / 3;
    const QRect left(0, top, c.pictureLeft - 4, c.height - top - 1);
    const QRect right(
        c.pictureLeft + c.pictureWidth + 4, top, c.width - c.pictureLeft - c.pictureWidth - 4, c.height - top - 1);
    const QRect picture(c.pictureLeft + 4, top, c.pictureWidth - 8, c.height - top - 1);
    for (const QRect& side : { left, right }) {
        EXPECT_GT(Brightness(last, side), 40.0);
        EXPECT_LT(Detail(last, side), 1.0);
    }
    // In the last frame the pattern's white bar lies behind the left band: only blur hides its edges.
    EXPECT_LT(Detail(last, left), Detail(last, picture) / 4.0);
}

INSTANTIATE_TEST_SUITE_P(Frames, FilledEdgesFrameTest,
    ::testing::Values(FrameCase { "SquarePixels", "mp4_h264_360p", false, 640, 360, 1, 1, 219, 202 },
        // 480x360 pixels a third wider than high are shown at 640x360, so the picture takes fewer.
        FrameCase { "WideOutputPixels", "mp4_h264_same", false, 480, 360, 4, 3, 165, 150 },
        // A source of 360x320 narrow pixels is as portrait as 180x320 square ones.
        FrameCase { "NarrowSourcePixels", "mp4_h264_360p", true, 640, 360, 1, 1, 219, 202 }),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(FilledEdgesTest, WithoutTheEffectTheSidesStayBlack)
{
    const DecodedVideo video = Convert(nullptr, "plain.mp4");
    ASSERT_EQ(video.frames.size(), 10u);
    const QImage& last = video.frames.back();
    ASSERT_EQ(last.width(), 640);
    ASSERT_EQ(last.height(), 360);
    EXPECT_EQ(TestPattern::FrameNumberOf(last.copy(219, 0, 202, 360)), 9);
    EXPECT_LT(Brightness(last, QRect(0, 120, 200, 200)), 5.0);
    EXPECT_LT(Brightness(last, QRect(440, 120, 200, 200)), 5.0);
}

// Without a frame of its own the effect fills the preset's.
TEST_F(FilledEdgesTest, UnsetFrameTakesThePresetsBox)
{
    const DecodedVideo video = Convert(Fill(0, 0, 1, 1), "box.mp4");
    ASSERT_FALSE(video.frames.empty());
    EXPECT_EQ(video.frames.back().width(), 640);
    EXPECT_EQ(video.frames.back().height(), 360);
    EXPECT_GT(Brightness(video.frames.back(), QRect(0, 120, 200, 200)), 40.0);
}

} // namespace
