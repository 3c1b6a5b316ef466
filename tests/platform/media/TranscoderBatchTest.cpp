/*
 * Runs batches of generated clips through a real Transcoder and checks how the items share the
 * cores, how pause, stop and abort act on them, and which names their outputs get. Clips of 0.6, 3
 * and 10 seconds are made once per suite, while each test has its own folders and transcoder. A
 * BatchWatcher is attached before Start; it gathers what the callbacks report under one mutex and
 * lets the test thread wait for progress or for the result. The tests then compare the items'
 * states, the gathered reports and the probed output files.
 */
#include "TranscoderTestSupport.h"

#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

// Watches a batch through the transcoder's callbacks: how many of its items were converting at
// once, the order they were converted in, every change per uid and the total progress.
class BatchWatcher {
public:
    // The callbacks registered here hold a pointer to this watcher, so it must be built before
    // Start and stay alive while a run can still report. The items must be the ones passed to
    // Start, in the same order, because the converted order is kept as indices into this list.
    BatchWatcher(Transcoder& transcoder, std::vector<DataItemPtr> items)
        : m_items(std::move(items))
    {
        // A change names one uid, yet the whole list is scanned again, because the number
        // converting at once can only be had by looking at all the items together. The count is
        // thus a sample taken at each change.
        transcoder.SetItemChangedCallback([this](std::uint32_t uid) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_changes[uid];
            int converting = 0;
            for (size_t i = 0; i < m_items.size(); ++i) {
                const DataItemStatus status = m_items[i]->GetStatus();
                converting += status == DataItemStatusConverting ? 1 : 0;
                // Later changes of other items find this one still converted, so the search keeps
                // its index from being added twice. Two items that finish between two scans are
                // added in list order.
                if (status == DataItemStatusConverted
                    && std::find(m_converted.begin(), m_converted.end(), i) == m_converted.end()) {
                    m_converted.push_back(i);
                }
            }
            m_mostInFlight = std::max(m_mostInFlight, converting);
            // Wakes both kinds of waiter; each checks its own condition again under the mutex.
            m_changed.notify_all();
        });
        // No waiter depends on the total progress, so this callback only records it and notifies
        // nobody.
        transcoder.SetTotalProgressCallback([this](int percent, int remaining) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_progress.emplace_back(percent, remaining);
        });
        transcoder.SetTranscondingResultCallback([this](const Transcoder::TranscondingResult& result) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_results.push_back(result);
            m_changed.notify_all();
        });
    }

    bool WaitForResult(std::chrono::seconds timeout = std::chrono::seconds(120))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is also checked before sleeping, so a result that came before this call is
        // not missed. Returns false if the time runs out first.
        return m_changed.wait_for(lock, timeout, [this] { return !m_results.empty(); });
    }

    // Waits until each of the first `count` items is converting and has made some progress.
    bool WaitForProgressOfFirst(size_t count, std::chrono::seconds timeout = std::chrono::seconds(60))
    {
        // Needs count to be no larger than the list. All the items must satisfy the condition at
        // the same moment: one that finishes before the others have progressed is no longer
        // converting and the wait runs into its timeout. The tests therefore put clips long enough
        // to overlap at the front.
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            return std::all_of(m_items.begin(), m_items.begin() + count, [](const DataItemPtr& item) {
                return item->GetStatus() == DataItemStatusConverting && item->GetProgressPercent() > 0;
            });
        });
    }

    // The getters return copies taken under the mutex, so a test can go through them while
    // callbacks go on adding.
    std::vector<Transcoder::TranscondingResult> Results() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results;
    }
    std::vector<std::pair<int, int>> Progress() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_progress;
    }
    std::map<std::uint32_t, int> Changes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_changes;
    }
    // Holds positions in the item list, not uids: 1, 0 means that the second item was seen
    // converted before the first.
    std::vector<size_t> ConvertedOrder() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_converted;
    }
    int MostInFlight() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mostInFlight;
    }

private:
    // Filled before the callbacks are registered and never changed afterwards; only the items it
    // points to change.
    const std::vector<DataItemPtr> m_items;
    // Mutable so that the const getters can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Transcoder::TranscondingResult> m_results;
    std::vector<std::pair<int, int>> m_progress;
    std::map<std::uint32_t, int> m_changes;
    std::vector<size_t> m_converted;
    // The highest count seen by a scan; a peak that rose and fell between two changes would not
    // show here.
    int m_mostInFlight = 0;
};

