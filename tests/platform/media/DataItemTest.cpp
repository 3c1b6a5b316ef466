/*
 * Hands a fixed ten-second analysis result to a media item and checks what the item makes of it:
 * streams, bitrate, cuts, subtitles, cloning and applying settings. The item tests start from
 * MakeItem, and CutOf reaches into the item for the filter that decides which source pieces are
 * kept. The later tests drive the edit stream, the transpose effect and the cut filter on their
 * own, the cut filter mostly through a table of cases. Objects passed to SetSettings stay shared
 * with the test, which edits them afterwards to see whether a copy was really made.
 */
#include "media/OstrelCore/DataItem.h"

#include "base/Exception/Exception.h"

#include "media/ProcessingSettings/CaptionsSettings.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "media/ProcessingSettings/SettingsSubtitleMixer.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include "DataItemTestSupport.h"

#include <gmock/gmock.h>

#include <limits>

namespace Zelmar {
namespace {

using Proc::SettingsFilterCutController;

// Stream ids run through all kinds: video 0, audio 1 and 2, subtitle 3. An id therefore names a
// track without its kind, and the tests below rely on these numbers.
DataItem::AnalysisResult TwoAudioResult()
{
    DataItem::AnalysisResult result;
    result.status = DataItemStatusReady;
    result.metadata.duration = 10 * AV_TIME_SECOND;
    ModelStreamInfo video;
    video.kind = ModelStreamInfo::KIND_VIDEO;
    video.streamId = 0;
    video.bitrate = 1000000;
    result.video.push_back(video);
    for (int id : { 1, 2 }) {
        ModelStreamInfo audio;
        audio.kind = ModelStreamInfo::KIND_AUDIO;
        audio.streamId = id;
        audio.bitrate = 128000;
        result.audio.push_back(audio);
    }
    ModelStreamInfo subtitle;
    subtitle.kind = ModelStreamInfo::KIND_SUBTITLE;
    subtitle.streamId = 3;
    result.subtitle.push_back(subtitle);
    return result;
}

std::shared_ptr<DataItem> MakeItem()
{
    auto item = std::make_shared<DataItem>(ioPath("/media/film.mkv"), TestSupport::MakePreset("mp4"));
    item->SetAnalysisResult(TwoAudioResult());
    return item;
}

// Gives the item's own filter, not a copy, so AddInterval through the result edits the item
// itself.
std::shared_ptr<SettingsFilterCutController> CutOf(const DataItem& item)
{
    return std::dynamic_pointer_cast<SettingsFilterCutController>(
        item.GetModelItemWithStreams()->GetSettings(SettingsFilterCutController::CLASS_ID));
}

TEST(DataItemTest, AnalysisMakesOneEditStreamPerStreamAndTakesTheFirstVideoAndEveryAudioTrack)
{
    const auto item = MakeItem();
    ASSERT_EQ(item->GetVideoStreams().size(), 1u);
    ASSERT_EQ(item->GetAudioStreams().size(), 2u);
    // Place in the list and stream id differ: the audio track at place 1 has id 2.
    EXPECT_EQ(item->GetAudioStreams()[1]->GetStreamId(), 2);
    EXPECT_TRUE(item->GetStreamEnabled(0));
    EXPECT_TRUE(item->GetStreamEnabled(1));
    EXPECT_TRUE(item->GetStreamEnabled(2));
    // Subtitle streams wait until they are chosen.
    EXPECT_FALSE(item->GetStreamEnabled(3));
    // The selected audio stream is a place among the audio tracks, not an id. Place 0 is id 1;
    // once only id 2 is enabled the answer becomes 1.
    EXPECT_EQ(item->GetSelectedAudioStream(), 0);
    EXPECT_EQ(item->GetSubtitlesManager()->GetStreamCount(), 1u);
    // The preset names no bitrate, so the source's count: 1000000 + 128000 + 128000 = 1256000.
    EXPECT_EQ(item->GetOutputBitrate().upper, 1256000);
    EXPECT_TRUE(item->IsValidForTranscoding());

    item->DisableAllAudioStreams();
    item->EnableStream(2);
    // No stream has id 99. Enabling it must neither fail nor disturb the choice just made.
    item->EnableStream(99);
    EXPECT_EQ(item->GetSelectedAudioStream(), 1);
    EXPECT_EQ(item->GetEnabledAudioStreamsInfo().size(), 1u);
    EXPECT_FALSE(item->GetStreamEnabled(99));
}

TEST(DataItemTest, CloneIsIndependentOfTheOriginal)
{
    const auto item = MakeItem();
    auto crop = std::make_shared<Proc::SettingsEffectCrop>(0, 0, 100, 100);
    item->GetVideoStreams().front()->SetSettings(crop, "$$GUI_EFFECT_CROP$$");
    // Keeps only seconds 0 to 5 of the 10, which is the 5 s duration the clone must report.
    CutOf(*item)->AddInterval(0, 5 * AV_TIME_SECOND, 0, false);
    item->SetDestinationPath(ioPath("/out/film.mp4"));

    const auto clone = item->Clone(true);
    ASSERT_TRUE(*clone == *item);
    EXPECT_EQ(clone->GetUid(), item->GetUid());
    EXPECT_EQ(clone->GetDestinationPath(), item->GetDestinationPath());
    EXPECT_EQ(clone->GetDestinationDuration(true), 5 * AV_TIME_SECOND);

    // From here each side is edited after the cloning. An object still shared between the two
    // would show the other side's change in the checks below.
    crop->SetWidth(50);
    // Deletes one second out of the five kept, so the original drops to 4 s while the clone stays
    // at 5 s.
    CutOf(*item)->AddInterval(1 * AV_TIME_SECOND, 2 * AV_TIME_SECOND, 0, true);
    clone->SetDestinationPath(ioPath("/out/clip.mp4"));
    clone->DisableAllAudioStreams();
    // Subtitle choices count from 1, and 0 means none. The original must still answer 0
    // afterwards.
    clone->GetSubtitlesManager()->SetStreamChecked(1);

    const auto clonedCrop = std::dynamic_pointer_cast<Proc::SettingsEffectCrop>(
        clone->GetVideoStreams().front()->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, "$$GUI_EFFECT_CROP$$"));
    ASSERT_TRUE(clonedCrop);
    EXPECT_EQ(clonedCrop->GetWidth(), 100u);
    EXPECT_EQ(clone->GetDestinationDuration(true), 5 * AV_TIME_SECOND);
    EXPECT_EQ(item->GetDestinationDuration(true), 4 * AV_TIME_SECOND);
    EXPECT_EQ(item->GetDestinationPath(), ioPath("/out/film.mp4"));
    EXPECT_TRUE(item->GetStreamEnabled(1));
    EXPECT_EQ(item->GetSubtitlesManager()->GetCurrentIndexChecked(), 0u);
    EXPECT_FALSE(*clone == *item);
}

TEST(DataItemTest, ApplyingAWorkingCopyTakesItsSettings)
{
    const auto item = MakeItem();
    const auto working = item->Clone();
    auto volume = std::make_shared<Proc::SettingsFilterAudioVolume>(1.5, true);
    working->GetAudioStreams()[0]->SetSettings(volume, "");
    working->EnableStream(2);
    // The volume filter sits in the working copy alone, and comparison has to notice a difference
    // that deep.
    EXPECT_FALSE(*working == *item);

    // Settings flow from the argument into the item it is called on; afterwards both compare
    // equal.
    item->ApplySettingsFromItem(*working);
    EXPECT_TRUE(*working == *item);
    EXPECT_TRUE(item->GetStreamEnabled(2));
    // Taken as copies: later edits of the working copy stay there.
    volume->SetVolume(3.0);
    const auto applied = std::dynamic_pointer_cast<Proc::SettingsFilterAudioVolume>(
        item->GetAudioStreams()[0]->GetSettings(Proc::SettingsFilterAudioVolume::CLASS_ID, ""));
    ASSERT_TRUE(applied);
    EXPECT_DOUBLE_EQ(applied->GetVolume(), 1.5);
}

TEST(DataItemTest, CutFilterIsAlwaysThereAndDisabledUntilUsed)
{
    const auto item = MakeItem();
    const auto cut = CutOf(*item);
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->IsEnabled());
    // While disabled, the filter cuts nothing and the whole 10 s count.
    EXPECT_EQ(item->GetDestinationDuration(false), 10 * AV_TIME_SECOND);
    // A disabled filter is no edit: an untouched clone compares equal.
    EXPECT_TRUE(*item->Clone() == *MakeItem());

