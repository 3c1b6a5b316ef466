/*
 * Checks how the single-item jobs derive an output item from a list item: its duration, cut, name
 * and rotation tag. No conversion is run; the tests compare the result of MakeOutputItem() with
 * the source item, which must stay unchanged. Item() generates a real media file and waits until
 * the model has analysed it, because durations and streams are known only after that. The jobs'
 * change signals are tested on a bare job without an item.
 */
#include "SingleItemJobs/LosslessSaveJob.h"
#include "SingleItemJobs/PreviewClipJob.h"

#include "Constants/EffectKeys.h"
#include "FileListTestSupport.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TrimmedPreset.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "support/FileMediaFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Zelmar;
using namespace Zelmar::FileListTest;

namespace {

constexpr avTime Second = 1000000;

using Zelmar::Test::Fixture;

class SingleItemJobTest : public ::testing::Test {
protected:
    // The extraction queue has to be in place before Item() adds a file, since the analysis it
    // waits for depends on it.
    void SetUp() override { core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core)); }

    // A probed item of a clip of that many seconds, named name, converted into /out.
    std::shared_ptr<DataItem> Item(double seconds, const std::string& name)
    {
        Zelmar::Test::VideoSpec spec;
        spec.seconds = seconds;
        spec.fileName = name;
        const std::uint32_t uid = core.AddItem(ioPath(Fixture().Make(spec)), Mp4Preset());
        // Analysis finishes while events are pumped, so the wait is bounded and a file that is
        // never analysed shows up as a failure here.
        EXPECT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing; }, 20000));
        const std::shared_ptr<DataItem> item = core.GetItem(uid);
        item->SetDestinationPath(ioPath("/out/" + name));
        return item;
    }

    // Returns the filter that belongs to the item, not a copy, so AddInterval() on the result
    // trims the item itself.
    static std::shared_ptr<Proc::SettingsFilterCutController> Cut(const DataItem& item)
    {
        return std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
            item.GetModelItemWithStreams()->GetSettings(Proc::SettingsFilterCutController::CLASS_ID));
    }

    TranscoderModel core;
};

TEST_F(SingleItemJobTest, ClipIsAClonedItemCutToTheClipDurationAndNamedApart)
{
    const std::shared_ptr<DataItem> item = Item(3.0, "holiday.mp4");
    Ostrel::PreviewClipJob job;
    job.SetClipDuration(Second);
    const std::shared_ptr<DataItem> clip = job.MakeOutputItem(item);

    ASSERT_NE(clip, item);
    EXPECT_LE(clip->GetDestinationDuration(true), Second);
    // The cut may fall slightly short of the request. For a one-second clip, anything above 0.9
    // and up to 1 second is accepted, but not more.
    EXPECT_GT(clip->GetDestinationDuration(true), Second - Second / 10);
    EXPECT_EQ(clip->GetDestinationPath(), ioPath("/out/Preview holiday.mp4"));
    // The list item keeps its own length, cut filter and name.
    EXPECT_GT(item->GetDestinationDuration(true), 2 * Second);
    EXPECT_FALSE(Cut(*item)->IsEnabled());
    EXPECT_EQ(item->GetDestinationPath(), ioPath("/out/holiday.mp4"));
}

TEST_F(SingleItemJobTest, ClipOfAnItemNoLongerThanTheClipIsNotCut)
{
    const std::shared_ptr<DataItem> item = Item(1.0, "short.mp4");
    Ostrel::PreviewClipJob job;
    // The limit equals the item's own length, the boundary case: a cut is made only when the item
    // is longer than the clip.
    job.SetClipDuration(item->GetDestinationDuration(true));
    EXPECT_FALSE(Cut(*job.MakeOutputItem(item))->IsEnabled());
    // Never set: 30 seconds, far longer than the clip.
    Ostrel::PreviewClipJob defaults;
    EXPECT_EQ(defaults.GetClipDuration(), 30 * Second);
    EXPECT_FALSE(Cut(*defaults.MakeOutputItem(item))->IsEnabled());
}

