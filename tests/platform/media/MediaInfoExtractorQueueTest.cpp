/*
 * Drives a TranscoderModel with a MediaInfoExtractorQueue attached and checks what the analysis
 * leaves behind: item statuses, ready counts and the order of the recorded events. The tests add
 * generated clips, wait until the model's busy flag clears, then look at the items, also after an
 * abort, a removal or the model's destruction in mid-work. DVD folders are tried with and without
 * the queue, and one test analyses a DataItem with neither model nor queue.
 */
#include "media/OstrelCore/MediaInfoExtractorQueue.h"

#include "base/Exception/Exception.h"
#include "media/OstrelCore/TranscoderModel.h"

#include "DataItemTestSupport.h"
#include "DvdFailureCalls.h"
#include "support/MediaFixture.h"

#include <gmock/gmock.h>

#include <set>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <future>

namespace Zelmar {
namespace {

using Test::Clip;
using Test::MediaFixture;
using ::testing::Contains;
using TestSupport::EventRecorder;

// One fixture serves the tests here. It is built on the first call, and the language makes that
// construction thread-safe, which matters because the lifetime test calls this from another
// thread.
MediaFixture& Media()
{
    static MediaFixture fixture;
    return fixture;
}

// Waits, bounded, until the model has no analysis running.
bool WaitIdle(const TranscoderModel& model, std::chrono::seconds timeout = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (model.GetStatus() & TranscoderModel::STATUS_BUSY) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class MediaInfoExtractorQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is registered before a test can add files, so the first "list" event is
        // caught too.
        model.RegisterEventHandler(&recorder);
        model.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(model));
    }
    // Members are destroyed in reverse order, so the recorder goes before the model; it has to be
    // unregistered while it still exists.
    void TearDown() override { model.UnregisterEventHandler(&recorder); }

    TranscoderModel model;
    EventRecorder recorder;
};

TEST_F(MediaInfoExtractorQueueTest, AddedFilesAreAnalysedWithTheirStatus)
{
    // The order matters below: uids[1] is taken to be the PNG. A truncated clip still counts as
    // ready, while random bytes and an empty file cannot be opened.
    const std::vector<std::pair<Clip, DataItemStatus>> clips = { { Clip::Wav, DataItemStatusReady },
        { Clip::Png, DataItemStatusReady }, { Clip::Truncated, DataItemStatusReady },
        { Clip::RandomBytes, DataItemStatusCannotOpen }, { Clip::Empty, DataItemStatusCannotOpen } };
    std::vector<ioPath> paths;
    for (const auto& clip : clips) {
        if (clip.first == Clip::Truncated && !MediaFixture::HasEncoder("libx264")) {
            GTEST_SKIP() << "This libavcodec has no libx264 encoder to make the truncated clip";
        }
        paths.emplace_back(Media().Path(clip.first));
    }
    // This path has no entry in clips, so the loop over clips leaves it out and uids.back() checks
    // it.
    paths.emplace_back(Media().Dir() + "/missing file.mp4");

    const std::vector<std::uint32_t> uids = model.AddListItems(paths, nullptr, Media().Dir());
    ASSERT_TRUE(WaitIdle(model));
    // The idle flag and the recorded events are separate signals, so the last status event is
    // awaited as well before Events() is read.
    ASSERT_TRUE(recorder.WaitForEvent("status 5"));

    for (size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(model.GetItem(uids[i])->GetStatus(), clips[i].second) << paths[i];
    }
    EXPECT_EQ(model.GetItem(uids.back())->GetStatus(), DataItemStatusCannotOpen);
    EXPECT_TRUE(model.GetItem(uids[1])->IsImage());
    EXPECT_TRUE(model.GetItem(uids[1])->GetPreview());
    // Ready here means that the analysis is over, not that it succeeded: the three items that
    // cannot be opened are among the six counted.
    EXPECT_EQ(model.GetReadyItemCount(), uids.size());
    EXPECT_TRUE(model.GetNotReadyItems().empty());

    const std::vector<std::string> events = recorder.Events();
    // The list event has to come first and the busy status second, ahead of the "changed" events
    // of single items.
    EXPECT_EQ(events.front(), "list 1 2 3 4 5 6");
    EXPECT_EQ(events[1], "status 3");
    for (std::uint32_t uid : uids) {
        EXPECT_THAT(events, Contains("changed " + std::to_string(uid)));
    }
}

TEST_F(MediaInfoExtractorQueueTest, ManyFilesAreAllAnalysed)
{
    // The same path sixty times gives sixty separate items, since the model does not merge
    // duplicates.
    std::vector<ioPath> paths(60, ioPath(Media().Path(Clip::Wav)));
    const std::vector<std::uint32_t> uids = model.AddListItems(paths, nullptr, Media().Dir());
    ASSERT_TRUE(WaitIdle(model));
    for (std::uint32_t uid : uids) {
        ASSERT_EQ(model.GetItem(uid)->GetStatus(), DataItemStatusReady);
        EXPECT_NEAR(
            double(model.GetItem(uid)->GetSourceMetadata().duration), double(AV_TIME_SECOND), 0.05 * AV_TIME_SECOND);
    }
}