class TranscoderBatchTest : public ::testing::Test {
protected:
    // googletest calls this for this suite and again for each suite whose fixture class derives
    // from it, so the static clips are made anew after the previous suite's teardown has reset the
    // fixture.
    static void SetUpTestSuite()
    {
        fixture = std::make_unique<MediaFixture>();
        auto make = [](double seconds, const char* name) {
            VideoSpec spec;
            spec.seconds = seconds;
            spec.fileName = name;
            return fixture->Make(spec);
        };
        shortClip = make(0.6, "short.mp4");
        mediumClip = make(3.0, "medium.mp4");
        longClip = make(10.0, "long.mp4");
    }
    static void TearDownTestSuite() { fixture.reset(); }

    void SetUp() override
    {
        // Only a path is formed here, under the work folder; the directory itself is not created
        // by the test.
        temporary = work.filePath("temp").toStdString();
        transcoder = std::make_unique<Transcoder>();
        transcoder->SetTemporaryDir(ioPath(temporary));
    }

    // The name may carry a subfolder: "out/a.mp4" gives a path inside "out" in the output folder.
    std::string Out(const std::string& name) const
    {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }

    DataItemPtr Item(const std::string& source, const std::string& name)
    {
        return MakeItem(source, CataloguePreset("mp4_h264_same"), Out(name));
    }

    // The files the run left in the output folder, the temporary folder aside.
    QStringList Outputs() const
    {
        // Hidden files are listed too, so a leftover with a leading dot would not go unnoticed.
        // Subfolders are not listed.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A folder that does not exist has no entries to list and also counts as empty, so this holds
    // whether the run clears the folder or removes it.
    bool TemporaryIsEmpty() const { return QDir(QString::fromStdString(temporary)).isEmpty(); }

    static std::unique_ptr<MediaFixture> fixture;
    static std::string shortClip;
    static std::string mediumClip;
    static std::string longClip;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
    std::string temporary;
    // As the last member it is destroyed first, before the QTemporaryDir members remove the
    // folders it works in.
    std::unique_ptr<Transcoder> transcoder;
};

std::unique_ptr<MediaFixture> TranscoderBatchTest::fixture;
std::string TranscoderBatchTest::shortClip;
std::string TranscoderBatchTest::mediumClip;
std::string TranscoderBatchTest::longClip;

// Seven items share four cores. The first four are a, b, c and d, of 3, 0.6, 3 and 0.6 seconds, so
// b and d are expected to finish ahead of a, while the result must still list the outputs from a
// to g.
TEST_F(TranscoderBatchTest, SmallItemsConvertSeveralAtOnceAndTheResultKeepsTheListsOrder)
{
    // The longer clips come first, so the shorter ones behind them finish before them.
    const std::vector<std::pair<std::string, double>> plan { { "a.mp4", 3.0 }, { "b.mp4", 0.6 }, { "c.mp4", 3.0 },
        { "d.mp4", 0.6 }, { "e.mp4", 0.6 }, { "f.mp4", 0.6 }, { "g.mp4", 3.0 } };
    std::vector<DataItemPtr> items;
    for (const auto& [name, seconds] : plan) {
        // The limit of 1.0 only tells the two planned lengths apart: 3.0 takes the medium clip and
        // 0.6 the short one.
        items.push_back(Item(seconds > 1.0 ? mediumClip : shortClip, name));
    }
    transcoder->SetCoresForItems(4);
    BatchWatcher watcher(*transcoder, items);
    transcoder->Start(items);
    ASSERT_TRUE(watcher.WaitForResult());

    const Transcoder::TranscondingResult result = watcher.Results().front();
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.aborted);
    // An assertion rather than an expectation, because the loop below indexes the outputs by the
    // plan's positions.
    ASSERT_EQ(result.outputs.size(), plan.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        const std::string path = Out(plan[i].first);
        EXPECT_EQ(result.outputs[i].ToUtf8(), path);
        EXPECT_EQ(items[i]->GetStatus(), DataItemStatusConverted) << path;
        EXPECT_EQ(items[i]->GetProgressPercent(), 100) << path;
        const ProbedFile probed = MediaProbe::Probe(path);
        ASSERT_TRUE(probed.opened) << path << ": " << probed.error;
        EXPECT_FALSE(probed.readFailed) << path;
        EXPECT_NEAR(probed.seconds, plan[i].second, 0.1) << path;
        ASSERT_EQ(probed.streams.size(), 2u) << path;
        EXPECT_EQ(probed.streams[0].codec, "h264") << path;
        EXPECT_EQ(probed.streams[0].width, 320) << path;
        EXPECT_EQ(probed.streams[1].type, "audio") << path;
    }