TEST_F(SingleItemJobTest, ATrimmedItemKeepsItsOwnCutShortenedToTheClip)
{
    const std::shared_ptr<DataItem> item = Item(4.0, "trimmed.mp4");
    // Keeps seconds 1 to 3 of a four-second item, so 2 seconds remain. The one-second clip must
    // start at second 1 and end no later than second 2.
    Cut(*item)->AddInterval(Second, 3 * Second, 0, false);
    Ostrel::PreviewClipJob job;
    job.SetClipDuration(Second);
    const std::shared_ptr<DataItem> clip = job.MakeOutputItem(item);

    const auto ranges = Cut(*clip)->GetKeptRanges(4 * Second);
    ASSERT_EQ(ranges.size(), 1u);
    // Still starting where the user's trim starts.
    EXPECT_EQ(ranges[0].first, Second);
    EXPECT_LE(ranges[0].second - ranges[0].first, Second);
    // The source still has its full 2 seconds, so shortening the clip's range did not reach back
    // into the item.
    EXPECT_EQ(Cut(*item)->GetResultDuration(4 * Second), 2 * Second);
}

TEST_F(SingleItemJobTest, ATitleWithDotsLosesOnlyItsLastPartToTheExtension)
{
    const std::shared_ptr<DataItem> item = Item(1.0, "party.2024.final.mkv");
    Ostrel::PreviewClipJob job;
    const std::string name = job.MakeOutputItem(item)->GetDestinationPath().filename().string();
    // Both .mkv and .final are gone from the expected name, while .2024 stays as part of the
    // title.
    EXPECT_EQ(name, "Preview party.2024.mp4");
}

TEST_F(SingleItemJobTest, PropertiesSignalOnlyChanges)
{
    Ostrel::PreviewClipJob job;
    QSignalSpy progress(&job, &Ostrel::SingleItemJob::ProgressChanged);
    QSignalSpy status(&job, &Ostrel::SingleItemJob::StatusChanged);
    QSignalSpy uid(&job, &Ostrel::SingleItemJob::ItemUidChanged);
    EXPECT_EQ(job.GetProgress(), (Progress { 0, 0, -1 }));

    // The second call repeats the same values and stays silent; the third differs only in its last
    // field and still counts, which gives 2 signals.
    job.SetProgress(Progress { 40, 0, 12 });
    job.SetProgress(Progress { 40, 0, 12 });
    job.SetProgress(Progress { 40, 0, 11 });
    // A new job's status is already false, so only the change to true is signalled.
    job.SetStatus(false);
    job.SetStatus(true);
    job.SetItemUid(7);
    job.SetItemUid(7);
    EXPECT_EQ(progress.count(), 2);
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(uid.count(), 1);
    // Reads through Qt's property system, so renaming the property breaks this line even though
    // the C++ setter still compiles.
    EXPECT_EQ(job.property("itemUid").toUInt(), 7u);
}

TEST_F(SingleItemJobTest, LosslessSaveKindsAndRotationTag)
{
    struct Case {
        std::string key;
        int kind;
    };
    for (const Case& c : { Case { Ostrel::EffectKeys::FILTER_CUT_CONTROLLER, 2 },
             Case { Ostrel::EffectKeys::GUI_EFFECT_ROTATE, 3 }, Case { Ostrel::EffectKeys::GUI_EFFECT_CROP, 0 } }) {
        EXPECT_EQ(Ostrel::LosslessSaveJob(c.key).GetJobKind(), c.kind) << c.key;
    }

    const std::shared_ptr<DataItem> item = Item(1.0, "turned.mp4");
    Ostrel::LosslessSaveJob job(Ostrel::EffectKeys::GUI_EFFECT_ROTATE);
    const std::shared_ptr<DataItem> plain = job.MakeOutputItem(item);
    // Without a rotation on the item no metadata is written at all, not even a zero angle.
    EXPECT_EQ(plain->GetTrimmedPreset().streamMetadata.Count(), 0u);
    EXPECT_EQ(plain->GetDestinationPath(), ioPath("/out/Single turned"));

    auto transpose = std::make_shared<Proc::SettingsEffectTranspose>();
    transpose->SetAngle(270);
    // Set on the source item after the first output was made. The same job picks it up on the next
    // call, so the item is read anew each time.
    item->GetVideoStreams().front()->SetSettings(transpose, std::string());
    // Copies the preset, because the output item is a temporary that may be gone after this
    // statement.
    const TrimmedPreset tagged = job.MakeOutputItem(item)->GetTrimmedPreset();
    ASSERT_EQ(tagged.streamMetadata.Count(), 1u);
    EXPECT_EQ(tagged.streamMetadata.Child(0).Child(Conf::IFormatFile::TAG_ROTATION).GetString(), "270");
}

} // namespace
