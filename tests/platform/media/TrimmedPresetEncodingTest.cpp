/*
 * Builds encoding jobs without running them and checks which rate, quality and bitrate reach the
 * encoder settings after an item's trimmed preset has been edited. A test edits a copy of a
 * TrimmedPreset, puts it on the item with SetTrimmedPreset and then calls
 * TranscodeJobBuilder::Build, so the order of these steps matters. Besides plain edits, the tests
 * cover the return to an automatic rate, a trimmed preset taken from another preset, and the
 * lossless switch, where a chosen rate ends the stream copy.
 */
#include "TranscoderTestSupport.h"

#include "media/OstrelCore/Transcoder/TranscodeJobBuilder.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <ostream>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

using RateControl = Proc::VideoEncoderSetting::RateControl;

// An edit and what the job must show after it. A row switches checks off by its values:
// RateControl::Default together with a bitrate of 0 skips the video rate, and -1 skips the quality
// or the audio bitrate.
struct TrimmedCase {
    const char* name;
    const char* presetId;
    std::function<void(TrimmedPreset&)> edit;
    RateControl videoRate;
    std::int64_t videoBitrate;
    int videoQuality;
    std::int64_t audioBitrate;

    // gtest finds this through the argument's type and prints the case by its name; without it a
    // failure would show the raw bytes of the struct.
    friend void PrintTo(const TrimmedCase& c, std::ostream* os) { *os << c.name; }
};

// Serves both the TEST_P table and the plain TEST_F tests below. The plain ones have no parameter,
// so they must not call GetParam.
class TrimmedPresetEncodingTest : public ::testing::TestWithParam<TrimmedCase> {
protected:
    static void SetUpTestSuite() { fixture = std::make_unique<MediaFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    DataItemPtr Item(const char* presetId, const char* output) const
    {
        // The output path only completes the item; no test here runs its job, so nothing is
        // written to it.
        return MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset(presetId), folder.filePath(output).toStdString());
    }

    static OstrelCore::TranscodeJobBuilder::Options Options(bool lossless)
    {
        OstrelCore::TranscodeJobBuilder::Options options;
        options.lossless = lossless;
        return options;
    }

    QTemporaryDir folder;
    static std::unique_ptr<MediaFixture> fixture;
};

std::unique_ptr<MediaFixture> TrimmedPresetEncodingTest::fixture;

TEST_P(TrimmedPresetEncodingTest, JobTakesTheEditorsRate)
{
    const TrimmedCase& c = GetParam();
    const DataItemPtr item = Item(c.presetId, "out.mkv");
    ASSERT_TRUE(item && item->GetPreset());
    // This is a copy, so the edit has no effect on the item until SetTrimmedPreset hands it back.
    TrimmedPreset trimmed = item->GetTrimmedPreset();
    c.edit(trimmed);
    item->SetTrimmedPreset(trimmed);

    const auto built = OstrelCore::TranscodeJobBuilder::Build({ item }, *item, Options(false));
    // The AudioOnlyCbr row has Default and 0 and passes over this block; the Vbr row enters it
    // because its rate is Quality, and then a bitrate of 0 is expected.
    if (c.videoRate != RateControl::Default || c.videoBitrate != 0) {
        EXPECT_EQ(built.job.video.rateControl, c.videoRate);
        EXPECT_EQ(built.job.video.bitrate, c.videoBitrate);
    }
    if (c.videoQuality >= 0) {
        EXPECT_EQ(built.job.video.quality, c.videoQuality);
    }
    if (c.audioBitrate >= 0) {
        EXPECT_EQ(built.job.audio.bitrate, c.audioBitrate);
    }
}