TEST_F(MediaInfoExtractorQueueTest, AbortLeavesTheUnanalysedItemsInTheList)
{
    std::vector<ioPath> paths(400, ioPath(Media().Path(Clip::Wav)));
    // The list is long so that the abort on the next line comes while items are still waiting; the
    // test needs at least one left unanalysed.
    model.AddListItems(paths, nullptr, Media().Dir());
    model.AbortPendingActions();
    ASSERT_TRUE(WaitIdle(model));

    EXPECT_EQ(model.GetItemCount(), paths.size());
    EXPECT_FALSE(model.GetNotReadyItems().empty());
    // An abort may stop at any point, so the split between the two groups is open, but their sum
    // must still be 400: no item is lost or counted twice.
    EXPECT_EQ(model.GetNotReadyItems().size() + model.GetReadyItemCount(), paths.size());
    EXPECT_EQ(model.GetStatus() & TranscoderModel::STATUS_BUSY, 0u);

    // The list stays usable: items added afterwards are analysed.
    const std::uint32_t later = model.AddItem(ioPath(Media().Path(Clip::Wav)), nullptr);
    ASSERT_TRUE(WaitIdle(model));
    EXPECT_EQ(model.GetItem(later)->GetStatus(), DataItemStatusReady);
}

TEST_F(MediaInfoExtractorQueueTest, ItemsRemovedDuringAnalysisAreNotReported)
{
    std::vector<ioPath> paths(50, ioPath(Media().Path(Clip::Wav)));
    const std::vector<std::uint32_t> uids = model.AddListItems(paths, nullptr, Media().Dir());
    // Removal follows straight after adding, while the analysis may still be running.
    model.RemoveAllItems();
    ASSERT_TRUE(WaitIdle(model));
    // An item whose analysis finished before the removal may report that; none may report after it.
    std::set<std::string> removed;
    for (const std::string& event : recorder.Events()) {
        // Searching backwards from position 0 tests for a prefix. Both prefixes are eight
        // characters long, so substr(8) leaves the uid: "removed 12" gives "12".
        if (event.rfind("removed ", 0) == 0) {
            removed.insert(event.substr(8));
        } else if (event.rfind("changed ", 0) == 0) {
            EXPECT_EQ(removed.count(event.substr(8)), 0u) << event << " came after its removal";
        }
    }
    // Each item must have had its own removal event, even if its analysis never began.
    EXPECT_EQ(removed.size(), uids.size());
    EXPECT_EQ(model.GetItemCount(), 0u);
}

TEST(MediaInfoExtractorQueueLifetimeTest, ModelGoesAwayWhileAnalysing)
{
    // The model lives and dies on a second thread, so that this one can put a time limit on its
    // destruction.
    auto done = std::async(std::launch::async, [] {
        auto model = std::make_unique<TranscoderModel>();
        model->SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(*model));
        model->AddListItems(std::vector<ioPath>(100, ioPath(Media().Path(Clip::Wav))), nullptr, "");
        // Destroys the model without waiting for idle, with up to 100 analyses outstanding.
        model.reset();
    });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

// The parameter says whether the model gets an extraction queue.
class MediaInfoDvdTest : public ::testing::TestWithParam<bool> { };

// With and without the extraction queue, a folder that holds no DVD calls back with the failure
// and adds nothing.
TEST_P(MediaInfoDvdTest, BrokenFolderCallsBackWithTheFailure)
{
    TranscoderModel model;
    if (GetParam()) {
        model.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(model));
    }
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const ioPath disc = ioPath(temp.path().toStdString()) / "My Disc";
    const ioPath videoTs = disc / "VIDEO_TS";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(videoTs.string())));
    // The folder has the file names of a DVD but not the contents: the IFO is filled with one
    // repeated byte, and the VOB is four 2048-byte sectors of zeros.
    std::ofstream((videoTs / "VIDEO_TS.IFO").string(), std::ios::binary) << std::string(4096, '\x5a');
    std::ofstream((videoTs / "VTS_01_1.VOB").string(), std::ios::binary) << std::string(2048 * 4, '\0');

    // Two kinds of failure are tried on the same model: a folder that exists but is broken, and
    // one that does not exist.
    for (const ioPath& folder : { videoTs, ioPath(temp.path().toStdString()) / "no disc here" }) {
        Zelmar::Test::DvdFailureCalls failure;
        model.AddDVD(folder, nullptr, failure.Callback());
        ASSERT_TRUE(failure.Wait()) << folder;
        // The callback may run on another thread, so the recorded calls are read under their
        // mutex.
        std::lock_guard<std::mutex> lock(failure.mutex);
        ASSERT_EQ(failure.calls.size(), 1u);
        EXPECT_EQ(failure.calls.front().first, folder);
        EXPECT_NE(failure.calls.front().second, Proc::NO_ERRORS);
    }
    ASSERT_TRUE(WaitIdle(model));
    EXPECT_EQ(model.GetItemCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Queue, MediaInfoDvdTest, ::testing::Bool());

TEST(DataItemAnalysisTest, StandaloneItemIsAnalysedOnTheSpot)
{
    DataItem item(ioPath(Media().Path(Clip::Wav)), nullptr);
    item.ExtractStreamsInfo();
    EXPECT_EQ(item.GetStatus(), DataItemStatusReady);
    EXPECT_EQ(item.GetAudioStreamsInfo().size(), 1u);

    // The failure reaches the caller as an exception, yet the item must also keep the failed
    // status for later readers.
    DataItem broken(ioPath(Media().Path(Clip::RandomBytes)), nullptr);
    EXPECT_THROW(broken.ExtractStreamsInfo(), Core::IOException);
    EXPECT_EQ(broken.GetStatus(), DataItemStatusCannotOpen);
}

} // namespace
} // namespace Zelmar
