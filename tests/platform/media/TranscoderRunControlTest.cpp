/*
 * Checks the life of a conversion run: pausing, resuming, stopping, aborting, starting twice and
 * destroying the transcoder while it works, as well as how the temporary folder is set up. Runs go
 * on in the background, so tests start one, wait on the recorder or poll the item's progress, act,
 * and then look at results, item states and leftover files. A ten second clip keeps a run going
 * long enough to be caught in the middle. Short sleeps before some checks give an unwanted second
 * result or late callback time to appear.
 */
#include "TranscoderTestSupport.h"

#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <atomic>
#include <memory>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

class TranscoderRunControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fixture = std::make_unique<MediaFixture>();
        VideoSpec spec;
        // Long enough for a test to act while the file is still being converted; the pause test
        // also compares the output against this length.
        spec.seconds = 10.0;
        spec.fileName = "long.mp4";
        longClip = fixture->Make(spec);
    }
    static void TearDownTestSuite() { fixture.reset(); }

    void SetUp() override
    {
        temporary = work.filePath("temp").toStdString();
        // Held by pointer so that a test can destroy it in the middle of a run.
        transcoder = std::make_unique<Transcoder>();
        transcoder->SetTemporaryDir(ioPath(temporary));
        recorder = std::make_unique<TranscoderRecorder>(*transcoder);
    }

    DataItemPtr Item(const std::string& source, const std::string& name)
    {
        return MakeItem(source, CataloguePreset("mp4_h264_same"), folder.filePath(name.c_str()).toStdString());
    }

    // Waits until the item has made some progress, then holds the run there.
    void PauseMidFile(const DataItemPtr& item)
    {
        ASSERT_TRUE(recorder->WaitForStatus(item, DataItemStatusConverting));
        // The converting status alone may come while progress is still 0, so this polls for real
        // progress, up to 3000 times with 1 ms between.
        for (int i = 0; i < 3000 && item->GetProgressPercent() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        transcoder->Pause();
        // The run holds at its next check point: a frame already in hand may still report its
        // progress, later the slower the build.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_GT(item->GetProgressPercent(), 0);
        // A run that had ended would have left this status, and the steps after the pause would
        // then prove nothing.
        ASSERT_EQ(item->GetStatus(), DataItemStatusConverting) << "the run ended before it could be paused";
    }

    static std::unique_ptr<MediaFixture> fixture;
    static std::string longClip;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
    // Kept as a string so that tests can look for leftover parts in the folder.
    std::string temporary;
    std::unique_ptr<Transcoder> transcoder;
    std::unique_ptr<TranscoderRecorder> recorder;
};

std::unique_ptr<MediaFixture> TranscoderRunControlTest::fixture;
std::string TranscoderRunControlTest::longClip;

TEST_F(TranscoderRunControlTest, PauseHoldsTheRunAndResumeFinishesIt)
{
    const DataItemPtr item = Item(longClip, "out.mp4");
    transcoder->Start({ item });
    PauseMidFile(item);
    // Taken after the hold has settled; over the next 300 ms neither the percentage nor the number
    // of reports may move.
    const int percent = item->GetProgressPercent();
    const size_t reports = recorder->Progress().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(item->GetProgressPercent(), percent);
    EXPECT_EQ(recorder->Progress().size(), reports);
    EXPECT_TRUE(recorder->Results().empty());

    transcoder->Resume();
    ASSERT_TRUE(recorder->WaitForResults(1));
    EXPECT_TRUE(recorder->Results().front().success);
    // The full length shows that nothing was lost or repeated around the pause.
    EXPECT_NEAR(DurationOf(folder.filePath("out.mp4").toStdString()), 10.0, 0.05);
    EXPECT_EQ(recorder->Progress().back(), std::make_pair(100, 0));
}

