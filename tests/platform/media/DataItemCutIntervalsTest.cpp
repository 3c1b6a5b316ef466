/*
 * Tests how a data item carries cut intervals and describes its streams, from the interval value
 * itself up to a real conversion. A shared fixture renders one two-second clip for a suite, and
 * each test builds its own items from that clip and a catalogue preset. Cuts are set on an item,
 * then observed through its reported duration, its copies or the converted file. The later tests
 * ask the item whether its streams can be copied and compare the source and output formats its
 * model reports.
 */
#include "TranscoderTestSupport.h"

#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/OstrelCore/CutInterval.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Zelmar;
using namespace Zelmar::Test;
using Zelmar::Ostrel::Entities::CutInterval;

namespace {

// The clip of the fixture is 2 s long: the middle second is cut out.
std::vector<CutInterval> MiddleCut()
{
    // Positions are in microseconds and the last argument marks a deleted segment. The segments
    // touch without gaps, so 500000 + 500000 = 1000000 remains of 2000000.
    return { CutInterval(1, 0, 500000, false), CutInterval(2, 500000, 1500000, true),
        CutInterval(3, 1500000, 2000000, false) };
}

class DataItemCoreTest : public ::testing::Test {
protected:
    // Runs once per suite, not per test. DataItemLosslessTest inherits it and so renders the clip
    // again for its own suite, after the previous fixture has been released.
    static void SetUpTestSuite()
    {
        fixture = std::make_unique<MediaFixture>();
        VideoSpec spec;
        spec.container = "mp4";
        spec.seconds = 2.0;
        spec.fileName = "two seconds.mp4";
        clip = fixture->Make(spec);
    }
    static void TearDownTestSuite() { fixture.reset(); }

    DataItemPtr Item(const char* presetId, const char* output = "out.mkv") const
    {
        return MakeItem(clip, CataloguePreset(presetId), folder.filePath(output).toStdString());
    }

    // GoogleTest constructs a new object for each test, so outputs of the same name from different
    // tests do not collide, and the folder is removed with the object.
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
    static std::unique_ptr<MediaFixture> fixture;
    static std::string clip;
};

std::unique_ptr<MediaFixture> DataItemCoreTest::fixture;
std::string DataItemCoreTest::clip;

TEST(CutIntervalTest, EqualityIgnoresTheNumberAndTheEmptyValueIsUnset)
{
    EXPECT_EQ(CutInterval(1, 0, 10, false), CutInterval(7, 0, 10, false));
    EXPECT_NE(CutInterval(1, 0, 10, false), CutInterval(1, 0, 10, true));
    CutInterval saved(1, 0, 10, false);
    // Unlike the number, the saved flag takes part in equality.
    saved.saved = true;
    EXPECT_NE(saved, CutInterval(1, 0, 10, false));
    EXPECT_FALSE(CutInterval().IsValid());
    EXPECT_TRUE(CutInterval().IsEmpty());
    EXPECT_TRUE(CutInterval(1, 5, 5, false).IsEmpty());
    EXPECT_FALSE(CutInterval(1, CutInterval::Unset, 5, false).IsValid());
}

TEST_F(DataItemCoreTest, DeletedSegmentsShortenTheOutputUntilReset)
{
    const DataItemPtr item = Item("mkv_h264_same");
    ASSERT_TRUE(item);
    // Taken before any cut, as the reference that the later checks must match exactly.
    const avTime full = item->GetDestinationDuration(true);
    ASSERT_NEAR(double(full), 2e6, 1e5);

    std::vector<CutInterval> intervals = MiddleCut();
    // Since equality covers this flag, the comparison after SetCutIntervals also proves that it
    // survives the round trip.
    intervals[0].saved = true;
    item->SetCutIntervals(intervals);
    EXPECT_EQ(item->GetCutIntervals(), intervals);
    EXPECT_NEAR(double(item->GetDestinationDuration(true)), 1e6, 1e5);

    item->ResetCutIntervals();
    EXPECT_TRUE(item->GetCutIntervals().empty());
    EXPECT_EQ(item->GetDestinationDuration(true), full);

    // A list whose segments are all kept cuts nothing.
    item->SetCutIntervals({ CutInterval(1, 0, 1000000, false), CutInterval(2, 1000000, 2000000, false) });
    EXPECT_EQ(item->GetDestinationDuration(true), full);
}

TEST_F(DataItemCoreTest, CutSegmentsTravelWithClonesAndWorkingCopies)
{
    const DataItemPtr item = Item("mkv_h264_same");
    ASSERT_TRUE(item);
    item->SetCutIntervals(MiddleCut());
    const DataItemPtr clone = item->Clone(true);
    EXPECT_EQ(clone->GetCutIntervals(), MiddleCut());
    // Changing the clone and then reading the source item exposes a shared list, which comparing
    // the two lists alone would miss.
    clone->ResetCutIntervals();
    EXPECT_EQ(item->GetCutIntervals(), MiddleCut()) << "the clone must not share the original's list";

    const DataItemPtr other = Item("mkv_h264_same");
    other->ApplySettingsFromItem(*item);
    EXPECT_EQ(other->GetCutIntervals(), MiddleCut());
    EXPECT_NEAR(double(other->GetDestinationDuration(true)), 1e6, 1e5);
}

TEST_F(DataItemCoreTest, ConversionLeavesTheDeletedSegmentOut)
{
    const DataItemPtr item = Item("mkv_h264_same", "cut.mkv");
    ASSERT_TRUE(item);
    item->SetCutIntervals(MiddleCut());
    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(work.filePath("temp").toStdString()));
    TranscoderRecorder recorder(transcoder);
    transcoder.Start({ item });
    // The status and the output file mean something only once the result has arrived, so the wait
    // comes first.
    ASSERT_TRUE(recorder.WaitForResults(1));
    ASSERT_EQ(item->GetStatus(), DataItemStatusConverted) << item->GetProcessingError().GetErrorDescription();
    // Measured on the written file and in seconds, unlike the item's microseconds: 2.0 less the
    // deleted 1.0, give or take 0.15.
    EXPECT_NEAR(DurationOf(item->GetDestinationPath().ToUtf8()), 1.0, 0.15);
}