    // Removal does not leave the item without a cut filter: the next lookup still finds one, so
    // code that asks for it need not add it first.
    item->GetModelItemWithStreams()->RemoveSettings(SettingsFilterCutController::CLASS_ID);
    EXPECT_TRUE(CutOf(*item));
}

TEST(DataItemTest, ChosenSubtitleIsBurntIn)
{
    const auto item = MakeItem();
    // A file burnt in before, with its look, its encoding and its shift.
    auto file = std::make_shared<Proc::SettingsSubtitleMixer>();
    file->SetFilePath("/subtitles/film.srt");
    file->SetEncoding("CP1251");
    file->SetShiftUs(500000);
    file->SetFontName("DejaVu Serif");
    file->SetPosition(Proc::SettingsSubtitleMixer::POSITION_UPPER_EDGE);
    item->GetVideoStreams().front()->SetSettings(file, "");
    // The item has one subtitle stream, so 2 is out of range and is refused with false.
    EXPECT_FALSE(item->GetSubtitlesManager()->SetStreamChecked(2));
    ASSERT_TRUE(item->GetSubtitlesManager()->SetStreamChecked(1));
    // Brings the mixer on the video stream in line with the manager's choice, so it follows every
    // accepted change of choice in this test.
    item->UpdateSubtitlesSettings();
    const auto mixer = std::dynamic_pointer_cast<Proc::SettingsSubtitleMixer>(
        item->GetVideoStreams().front()->GetSettings(Proc::SettingsSubtitleMixer::CLASS_ID, ""));
    ASSERT_TRUE(mixer);
    // Choice 1 in the manager is turned into the source's stream id, 3.
    EXPECT_EQ(mixer->GetStreamIndex(), 3);
    // Path, encoding and shift describe the old file. Left in place, they would read the embedded
    // stream as CP1251 and show it half a second off.
    EXPECT_EQ(mixer->GetFilePath(), "");
    EXPECT_EQ(mixer->GetEncoding(), "") << "the file's own";
    EXPECT_EQ(mixer->GetShiftUs(), 0);
    EXPECT_EQ(mixer->GetFontName(), "DejaVu Serif") << "the look stays";
    EXPECT_EQ(mixer->GetPosition(), Proc::SettingsSubtitleMixer::POSITION_UPPER_EDGE);

    // Choosing none takes the mixer away altogether instead of leaving an empty one behind.
    item->GetSubtitlesManager()->SetStreamChecked(0);
    item->UpdateSubtitlesSettings();
    EXPECT_FALSE(item->GetVideoStreams().front()->GetSettings(Proc::SettingsSubtitleMixer::CLASS_ID, ""));
}