// Stop and abort end the run with one result each, leave no file of the item being converted
// and give it back its former state. Items go one after another here, so that one is done, one
// is being converted and one is not begun when the run ends.
class TranscoderEndTest : public TranscoderRunControlTest, public ::testing::WithParamInterface<bool> { };

TEST_P(TranscoderEndTest, EndsMidFileWithOneAbortedResult)
{
    const bool abort = GetParam();
    // One item at a time, so when the second is converting the first is done and the third has not
    // begun.
    transcoder->SetCoresForItems(1);
    const DataItemPtr first = Item(fixture->Path(Clip::Mp4H264Aac), "first.mp4");
    const DataItemPtr second = Item(longClip, "second.mp4");
    const DataItemPtr third = Item(fixture->Path(Clip::Mp4H264Aac), "third.mp4");
    transcoder->Start({ first, second, third });
    PauseMidFile(second);
    // The run is paused at this point, so both calls must also get through to a run that is being
    // held.
    abort ? transcoder->Abort() : transcoder->Stop();

    ASSERT_TRUE(recorder->WaitForResults(1));
    // Time for a wrong second result to arrive before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(recorder->Results().size(), 1u);
    const Transcoder::TranscondingResult result = recorder->Results().front();
    EXPECT_TRUE(result.aborted);
    EXPECT_FALSE(result.success);
    // The item finished before the end still counts: its output is reported and its status stays
    // converted.
    ASSERT_EQ(result.outputs.size(), 1u);
    EXPECT_EQ(result.outputs.front().ToUtf8(), folder.filePath("first.mp4").toStdString());

    EXPECT_EQ(first->GetStatus(), DataItemStatusConverted);
    // The interrupted item goes back to ready with progress 0 and no error, so being stopped is
    // not treated as a failure.
    EXPECT_EQ(second->GetStatus(), DataItemStatusReady);
    EXPECT_EQ(second->GetProgressPercent(), 0);
    EXPECT_FALSE(second->GetProcessingError().IsError());
    EXPECT_EQ(third->GetStatus(), DataItemStatusReady);
    EXPECT_FALSE(QFile::exists(folder.filePath("second.mp4")));
    EXPECT_FALSE(QFile::exists(folder.filePath("third.mp4")));
    // Parts of the unfinished file must be gone from the temporary folder too, not only from the
    // outputs.
    EXPECT_TRUE(QDir(QString::fromStdString(temporary)).isEmpty());
    EXPECT_TRUE(transcoder->ReadyToStart());
}

// Bool() gives false and true; the lambda turns them into the readable test names Stop and Abort.
INSTANTIATE_TEST_SUITE_P(StopOrAbort, TranscoderEndTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Abort" : "Stop"; });

TEST_F(TranscoderRunControlTest, StopRightAfterStartIsNotLost)
{
    const DataItemPtr item = Item(longClip, "out.mp4");
    transcoder->Start({ item });
    // No wait in between: the stop may come before the run has reached its first item, and must
    // still end it with an aborted result.
    transcoder->Stop();
    ASSERT_TRUE(recorder->WaitForResults(1));
    EXPECT_TRUE(recorder->Results().front().aborted);
    EXPECT_FALSE(QFile::exists(folder.filePath("out.mp4")));
}

TEST_F(TranscoderRunControlTest, EveryStartHasItsResultAndASecondStartWaits)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Mp4H264Aac), "out.mp4");
    // An empty batch also gives a result, unsuccessful and without outputs, so a caller waiting
    // for one is not left hanging.
    transcoder->Start({});
    ASSERT_TRUE(recorder->WaitForResults(1));
    EXPECT_FALSE(recorder->Results().at(0).success);
    EXPECT_TRUE(recorder->Results().at(0).outputs.empty());

    transcoder->Start({ item });
    // The transcoder counts as busy as soon as Start returns, not only once the first item is
    // converting.
    EXPECT_FALSE(transcoder->ReadyToStart());
    // A second start during a run is refused with an exception and not queued. It also gives no
    // result of its own, which is why the count below stays at 2.
    EXPECT_THROW(transcoder->Start({ item }), std::logic_error);
    ASSERT_TRUE(recorder->WaitForResults(2));
    EXPECT_TRUE(recorder->Results().at(1).success);
    // Callbacks come from another thread than the one that called Start, so receivers must be
    // ready for that.
    EXPECT_FALSE(recorder->CalledOnCallerThread());

    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder->Results().size(), 2u);
}