// One row of the table: a preset, whether a bitrate is set on top of it, and the expected answer.
struct LosslessCase {
    const char* presetId;
    bool chooseRate;
    bool supported;
};

class DataItemLosslessTest : public DataItemCoreTest, public ::testing::WithParamInterface<LosslessCase> { };

TEST_P(DataItemLosslessTest, AnswersWhetherTheStreamsCanBeCopied)
{
    const LosslessCase& c = GetParam();
    const DataItemPtr item = Item(c.presetId);
    ASSERT_TRUE(item);
    if (c.chooseRate) {
        // The edit is made on a local value, so it has to be handed back with SetTrimmedPreset to
        // count.
        TrimmedPreset trimmed = item->GetTrimmedPreset();
        trimmed.SetCBR(400000);
        item->SetTrimmedPreset(trimmed);
    }
    EXPECT_EQ(item->IsLosslessSupported(), c.supported);
}

// Test names must be unique within the suite. Two rows share a preset, so the suffix separates
// mkv_h264_same from mkv_h264_same_rateChosen. That pair also shows that choosing a rate alone
// rules out copying.
INSTANTIATE_TEST_SUITE_P(Presets, DataItemLosslessTest,
    ::testing::Values(LosslessCase { "mkv_h264_same", false, true }, LosslessCase { "mkv_h264_same", true, false },
        LosslessCase { "mp3_128", false, false }),
    [](const auto& info) { return std::string(info.param.presetId) + (info.param.chooseRate ? "_rateChosen" : ""); });

TEST_F(DataItemCoreTest, ModelItemDescribesSourceAndOutputStreams)
{
    const DataItemPtr item = Item("mkv_h264_same");
    ASSERT_TRUE(item);
    const Proc::ModelItemPtr model = item->GetModelItem();
    const auto source = model->GetStreamFormats();
    // Fatal on a mismatch, because the lines below index both entries. Video (1) is expected
    // before audio (2).
    ASSERT_EQ(source.size(), 2u);
    EXPECT_EQ(source[0]->GetStreamType(), 1);
    EXPECT_EQ(source[1]->GetStreamType(), 2);
    const auto sourceVideo = Conf::IFormatCodecVideo::Create();
    sourceVideo->SetProperty(source[0]->GetFormat());
    EXPECT_EQ(sourceVideo->GetCodecID(), "h264");
    EXPECT_EQ(sourceVideo->GetWidth(), 320u);
    EXPECT_EQ(sourceVideo->GetHeight(), 240u);

    TrimmedPreset trimmed = item->GetTrimmedPreset();
    trimmed.SetCBR(600000);
    // The changed preset is passed as an argument and not stored on the item, so 600000 can reach
    // the output format only through this call.
    const auto output = model->GetStreamFormats(trimmed);
    ASSERT_EQ(output.size(), 2u);
    const auto outputVideo = Conf::IFormatCodecVideo::Create();
    outputVideo->SetProperty(output[0]->GetFormat());
    EXPECT_EQ(outputVideo->GetCodecID(), "h264") << "a kept codec is named by the source's";
    EXPECT_EQ(outputVideo->GetBitrate(), 600000);
    EXPECT_EQ(outputVideo->GetWidth(), 320u);
    EXPECT_NEAR(double(model->GetOutputDuration(item->GetPreset(), true)), 2e6, 1e5);
}

TEST_F(DataItemCoreTest, AudioPresetGivesOnlyAnAudioOutputStream)
{
    const DataItemPtr item = Item("mp3_128", "out.mp3");
    ASSERT_TRUE(item);
    const auto output = item->GetModelItem()->GetStreamFormats(item->GetTrimmedPreset());
    ASSERT_EQ(output.size(), 1u);
    // The sole entry is audio, so index 0 is not video for every preset.
    EXPECT_EQ(output[0]->GetStreamType(), 2);
    EXPECT_EQ(output[0]->GetFormat().Child(Conf::IFormatCodec::TAG_CODEC_ID).GetString(), "mp3");
}

} // namespace