    // At least 2 shows that items really overlapped; at most 4 shows that the cores given above
    // were not exceeded.
    EXPECT_GE(watcher.MostInFlight(), 2);
    EXPECT_LE(watcher.MostInFlight(), 4);
    // Builds 0, 1, 2 up to 6, the order the items would finish in if none overtook another. Had
    // they done so, outputs in finishing order would look the same as outputs in list order.
    std::vector<size_t> listOrder(plan.size());
    for (size_t i = 0; i < listOrder.size(); ++i) {
        listOrder[i] = i;
    }
    EXPECT_NE(watcher.ConvertedOrder(), listOrder)
        << "the items finished in list order: the result's order proves nothing";

    const std::map<std::uint32_t, int> changes = watcher.Changes();
    // The count check stands in for a missing uid, for which at() would throw; such an item is
    // counted as 0 changes and fails.
    for (const DataItemPtr& item : items) {
        // At least converting and converted.
        EXPECT_GE(changes.count(item->GetUid()) ? changes.at(item->GetUid()) : 0, 2) << item->GetUid();
    }
    const std::vector<std::pair<int, int>> progress = watcher.Progress();
    ASSERT_FALSE(progress.empty());
    // Starts at 1 because each report is compared with the one before it: the total percentage may
    // stand still but must not fall.
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i].first, progress[i - 1].first) << "report " << i;
        EXPECT_GE(progress[i].second, 0) << "report " << i;
    }
    // The last report must say 100 percent with nothing remaining.
    EXPECT_EQ(progress.back(), std::make_pair(100, 0));
    EXPECT_TRUE(TemporaryIsEmpty());
}

// Three 10-second clips take the three cores and the short fourth item has to wait. Progress is
// read twice, 400 ms apart, to show that the pause holds; the run is then resumed and the output
// lengths are checked.
TEST_F(TranscoderBatchTest, PauseHoldsEveryItemInFlightAndResumeFinishesThemAll)
{
    const std::vector<DataItemPtr> items { Item(longClip, "a.mp4"), Item(longClip, "b.mp4"), Item(longClip, "c.mp4"),
        Item(shortClip, "d.mp4") };
    transcoder->SetCoresForItems(3);
    BatchWatcher watcher(*transcoder, items);
    transcoder->Start(items);
    // Without this wait the pause could come before the items had begun, and unchanged percentages
    // would prove nothing.
    ASSERT_TRUE(watcher.WaitForProgressOfFirst(3));
    transcoder->Pause();

    // What was under way when the pause came may still report once.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Taken after the settling time above, as the values that must not move during the next 400
    // ms.
    std::vector<int> percents;
    for (const DataItemPtr& item : items) {
        percents.push_back(item->GetProgressPercent());
    }
    const size_t reports = watcher.Progress().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->GetProgressPercent(), percents[i]) << i;
    }
    EXPECT_EQ(watcher.Progress().size(), reports);
    EXPECT_TRUE(watcher.Results().empty());
    EXPECT_EQ(items[3]->GetStatus(), DataItemStatusReady) << "no core was free for the fourth item";

    transcoder->Resume();
    // The fourth item gets its turn only now, so a result with four outputs shows that the resumed
    // run also goes on to items not yet begun.
    ASSERT_TRUE(watcher.WaitForResult());
    const Transcoder::TranscondingResult result = watcher.Results().front();
    EXPECT_TRUE(result.success);
    ASSERT_EQ(result.outputs.size(), 4u);
    for (const char* name : { "a.mp4", "b.mp4", "c.mp4" }) {
        // The full 10 seconds must be there: a pause that dropped or repeated media would change
        // the length.
        EXPECT_NEAR(DurationOf(Out(name)), 10.0, 0.1) << name;
    }
    EXPECT_NEAR(DurationOf(Out("d.mp4")), 0.6, 0.1);
}