// SetCBR(750000) must give the video a constant 750000, and SetVBR(31) a quality of 31. On the mp3
// preset the same SetCBR call lands on the sound, as 64000.
INSTANTIATE_TEST_SUITE_P(Edits, TrimmedPresetEncodingTest,
    ::testing::Values(TrimmedCase { "Cbr", "mkv_h264_same", [](TrimmedPreset& p) { p.SetCBR(750000); },
                          RateControl::ConstantBitrate, 750000, -1, -1 },
        TrimmedCase { "Vbr", "mkv_h264_same", [](TrimmedPreset& p) { p.SetVBR(31); }, RateControl::Quality, 0, 31, -1 },
        TrimmedCase { "AudioOnlyCbr", "mp3_128", [](TrimmedPreset& p) { p.SetCBR(64000); }, RateControl::Default, 0,
            -1, 64000 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrimmedPresetEncodingTest, AutomaticRateFollowsTheSource)
{
    const DataItemPtr item = Item("mkv_h264_same", "auto.mkv");
    ASSERT_TRUE(item);
    TrimmedPreset trimmed = item->GetTrimmedPreset();
    // A constant rate is set first so that SetAutoBitrate has something to undo; otherwise the
    // test would pass on an untouched preset.
    trimmed.SetCBR(750000);
    trimmed.SetAutoBitrate();
    item->SetTrimmedPreset(trimmed);
    const auto built = OstrelCore::TranscodeJobBuilder::Build({ item }, *item, Options(false));
    ASSERT_FALSE(item->GetVideoStreamsInfo().empty());
    const std::int64_t sourceRate = item->GetVideoStreamsInfo().front().bitrate;
    // The rates are compared only when the analysis found one for the source. The check on the
    // rate control below holds in either case.
    if (sourceRate > 0) {
        EXPECT_EQ(built.job.video.bitrate, sourceRate);
    }
    EXPECT_NE(built.job.video.rateControl, RateControl::ConstantBitrate);
}

// A trimmed preset left behind by an earlier preset must not leak its rate into the new one.
TEST_F(TrimmedPresetEncodingTest, TrimmedPresetOfAnotherPresetIsIgnored)
{
    const DataItemPtr item = Item("mkv_h264_same", "other.mkv");
    const DataItemPtr other = Item("mp4_h264_same", "other.mp4");
    ASSERT_TRUE(item && other);
    // This job is built before the foreign preset is set and serves as the yardstick, so the test
    // need not know the preset's own rate.
    const auto plain = OstrelCore::TranscodeJobBuilder::Build({ item }, *item, Options(false));
    TrimmedPreset foreign = other->GetTrimmedPreset();
    foreign.SetCBR(123000);
    item->SetTrimmedPreset(foreign);
    const auto built = OstrelCore::TranscodeJobBuilder::Build({ item }, *item, Options(false));
    EXPECT_EQ(built.job.video.bitrate, plain.job.video.bitrate);
    EXPECT_EQ(built.job.video.rateControl, plain.job.video.rateControl);
}

// With the lossless switch on, a stream the preset would copy is encoded once a rate is chosen.
TEST_F(TrimmedPresetEncodingTest, ChosenRateStopsTheStreamCopy)
{
    const DataItemPtr item = Item("mkv_h264_same", "copy.mkv");
    ASSERT_TRUE(item);
    const auto copied = OstrelCore::TranscodeJobBuilder::Build({ item }, *item, Options(true));
    ASSERT_TRUE(copied.job.lossless) << "the source's streams should be copied as they are";
    // A copied stream has no encoder settings to fill in, which shows as a width of 0.
    EXPECT_EQ(copied.job.video.width, 0);

    TrimmedPreset trimmed = item->GetTrimmedPreset();
    trimmed.SetCBR(500000);
    item->SetTrimmedPreset(trimmed);
    // Same item and same lossless option as before; the chosen rate is the only difference, so it
    // alone accounts for the change from copying to encoding.
    const auto encoded = OstrelCore::TranscodeJobBuilder::Build({ item }, *item, Options(true));
    EXPECT_EQ(encoded.job.video.rateControl, RateControl::ConstantBitrate);
    EXPECT_EQ(encoded.job.video.bitrate, 500000);
    EXPECT_NE(encoded.job.video.frameRateNum, 0) << "an encoded stream needs its rate";
}

} // namespace