TEST(DataItemTest, AvailabilityFollowsStreamsAndPreset)
{
    const auto item = MakeItem();
    EXPECT_EQ(item->GetEffectsAvailabilitySettings(), (EffectsAvailabilitySettings { true, true, false, false }));
    // The flags are asked for again after a change of preset alone, with no new analysis handed
    // in.
    item->UpdatePreset(TestSupport::MakePreset("png"));
    EXPECT_TRUE(item->GetEffectsAvailabilitySettings().picturePreset);
}

TEST(DataItemTest, StandaloneItemNeedsASource)
{
    // An empty path is refused by the constructor itself, so no item without a source comes into
    // being.
    EXPECT_THROW(DataItem(ioPath(), nullptr), Core::IOException);
}

// Settings are stored under the pair of class id and owner string. Two mixers of one class live
// side by side under different owners, while a second one under the same pair replaces the first.
TEST(SettingsEditStreamTest, KeepsOneObjectPerClassAndOwner)
{
    const auto streamPtr = Proc::SettingsEditStream::Create(Proc::SettingsEditStream::KIND_VIDEO, 0);
    Proc::SettingsEditStream& stream = *streamPtr;
    auto captions = std::make_shared<Proc::SettingsWatermarkMixer>();
    auto watermark = std::make_shared<Proc::SettingsWatermarkMixer>();
    stream.SetSettings(captions, "$$GUI_EFFECT_CAPTIONS$$");
    stream.SetSettings(watermark, "$$GUI_EFFECT_WATERMARK$$");
    // A null pointer is ignored; the count below stays at 2.
    stream.SetSettings(nullptr, "");
    // The stream hands back the very object it was given, which is why edits made through it reach
    // the stream.
    EXPECT_EQ(stream.GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, "$$GUI_EFFECT_CAPTIONS$$"), captions);
    EXPECT_EQ(stream.GetAllSettings().size(), 2u);

    auto replacement = std::make_shared<Proc::SettingsWatermarkMixer>();
    stream.SetSettings(replacement, "$$GUI_EFFECT_CAPTIONS$$");
    EXPECT_EQ(stream.GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, "$$GUI_EFFECT_CAPTIONS$$"), replacement);
    EXPECT_EQ(stream.GetAllSettings().size(), 2u);

    stream.RemoveSettings(Proc::SettingsWatermarkMixer::CLASS_ID, "$$GUI_EFFECT_CAPTIONS$$");
    // No crop was stored. Removing what is not there must leave the other entries alone.
    stream.RemoveSettings(Proc::SettingsEffectCrop::CLASS_ID, "");
    EXPECT_FALSE(stream.GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, "$$GUI_EFFECT_CAPTIONS$$"));
    EXPECT_EQ(stream.GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, "$$GUI_EFFECT_WATERMARK$$"), watermark);
}

