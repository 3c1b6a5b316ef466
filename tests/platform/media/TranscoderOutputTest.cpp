/*
 * Runs real conversions and checks what ends up on disk: which name an output gets, which files
 * stay untouched, and what a failed item or a joined batch leaves behind. Each test builds items
 * whose destinations lie in a temporary folder, sends them through Run, which starts the
 * transcoder and blocks until its result arrives, and then compares the result, the items and the
 * files. Generated media clips are shared by the whole suite, while the folders, the transcoder
 * and its recorder are new for each test.
 */
#include "TranscoderTestSupport.h"

#include "media/OstrelCore/TranscoderModel.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

class TranscoderOutputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixture = std::make_unique<MediaFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    void SetUp() override { transcoder.SetTemporaryDir(ioPath(work.filePath("temp").toStdString())); }

    Transcoder::TranscondingResult Run(const std::vector<DataItemPtr>& items)
    {
        // The count is taken before the start, so Run can be used several times in one test: it
        // waits for one result more than there were, and the last one is then its own.
        const size_t before = recorder.Results().size();
        transcoder.Start(items);
        // An EXPECT, because gtest's ASSERT macros return without a value and so do not compile in
        // a function that returns one.
        EXPECT_TRUE(recorder.WaitForResults(before + 1));
        return recorder.Results().back();
    }

    std::string Out(const char* name) const { return folder.filePath(name).toStdString(); }

    void WriteUserFile(const char* name)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile destructor closes the file on return, so the text is on disk before a
        // conversion starts.
        file.write("the user's own file");
    }

    QByteArray Content(const char* name) const
    {
        QFile file(folder.filePath(name));
        // A file that is missing or cannot be opened reads as empty, which differs from the user's
        // text and so fails the comparisons.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static std::unique_ptr<MediaFixture> fixture;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
    Transcoder transcoder;
    // Built from the transcoder, so it has to be declared after it.
    TranscoderRecorder recorder { transcoder };
};

std::unique_ptr<MediaFixture> TranscoderOutputTest::fixture;

TEST_F(TranscoderOutputTest, ExistingFileKeepsItsNameUnlessOverwritingIsAllowed)
{
    WriteUserFile("out.mp3");
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Wav), CataloguePreset("mp3_128"), Out("out.mp3"));
    const Transcoder::TranscondingResult kept = Run({ item });
    ASSERT_TRUE(kept.success);
    ASSERT_EQ(kept.outputs.size(), 1u);
    EXPECT_EQ(kept.outputs.front().ToUtf8(), Out("out (1).mp3"));
    // The item takes over the name really used, so its destination and the reported output agree.
    EXPECT_EQ(item->GetDestinationPath().ToUtf8(), Out("out (1).mp3"));
    EXPECT_EQ(Content("out.mp3"), "the user's own file");

    transcoder.SetOverwriteExistingFiles(true);
    // The first run left "out (1).mp3" in the item; without setting the path again, the second run
    // would not aim at the user's file.
    item->SetDestinationPath(ioPath(Out("out.mp3")));
    const Transcoder::TranscondingResult replaced = Run({ item });
    ASSERT_TRUE(replaced.success);
    EXPECT_EQ(replaced.outputs.front().ToUtf8(), Out("out.mp3"));
    // The user's text cannot be opened as media, so opening it proves that the file was replaced.
    EXPECT_TRUE(MediaProbe::Probe(Out("out.mp3")).opened);
}

TEST_F(TranscoderOutputTest, SourceIsNeverReplacedEvenWhenOverwriting)
{
    QFile::copy(QString::fromStdString(fixture->Path(Clip::Mp3)), folder.filePath("song.mp3"));
    // Read before the run, to compare byte by byte afterwards.
    const QByteArray original = Content("song.mp3");
    transcoder.SetOverwriteExistingFiles(true);
    // Source and destination are the same path. Even with overwriting on, the output must move to
    // "song (1).mp3".
    const DataItemPtr item = MakeItem(Out("song.mp3"), CataloguePreset("mp3_128"), Out("song.mp3"));
    const Transcoder::TranscondingResult result = Run({ item });
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.outputs.front().ToUtf8(), Out("song (1).mp3"));
    EXPECT_EQ(Content("song.mp3"), original);
}