// Stop and abort, asked while several items are converting (held by a pause or running), end
// every one of them: each returns to its former state and leaves no file, and the items not begun
// are left as they were.
struct EndCase {
    const char* name;
    // True calls Abort, false calls Stop; the same outcome is expected of both.
    bool abort;
    // True ends the run while its conversions are held by a pause, false while they are running.
    bool pausedFirst;
};

// googletest finds this by argument-dependent lookup, so it must stay in the struct's own
// namespace; failures then show the case's name instead of its raw bytes.
void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

class TranscoderBatchEndTest : public TranscoderBatchTest, public ::testing::WithParamInterface<EndCase> { };

TEST_P(TranscoderBatchEndTest, EndsEveryItemInFlightAndLeavesNothingBehind)
{
    const EndCase& c = GetParam();
    // With three cores, a, b and c are in flight when the end is asked for, while d and e have not
    // begun.
    const std::vector<DataItemPtr> items { Item(longClip, "a.mp4"), Item(longClip, "b.mp4"), Item(longClip, "c.mp4"),
        Item(shortClip, "d.mp4"), Item(shortClip, "e.mp4") };
    transcoder->SetCoresForItems(3);
    BatchWatcher watcher(*transcoder, items);
    transcoder->Start(items);
    ASSERT_TRUE(watcher.WaitForProgressOfFirst(3));
    if (c.pausedFirst) {
        transcoder->Pause();
    }
    c.abort ? transcoder->Abort() : transcoder->Stop();

    // Ten seconds instead of the default 120: a held conversion that could not be woken to end
    // would fail here.
    ASSERT_TRUE(watcher.WaitForResult(std::chrono::seconds(10)));
    // Leaves time for a second result to arrive, so that the size of 1 means the run reported its
    // end once and not twice.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(watcher.Results().size(), 1u);
    const Transcoder::TranscondingResult result = watcher.Results().front();
    EXPECT_TRUE(result.aborted);
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.outputs.empty());
    // Covers both groups: a, b and c must come back from above 0 percent to 0, and d and e must
    // still be as they were.
    for (const DataItemPtr& item : items) {
        EXPECT_EQ(item->GetStatus(), DataItemStatusReady) << item->GetDestinationPath().ToUtf8();
        EXPECT_EQ(item->GetProgressPercent(), 0) << item->GetDestinationPath().ToUtf8();
        EXPECT_FALSE(item->GetProcessingError().IsError()) << item->GetDestinationPath().ToUtf8();
    }
    EXPECT_EQ(Outputs(), QStringList());
    EXPECT_TRUE(TemporaryIsEmpty());
    EXPECT_TRUE(transcoder->ReadyToStart());
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// contain only characters googletest accepts.
INSTANTIATE_TEST_SUITE_P(StopOrAbort, TranscoderBatchEndTest,
    ::testing::Values(EndCase { "Stop", false, false }, EndCase { "Abort", true, false },
        EndCase { "StopWhilePaused", false, true }, EndCase { "AbortWhilePaused", true, true }),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Two items of one batch meant for the same file name: each output gets a name of its own,
// whether they finish together or not, and overwriting reaches only a file the batch did not write.
struct CollisionCase {
    const char* name;
    bool overwrite;
    // Puts a file of other content at the wanted name before the run starts.
    bool userFile;
    // A set, because either item may finish first: which names are used is fixed, which item gets
    // which is not.
    std::set<std::string> expected;
    // Only looked at when userFile is true.
    bool userFileKept;
};

void PrintTo(const CollisionCase& c, std::ostream* out)
{
    *out << c.name;
}

class TranscoderNameCollisionTest : public TranscoderBatchTest, public ::testing::WithParamInterface<CollisionCase> { };

TEST_P(TranscoderNameCollisionTest, ItemsMeantForOneNameGetDistinctNames)
{
    const CollisionCase& c = GetParam();
    if (c.userFile) {
        // The QFile closes at the end of this block, so its content is on disk before the run
        // starts.
        QFile file(folder.filePath("same.mp4"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }
    const std::vector<DataItemPtr> items { Item(shortClip, "same.mp4"), Item(shortClip, "same.mp4") };
    // Two cores let both items be in flight at once, so that they can reach for the name together.
    transcoder->SetCoresForItems(2);
    transcoder->SetOverwriteExistingFiles(c.overwrite);
    BatchWatcher watcher(*transcoder, items);
    transcoder->Start(items);
    ASSERT_TRUE(watcher.WaitForResult());

    const Transcoder::TranscondingResult result = watcher.Results().front();
    ASSERT_TRUE(result.success);
    ASSERT_EQ(result.outputs.size(), 2u);
    std::set<std::string> names;
    for (size_t i = 0; i < 2; ++i) {
        // The item's own destination must have been updated to the name really used, not left at
        // "same.mp4".
        EXPECT_EQ(items[i]->GetDestinationPath(), result.outputs[i]);
        // Two equal names would collapse into one entry, and the comparison with the two expected
        // names would fail.
        names.insert(result.outputs[i].filename().ToUtf8());
        const ProbedFile probed = MediaProbe::Probe(result.outputs[i].ToUtf8());
        EXPECT_TRUE(probed.opened) << result.outputs[i].ToUtf8();
        EXPECT_NEAR(probed.seconds, 0.6, 0.1) << result.outputs[i].ToUtf8();
    }
    EXPECT_EQ(names, c.expected);
    if (c.userFile) {
        QFile file(folder.filePath("same.mp4"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compares by content, since in the overwriting case "same.mp4" still exists but holds a
        // converted clip.
        EXPECT_EQ(file.readAll() == "the user's own file", c.userFileKept);
    }
    EXPECT_TRUE(TemporaryIsEmpty());
}

// In TakenName the user's file keeps "same.mp4", so the items take (1) and (2). In
// TakenNameOverwriting one item replaces the user's file, and the other must take (1), because
// "same.mp4" is by then an output of the batch.
INSTANTIATE_TEST_SUITE_P(Names, TranscoderNameCollisionTest,
    ::testing::Values(CollisionCase { "FreeName", false, false, { "same.mp4", "same (1).mp4" }, false },
        CollisionCase { "FreeNameOverwriting", true, false, { "same.mp4", "same (1).mp4" }, false },
        CollisionCase { "TakenName", false, true, { "same (1).mp4", "same (2).mp4" }, true },
        CollisionCase { "TakenNameOverwriting", true, true, { "same.mp4", "same (1).mp4" }, false }),
    [](const ::testing::TestParamInfo<CollisionCase>& info) { return std::string(info.param.name); });

} // namespace

// The batch driver of the core set up with its temporary folder inside the output folder, as a
// driver may: removing the output folder during the batch must not lose the items in progress
// there. Their parts live elsewhere, and every item is written into the folder made again.
TEST_F(TranscoderBatchTest, AnOutputFolderRemovedMidBatchLosesNoItemAlsoWithTheTemporaryFolderInsideIt)
{
    const QString outputFolder = folder.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(outputFolder));
    // Replaces the folder chosen in SetUp, so that removing the output folder takes the configured
    // temporary folder with it.
    transcoder->SetTemporaryDir(ioPath((outputFolder + QStringLiteral("/TranscoderTemp")).toStdString()));
    std::vector<DataItemPtr> items;
    for (const char* name : { "a.mp4", "b.mp4", "c.mp4", "d.mp4" }) {
        items.push_back(Item(mediumClip, std::string("out/") + name));
    }
    transcoder->SetCoresForItems(4);
    BatchWatcher watcher(*transcoder, items);
    transcoder->Start(items);
    // The removal has to hit a run in progress; two items seen converting are enough, and the
    // 3-second clips leave time for it.
    ASSERT_TRUE(watcher.WaitForProgressOfFirst(2));
    ASSERT_TRUE(QDir(outputFolder).removeRecursively());
    ASSERT_TRUE(watcher.WaitForResult());

    const Transcoder::TranscondingResult result = watcher.Results().front();
    EXPECT_TRUE(result.success);
    ASSERT_EQ(result.outputs.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string path = result.outputs[i].ToUtf8();
        // Shows that the file lies in the original output folder, made again, and not in some
        // other place the run fell back to.
        EXPECT_EQ(QFileInfo(QString::fromStdString(path)).absolutePath(), outputFolder) << path;
        EXPECT_EQ(items[i]->GetStatus(), DataItemStatusConverted)
            << items[i]->GetProcessingError().GetErrorDescription();
        const ProbedFile probed = MediaProbe::Probe(path);
        ASSERT_TRUE(probed.opened) << path << ": " << probed.error;
        EXPECT_NEAR(probed.seconds, 3.0, 0.1) << path;
    }
}