TEST(SettingsEditStreamTest, CloneCopiesNestedSettings)
{
    const auto streamPtr = Proc::SettingsEditStream::Create(Proc::SettingsEditStream::KIND_VIDEO, 0);
    Proc::SettingsEditStream& stream = *streamPtr;
    auto mixer = std::make_shared<Proc::SettingsWatermarkMixer>();
    auto captions = std::make_shared<Proc::CaptionsSettings>();
    captions->SetText("hello");
    // The captions hang one level below the mixer, so a clone that copied only the outer object
    // would share them.
    mixer->SetExtraSettings(captions);
    stream.SetSettings(mixer, "$$GUI_EFFECT_CAPTIONS$$");

    const auto copy = stream.Clone();
    EXPECT_TRUE(copy->IsEqual(stream));
    // With shared captions both sides would change together and still be equal. The inequality
    // shows both that the clone has its own and that IsEqual looks into nested settings.
    captions->SetText("changed");
    EXPECT_FALSE(copy->IsEqual(stream));
    const auto copiedMixer = std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
        copy->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, "$$GUI_EFFECT_CAPTIONS$$"));
    EXPECT_EQ(std::dynamic_pointer_cast<Proc::CaptionsSettings>(copiedMixer->GetExtraSettings())->GetText(), "hello");
}

// Angles wrap into 0 to 270 in steps of 90. One step back from 0 gives 270; two steps on pass 360
// and give 90.
TEST(SettingsEffectTransposeTest, AngleStaysAQuarterTurn)
{
    Proc::SettingsEffectTranspose transpose;
    transpose.SubAngle90();
    EXPECT_EQ(transpose.GetAngle(), 270);
    transpose.AddAngle90();
    transpose.AddAngle90();
    EXPECT_EQ(transpose.GetAngle(), 90);
    // Two full turns added to -450 give 270.
    EXPECT_EQ(Proc::SettingsEffectTranspose(-450).GetAngle(), 270);
    // An angle between the steps is brought to one of them: 100 counts as one quarter turn.
    EXPECT_EQ(Proc::SettingsEffectTranspose(100).GetRotation(), 1);
    // A full turn is no turn, so the effect reports itself disabled.
    EXPECT_FALSE(Proc::SettingsEffectTranspose(360).IsEnabled());
}

constexpr avTime S = AV_TIME_SECOND;
// Lies far past the end of the sources used here and serves as an open end: 0 to MONTH on a 10 s
// source keeps 0 to 10 s.
constexpr avTime MONTH = 2592000000000;

// One table row: the intervals in the order they are added, the source's duration, and the ranges
// expected to remain as start and end pairs in source time.
struct CutCase {
    const char* name;
    std::vector<SettingsFilterCutController::Interval> intervals;
    avTime source;
    std::vector<SettingsFilterCutController::Range> kept;
};

// Googletest finds this by argument lookup, so it must stay in the namespace of CutCase. Failures
// then show the case's name instead of raw bytes.
void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsFilterCutControllerTest : public ::testing::TestWithParam<CutCase> { };