TEST_F(TranscoderOutputTest, FailedItemLeavesTheFileAtItsDestinationAlone)
{
    WriteUserFile("broken.mp4");
    const DataItemPtr good
        = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mp4_h264_same"), Out("good.mp4"));
    const DataItemPtr broken
        = MakeItem(fixture->Path(Clip::RandomBytes), CataloguePreset("mp4_h264_same"), Out("broken.mp4"));
    const DataItemPtr last = MakeItem(fixture->Path(Clip::Wav), CataloguePreset("mp3_128"), Out("last.mp3"));
    // The broken item stands in the middle, so the test shows that a failure does not stop the
    // items after it.
    const Transcoder::TranscondingResult result = Run({ good, broken, last });

    EXPECT_FALSE(result.success);
    // A failed item makes the batch unsuccessful but not aborted; the two flags are separate.
    EXPECT_FALSE(result.aborted);
    ASSERT_EQ(result.outputs.size(), 2u);
    EXPECT_EQ(good->GetStatus(), DataItemStatusConverted);
    EXPECT_EQ(last->GetStatus(), DataItemStatusConverted);
    EXPECT_EQ(broken->GetStatus(), DataItemStatusFailed);
    EXPECT_TRUE(broken->GetProcessingError().IsError());
    EXPECT_EQ(broken->GetProgressPercent(), 0);
    EXPECT_EQ(Content("broken.mp4"), "the user's own file");
    // Each item was reported as it began and as it ended.
    const std::vector<std::uint32_t> changed = recorder.ChangedItems();
    for (const DataItemPtr& item : { good, broken, last }) {
        EXPECT_GE(std::count(changed.begin(), changed.end(), item->GetUid()), 2) << item->GetTitle();
    }
}

// Polls up to 2000 times with 5 ms between, so about 10 seconds at least before it gives up with
// false. Both conditions must hold together: no item still waiting for its analysis, and no busy
// bit in the status.
bool WaitAnalysed(const TranscoderModel& model)
{
    for (int i = 0; i < 2000; ++i) {
        if (model.GetNotReadyItems().empty() && !(model.GetStatus() & TranscoderModel::STATUS_BUSY)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST_F(TranscoderOutputTest, JoinModeWritesOneOutputOfAllItems)
{
    TranscoderModel model;
    // Has to be in place before the items are added, since they get real analysis here.
    model.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(model));
    model.SetDestinationDirectoryPath(ioPath(folder.path().toStdString()), false);
    VideoSpec spec;
    spec.seconds = 0.6;
    spec.fileName = "second.mp4";
    const std::vector<ioPath> sources = { ioPath(fixture->Path(Clip::Mp4H264Aac)), ioPath(fixture->Make(spec)) };
    model.AddListItems(sources, CataloguePreset("mp4_h264_same"), fixture->Dir());
    ASSERT_TRUE(WaitAnalysed(model));
    model.SetJoinModeEnabled(true);
    // Called once join mode is on, so that the joined item has its destination before the run.
    model.UpdateDestFilePathForItems();
    const DataItemPtr joined = model.GetItem(model.GetJoinedItemUid());
    ASSERT_TRUE(joined);

    transcoder.SetTranscoderModel(&model);
    // The list's own items are handed over, yet the single output and the final status belong to
    // the joined item.
    const Transcoder::TranscondingResult result = Run(model.GetValidCheckedItems());
    ASSERT_TRUE(result.success) << joined->GetProcessingError().GetErrorDescription();
    ASSERT_EQ(result.outputs.size(), 1u);
    EXPECT_EQ(result.outputs.front(), joined->GetDestinationPath());
    EXPECT_EQ(joined->GetStatus(), DataItemStatusConverted);
    const std::vector<std::uint32_t> changed = recorder.ChangedItems();
    EXPECT_NE(std::find(changed.begin(), changed.end(), joined->GetUid()), changed.end());

    const ProbedFile out = MediaProbe::Probe(result.outputs.front().ToUtf8());
    ASSERT_EQ(out.streams.size(), 2u);
    for (const ProbedStream& stream : out.streams) {
        // The made clip lasts 0.6 seconds, so the first accounts for about 1.0. Checking each
        // stream shows that audio and video were both joined to the full length.
        EXPECT_NEAR(stream.seconds, 1.6, 0.07) << stream.type;
    }
    // The model is local and is destroyed before the transcoder, which must not keep the pointer.
    transcoder.SetTranscoderModel(nullptr);
}

} // namespace