TEST_F(TranscoderRunControlTest, EverySecondSuccessfulBatchIsMarked)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Wav), "out.mp4");
    const DataItemPtr broken = Item(fixture->Path(Clip::RandomBytes), "broken.mp4");
    std::vector<bool> marks;
    for (const auto& batch : { std::vector<DataItemPtr> { item }, { broken }, { item }, { item } }) {
        const size_t before = recorder->Results().size();
        transcoder->Start(batch);
        ASSERT_TRUE(recorder->WaitForResults(before + 1));
        // Read after the batch's result has arrived. Successes number one, two and three give
        // false, true and false; the failed batch in between gives false and leaves the count as
        // it was.
        marks.push_back(transcoder->IsEverySecondConversion());
    }
    // The failed batch does not count.
    EXPECT_EQ(marks, (std::vector<bool> { false, false, true, false }));
}

TEST_F(TranscoderRunControlTest, NoCallbackAfterDestruction)
{
    // Shared with the callbacks by value, so a late call would raise a living counter and be seen.
    auto calls = std::make_shared<std::atomic<int>>(0);
    const DataItemPtr item = Item(longClip, "out.mp4");
    transcoder->SetTotalProgressCallback([calls](int, int) { ++*calls; });
    transcoder->SetItemChangedCallback([calls](std::uint32_t) { ++*calls; });
    transcoder->SetTranscondingResultCallback([calls](const Transcoder::TranscondingResult&) { ++*calls; });
    transcoder->Start({ item });
    // Destruction has to hit a run that is really converting, so wait for the first progress.
    for (int i = 0; i < 3000 && item->GetProgressPercent() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    transcoder.reset();
    // Read once the destructor has returned; a higher number after the sleep would mean a callback
    // came later.
    const int seen = calls->load();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(calls->load(), seen);
    // Destroying the transcoder cleans up like a stop: neither an output nor temporary parts
    // remain.
    EXPECT_FALSE(QFile::exists(folder.filePath("out.mp4")));
    EXPECT_TRUE(QDir(QString::fromStdString(temporary)).isEmpty());
}

TEST_F(TranscoderRunControlTest, TemporaryFolderIsMadePrivateAndTheFoldersAboveAsTheUmaskSays)
{
    // A missing output folder with the temporary folder inside it, as a batch driver sets it up.
    const std::string output = folder.filePath("a/out").toStdString();
    const std::string nested = output + "/TranscoderTemp";
    // A fixed mask makes the expected modes independent of the environment: 0777 without 022 is
    // 0755. It applies to the whole process, so the old one is put back right after the call.
    const mode_t oldMask = ::umask(022);
    transcoder->SetTemporaryDir(ioPath(nested));
    ::umask(oldMask);
    struct stat info { };
    ASSERT_EQ(::stat(nested.c_str(), &info), 0);
    // Masking with 0777 drops the file type bits. The temporary folder is 0700, tighter than the
    // umask alone would make it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << "other users may be meant to reach the outputs";
    EXPECT_TRUE(transcoder->ReadyToStart());
}

TEST_F(TranscoderRunControlTest, UnusableTemporaryFolderIsNotReady)
{
    const QString blocker = folder.filePath("file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A path below a regular file cannot become a folder. The failure shows in ReadyToStart, which
    // callers should ask before starting.
    transcoder->SetTemporaryDir(ioPath((blocker + "/temp").toStdString()));
    EXPECT_FALSE(transcoder->ReadyToStart());
}

} // namespace