TEST_P(SettingsFilterCutControllerTest, KeepsTheRightPieces)
{
    SettingsFilterCutController cut;
    for (const auto& interval : GetParam().intervals) {
        cut.AddInterval(interval.start, interval.end, interval.offset, interval.deleted);
    }
    EXPECT_EQ(cut.GetKeptRanges(GetParam().source), GetParam().kept);
    // The total is summed from the expected ranges, not from the filter's answer, so a wrong range
    // cannot hide a wrong duration. DeletedMiddle gives 2 + 7 = 9 s.
    avTime total = 0;
    for (const auto& range : GetParam().kept) {
        total += range.second - range.first;
    }
    EXPECT_EQ(cut.GetResultDuration(GetParam().source), total);
}

const avTime NONE = std::numeric_limits<avTime>::min();

// With no kept interval the whole source counts as kept, and deletions are then taken out. Ends
// past the source are clipped to it. Overlapping deletions merge: 4 to 6 and 5 to 8 remove 4 to 8.
// A deletion that covers everything leaves an empty list, and an interval whose end lies before
// its start changes nothing.
INSTANTIATE_TEST_SUITE_P(Pieces, SettingsFilterCutControllerTest,
    ::testing::Values(CutCase { "Nothing", {}, 10 * S, { { 0, 10 * S } } },
        CutCase { "Segment", { { 2 * S, 5 * S, NONE, false } }, 10 * S, { { 2 * S, 5 * S } } },
        CutCase { "DeletedMiddle", { { 0, MONTH, NONE, false }, { 2 * S, 3 * S, NONE, true } }, 10 * S,
            { { 0, 2 * S }, { 3 * S, 10 * S } } },
        CutCase { "OverlappingDeletes",
            { { 0, MONTH, NONE, false }, { 4 * S, 6 * S, NONE, true }, { 5 * S, 8 * S, NONE, true } }, 10 * S,
            { { 0, 4 * S }, { 8 * S, 10 * S } } },
        CutCase { "DeleteOnly", { { 0, 1 * S, NONE, true } }, 10 * S, { { 1 * S, 10 * S } } },
        CutCase { "EverythingDeleted", { { 0, MONTH, NONE, false }, { 0, 20 * S, NONE, true } }, 10 * S, {} },
        CutCase { "BackwardsIgnored", { { 5 * S, 2 * S, NONE, true } }, 10 * S, { { 0, 10 * S } } }));

TEST(SettingsFilterCutControllerMappingTest, OutputTimeMapsToSourceTime)
{
    SettingsFilterCutController cut(0, MONTH, NONE, false);
    cut.AddInterval(2 * S, 3 * S, NONE, true);
    EXPECT_EQ(cut.Result2Source(1 * S), 1 * S);
    // Output second 2 is the joint where source 2 to 3 was removed. It maps to the start of the
    // later piece, 3, not to the end of the earlier one.
    EXPECT_EQ(cut.Result2Source(2 * S), 3 * S);
    EXPECT_EQ(cut.Result2Source(4 * S), 5 * S);
    // Times before the start are held at 0.
    EXPECT_EQ(cut.Result2Source(-5), 0);
}

TEST(SettingsFilterCutControllerMappingTest, CutToDurationShortensTheOutput)
{
    SettingsFilterCutController trimmed(0, MONTH, NONE, false);
    trimmed.AddInterval(2 * S, 3 * S, NONE, true);
    // Output second 9 is source second 10, the end. Four seconds of output are 0 to 2 plus 3 to 5,
    // so the last kept range must end at source second 5.
    trimmed.CutToDuration(4 * S, trimmed.Result2Source(9 * S));
    EXPECT_EQ(trimmed.GetResultDuration(10 * S), 4 * S);
    EXPECT_EQ(trimmed.GetKeptRanges(10 * S).back().second, 5 * S);

    SettingsFilterCutController fresh;
    // A filter with no intervals is disabled; shortening has to switch it on as well as cut.
    fresh.CutToDuration(3 * S, 10 * S);
    EXPECT_TRUE(fresh.IsEnabled());
    EXPECT_EQ(fresh.GetResultDuration(10 * S), 3 * S);

    SettingsFilterCutController shortEnough(0, 2 * S, NONE, false);
    // Two seconds already fit into three, so no interval may be added.
    shortEnough.CutToDuration(3 * S, 10 * S);
    EXPECT_EQ(shortEnough.GetIntervals().size(), 1u);
}

} // namespace
} // namespace Zelmar
