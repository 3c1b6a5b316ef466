// A save without converting asks the job to keep every stream as it is; a conversion with fast
// copies allowed still gives its output what the preset asks.
#include "TranscoderTestSupport.h"

#include "media/OstrelCore/Transcoder/StreamCopyCheck.h"
#include "media/OstrelCore/Transcoder/TranscodeJobBuilder.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

class KeepStreamsJobTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fixture = std::make_unique<MediaFixture>();
        VideoSpec spec;
        spec.seconds = 1.0;
        spec.channels = 1;
        spec.sampleRate = 44100;
        mono = fixture->Make(spec);
    }
    static void TearDownTestSuite() { fixture.reset(); }

    // The small mono clip, for the catalogue's 1920x1080 stereo 48 kHz output.
    DataItemPtr Item() const
    {
        return MakeItem(mono, CataloguePreset("mp4_h264_1080p"), folder.filePath("out.mp4").toStdString());
    }

    static OstrelCore::TranscodeJobBuilder::Options Options(bool keepStreams)
    {
        OstrelCore::TranscodeJobBuilder::Options options;
        options.lossless = true;
        options.keepStreams = keepStreams;
        return options;
    }

    QTemporaryDir folder;
    static inline std::unique_ptr<MediaFixture> fixture;
    static inline std::string mono;
};

TEST_F(KeepStreamsJobTest, AConversionWithFastCopiesStillGivesTheFrameAndTheSoundThePresetAsks)
{
    const DataItemPtr item = Item();
    ASSERT_TRUE(item && item->GetPreset());
    EXPECT_FALSE(OstrelCore::StreamCopyCheck::CanCopyInto(*item, *item->GetPreset()));
    const auto built = OstrelCore::TranscodeJobBuilder::Build({ item }, *item, Options(false));
    EXPECT_FALSE(built.job.videoFilters.empty()) << "the picture is not fitted into the preset's frame";
    EXPECT_EQ(built.job.audio.channels, 2);
    EXPECT_NE(built.job.audio.bitrate, 0);
}

TEST_F(KeepStreamsJobTest, ASaveWithoutConvertingKeepsEveryStreamAsItIs)
{
    const DataItemPtr item = Item();
    ASSERT_TRUE(item && item->GetPreset());
    EXPECT_TRUE(OstrelCore::StreamCopyCheck::CanKeepStreamsInto(*item, *item->GetPreset()));
    const auto built = OstrelCore::TranscodeJobBuilder::Build({ item }, *item, Options(true));
    EXPECT_TRUE(built.job.lossless);
    EXPECT_TRUE(built.job.videoFilters.empty());
    EXPECT_EQ(built.job.video.width, 0);
    EXPECT_EQ(built.job.video.height, 0);
    EXPECT_EQ(built.job.audio.channels, 0);
    EXPECT_EQ(built.job.audio.sampleRate, 0);
    EXPECT_EQ(built.job.audio.bitrate, 0);
}

// What the copy cannot keep still stops it: a codec the output format does not write.
TEST_F(KeepStreamsJobTest, ACodecTheOutputDoesNotWriteIsNotKept)
{
    const DataItemPtr item
        = MakeItem(mono, CataloguePreset("webm_vp9_1080p"), folder.filePath("out.webm").toStdString());
    ASSERT_TRUE(item && item->GetPreset());
    EXPECT_FALSE(OstrelCore::StreamCopyCheck::CanKeepStreamsInto(*item, *item->GetPreset()));
}

} // namespace
