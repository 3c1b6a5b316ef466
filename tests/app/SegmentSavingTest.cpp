/*
 * Runs the cutting features end to end on real two-second clips whose frames carry their own
 * number, so each result is checked by decoding the written file and comparing frame numbers. The
 * fixture owns a transcoder core and a temporary output folder; a test adds a clip to the core,
 * marks segments on it, then converts the list item, saves one segment or splits the item into
 * several. Fakes stand in for the panel, timeline, editor and player, while the interactors,
 * presenters, controllers and the transcoder are the real ones. Conversions report back later, so
 * tests pump the event loop until a flag is set before they look at results. Times are in
 * microseconds, and segment ids and rows count from 1.
 */
#include "CutTestSupport.h"
#include "FileListTestSupport.h"

#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "Features/Cut/Adapters/CutController.h"
#include "Features/Cut/Adapters/CutItemPanelPresenter.h"
#include "Features/Cut/Adapters/CutPresenter.h"
#include "Features/Cut/Adapters/UndoRedoPresenter.h"
#include "Features/Cut/Effect/Adapters/TranscoderController.h"
#include "Features/Cut/UseCases/CutAction.h"
#include "Features/Cut/UseCases/CutControllerFactory.h"
#include "Features/Cut/UseCases/CutInteractor.h"
#include "Features/Cut/UseCases/CutItemSplitter.h"
#include "Features/Cut/UseCases/UndoRedoInteractor.h"
#include "Utils/DirectoryMediator.h"
#include "Utils/IFileStorage.h"
#include "components/Items/AddItemControlProxy.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "support/FileMediaFixture.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaProbe.h"
#include "support/TestPattern.h"
#include "ui/GuiToolkit/ButtonWithMenu.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace Zelmar;
using namespace Zelmar::CutTest;
using namespace Zelmar::Ostrel;
using Zelmar::Test::MediaProbe;
using Zelmar::Test::TestPattern;

namespace {

using Zelmar::Test::Fixture;

// Lets a directory mediator exist without a window: there is no button to hand out, and error
// messages are dropped, so a refused folder cannot stop a test with a dialog.
class NoWidgets : public IWidgetProvider {
public:
    GUI::ButtonWithMenu* GetDirectoryButton() override { return nullptr; }
    void ShowErrorMessage(const QString&, const QString&) override { }
};

// The output folder check with the answer given by the test.
class AnsweringDirectoryMediator : public DirectoryMediator {
public:
    AnsweringDirectoryMediator(IWidgetProvider* provider)
        : DirectoryMediator(nullptr, provider, std::make_shared<InMemorySettingsManager>())
    {
    }
    bool ValidateDirectory(const QString& path) override
    {
        // Each question is recorded whatever the answer, so a test can also count how often the
        // folder was checked.
        asked.push_back(path);
        return accept;
    }
    std::string GetHistorySettingKey() override { return "test/history"; }
    std::string GetHistoryLengthSettingKey() override { return "test/historyLength"; }

    bool accept = true;
    std::vector<QString> asked;
};

// Writes the different callbacks of a save into one list of strings, so that their order relative
// to each other can be compared and not only their number.
class SaveRecorder : public UseCases::ITranscoderControllerObserver {
public:
    void OnTranscodingFinished(bool ok, const std::map<ioPath, std::vector<ioPath>>& map) override
    {
        events.push_back(ok ? "finished" : "failed");
        outputs = map;
        finished = true;
    }
    void OnProgressChanged(const Progress& progress) override
    {
        // Only the two ends of the scale are kept. The percentages between them depend on how the
        // conversion proceeds and would make the sequence different from run to run.
        if (progress.percent == 0 || progress.percent == 100) {
            events.push_back("progress " + std::to_string(progress.percent));
        }
    }
    void OnTranscodingStarted() override { events.push_back("started"); }

    std::vector<std::string> events;
    std::map<ioPath, std::vector<ioPath>> outputs;
    // Means that the save has ended, not that it succeeded: it is set for a failure too, which
    // lets the same wait serve both outcomes. The result itself is in events.
    bool finished = false;
};

// Stands in for the file list and appends what it is given without filtering, so a file handed
// over twice would show up as a second entry.
class RecordingStorage : public IFileStorage {
public:
    void RegisterEventHandler(IFileStorageObserver*) override { }
    void UnregisterEventHandler(IFileStorageObserver*) override { }
    void AddFiles(const std::vector<ioPath>& paths) override { files.insert(files.end(), paths.begin(), paths.end()); }
    void RequestImport() override { }
    bool HasFiles() const override { return !files.empty(); }
    std::vector<ioPath> files;
};

// The preset keeps the picture's size, so the frame numbers of the pattern read back exactly.
Conf::IPresetPtr SameSizeMp4()
{
    return FileListTest::PresetFromJson(R"({"$$ID$$": "mp4_same", "$$NAME$$": "MP4", "$$CONTAINER$$": {
        "$$CONTAINER$$": "mp4", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "h264", "encoder": "libx264"}},
        {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "aac", "encoder": "aac", "bitrate": 128000,
         "bitrateMode": "cbr"}}]}})");
}

// Decodes the whole video and reads the number drawn in each picture. A missing, repeated or
// misplaced frame therefore changes the list, which a check of the duration alone could miss.
std::vector<int> FrameNumbers(const std::string& path)
{
    std::vector<int> numbers;
    for (const QImage& frame : MediaProbe::DecodeVideo(path).frames) {
        numbers.push_back(TestPattern::FrameNumberOf(frame));
    }
    return numbers;
}

// Both ends are included, so Range(20, 39) gives 20 numbers. A first above last gives an empty
// list.
std::vector<int> Range(int first, int last)
{
    std::vector<int> numbers;
    for (int number = first; number <= last; ++number) {
        numbers.push_back(number);
    }
    return numbers;
}

// A two-second clip at 25 frames a second: frame n shows the number n and starts at n × 40 ms.
class SegmentSavingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(out.isValid());
        // The queue is in place before a test adds a file, because Item waits for the new item to
        // leave the analysing state.
        core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
    }

    // Makes a clip, adds it to the core and returns it once its analysis is over, so callers can
    // rely on the source duration. The destination gets the same file name inside the temporary
    // folder, and the names of saved segments and split pieces are expected to build on it: "trip"
    // leads to "trip_01.mp4".
    std::shared_ptr<DataItem> Item(const std::string& name)
    {
        Zelmar::Test::VideoSpec spec;
        spec.seconds = 2.0;
        spec.fileName = name + ".mp4";
        const std::uint32_t uid = core.AddItem(ioPath(Fixture().Make(spec)), SameSizeMp4());
        // EXPECT and not ASSERT, since a fatal GoogleTest assertion can only be used in a function
        // that returns void.
        EXPECT_TRUE(
            FileListTest::PumpUntil([&] { return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing; }, 20000));
        const std::shared_ptr<DataItem> item = core.GetItem(uid);
        item->SetDestinationPath(ioPath(out.filePath(QString::fromStdString(name + ".mp4")).toStdString()));
        return item;
    }

    // The proxy is a new object around the same list item, so cuts applied through it can be
    // checked on the item the test holds.
    static std::shared_ptr<Entities::DataItemProxy> ProxyOf(const std::shared_ptr<DataItem>& item)
    {
        auto proxy = std::make_shared<Entities::DataItemProxy>();
        proxy->SetItem(item);
        return proxy;
    }

    // Converts items as the batch does and gives the files written.
    PathList Convert(const std::vector<std::shared_ptr<DataItem>>& items)
    {
        Transcoder transcoder;
        std::atomic<bool> done { false };
        PathList outputs;
        // The outputs are stored before the atomic flag is set. Once the waiting loop sees done,
        // the list is complete, even if the callback runs on another thread.
        transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& result) {
            outputs = result.outputs;
            done = true;
        });
        transcoder.Start(items);
        // If the wait runs out, the list returned may be empty, so callers assert its size before
        // they index into it.
        EXPECT_TRUE(FileListTest::PumpUntil([&] { return done.load(); }, 60000));
        return outputs;
    }

    TranscoderModel core;
    QTemporaryDir out;
    NoWidgets widgets;
};

// The segments 0–0.8 s, 0.8–1.6 s and 1.6–2 s; the middle one is cut out.
const Intervals ThreeSegments = Segments({ 800000, 1600000 }, 2 * Second);

// Drives the editor as a user would: load the clip, place the markers, delete the middle row,
// apply. The cut must then show in the item's duration, in its intervals and in the converted
// file.
TEST_F(SegmentSavingTest, CuttingOutTheMiddleKeepsTheFramesAroundIt)
{
    const std::shared_ptr<DataItem> listItem = Item("middle");
    const auto item = ProxyOf(listItem);
    auto panel = std::make_shared<FakePanel>();
    auto timeline = std::make_shared<FakeTimelinePresenter>();
    auto rows = std::make_shared<Adapters::CutItemPanelPresenter>(panel);
    auto presenter = std::make_shared<Adapters::CutPresenter>(timeline, rows);
    auto undoControls = std::make_shared<FakeUndoRedoControls>();
    auto undoRedo = std::make_shared<UseCases::UndoRedoInteractor>(presenter,
        std::make_shared<Adapters::UndoRedoPresenter>(undoControls), std::make_shared<UseCases::CutActionFactory>());
    auto editor = std::make_shared<FakeItemEditor>();
    UseCases::CutInteractor interactor(item, editor, std::make_shared<FakePlayer>(), presenter,
        std::make_shared<Adapters::CutController>(item), std::make_shared<Adapters::TranscoderController>(), undoRedo,
        nullptr, nullptr);
    interactor.LoadItem();
    EXPECT_EQ(timeline->end, listItem->GetSourceMetadata().duration);
    interactor.Activate();

    // Plays the part of the user's markers. The panel rows come from this report, so it has to
    // precede the click on row 2, the segment from 0.8 to 1.6 s.
    timeline->Report(ThreeSegments);
    panel->Row(2)->ClickDelete();
    interactor.Apply();

    // 0.8 s before the cut and 0.4 s after it remain: 800000 + 400000 = 1200000.
    EXPECT_EQ(listItem->GetDestinationDuration(true), 1200000);
    EXPECT_EQ(listItem->GetCutIntervals(), WithDeleted(ThreeSegments, 2));
    const PathList outputs = Convert({ listItem });
    ASSERT_EQ(outputs.size(), 1u);
    // At 40 ms a frame, the first segment ends before frame 800 / 40 = 20 and the last begins at
    // frame 1600 / 40 = 40. That leaves 0 to 19 and 40 to 49, 30 frames or 1.2 s.
    std::vector<int> expected = Range(0, 19);
    const std::vector<int> tail = Range(40, 49);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(FrameNumbers(outputs[0].ToUtf8()), expected);
    // The tolerance is one frame of 40 ms plus a millisecond.
    EXPECT_NEAR(MediaProbe::Probe(outputs[0].ToUtf8()).FirstOf("video")->seconds, 1.2, 0.041);

    // A reset takes the cut off the item again.
    interactor.Reset();
    EXPECT_EQ(listItem->GetDestinationDuration(true), listItem->GetSourceMetadata().duration);
    EXPECT_TRUE(listItem->GetCutIntervals().empty());
}

// Saves only the second segment straight through the controller, with a file already lying under
// the name the save would be expected to take.
TEST_F(SegmentSavingTest, ASavedSegmentHoldsItsFramesAndNeverReplacesAFile)
{
    const std::shared_ptr<DataItem> listItem = Item("holiday");
    // What is already there under the segment's name stays as it is.
    const QString taken = out.filePath("holiday_2.mp4");
    {
        // The inner scope closes the file, so its content is on disk before the save starts.
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a video");
    }
    auto mediator = std::make_shared<AnsweringDirectoryMediator>(&widgets);
    Adapters::TranscoderController controller;
    controller.SetDirectoryMediator(mediator);
    SaveRecorder recorder;
    controller.RegisterEventHandler(&recorder);
    controller.SetItem(ProxyOf(listItem));
    // The segment is passed with its own id, 2, although it is the only one in the list; the
    // output name is expected to begin with "holiday_2" accordingly.
    controller.SetIntervals({ ThreeSegments[1] });
    controller.Start();
    EXPECT_TRUE(controller.IsRunning());
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return recorder.finished; }, 60000));
    // The controller was given a plain pointer to the recorder, and the recorder, declared later,
    // is destroyed first. It has to be taken off before the test ends.
    controller.UnregisterEventHandler(&recorder);

    // Started first; the end is the sequence 100, finished, 0 whatever the core reported before it.
    ASSERT_GE(recorder.events.size(), 4u);
    EXPECT_EQ(recorder.events.front(), "started");
    EXPECT_EQ(std::vector<std::string>(recorder.events.end() - 3, recorder.events.end()),
        (std::vector<std::string> { "progress 100", "finished", "progress 0" }));
    EXPECT_FALSE(controller.IsRunning());
    // The map goes from a folder to the files written in it, so one saved segment gives one folder
    // with one file.
    ASSERT_EQ(recorder.outputs.size(), 1u);
    const ioPath folder = recorder.outputs.begin()->first;
    const std::vector<ioPath> files = recorder.outputs.begin()->second;
    ASSERT_EQ(files.size(), 1u);
    // Canonical paths are compared because a temporary folder can be reached through a symbolic
    // link, and then the same folder has two spellings.
    EXPECT_EQ(QDir(QString::fromStdString(folder.ToUtf8())).canonicalPath(), QDir(out.path()).canonicalPath());
    const std::string name = files[0].filename().ToUtf8();
    EXPECT_NE(name, "holiday_2.mp4");
    // With position 0, rfind tests only the start of the string: it returns 0 when the name begins
    // with "holiday_2" and npos otherwise. The rest of the name is left open, since only its
    // difference from the taken one matters.
    EXPECT_EQ(name.rfind("holiday_2", 0), 0u) << name;
    // 0.8 s / 40 ms = 20 and 1.6 s / 40 ms = 40, with the end left out: frames 20 to 39.
    EXPECT_EQ(FrameNumbers(files[0].ToUtf8()), Range(20, 39));
    QFile untouched(taken);
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), QByteArray("not a video"));
    // The list item itself is not cut by a save.
    EXPECT_EQ(listItem->GetDestinationDuration(true), listItem->GetSourceMetadata().duration);
    // Pins the number of folder checks in one save at two, so a check that is added or dropped on
    // the way shows here.
    EXPECT_EQ(mediator->asked.size(), 2u);
}

// The saves that cannot start end as failed saves, so the segment's row does not wait forever.
TEST_F(SegmentSavingTest, ASaveThatCannotStartEndsAsAFailureWithoutAFile)
{
    struct Case {
        const char* name;
        bool folderAccepted;
        Intervals segments;
    };
    const std::shared_ptr<DataItem> listItem = Item("refused");
    const Case cases[] = {
        { "refused folder", false, { ThreeSegments[0] } },
        { "segment of no length", true, { CutInterval(1, Second, Second, false) } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto mediator = std::make_shared<AnsweringDirectoryMediator>(&widgets);
        mediator->accept = test.folderAccepted;
        Adapters::TranscoderController controller;
        controller.SetDirectoryMediator(mediator);
        SaveRecorder recorder;
        controller.RegisterEventHandler(&recorder);
        controller.SetItem(ProxyOf(listItem));
        controller.SetIntervals(test.segments);
        controller.Start();
        ASSERT_TRUE(FileListTest::PumpUntil([&] { return recorder.finished; }, 5000));
        controller.UnregisterEventHandler(&recorder);
        // The whole sequence is compared: neither "started" nor "progress 100" may appear, yet the
        // closing return to 0 comes just as after a success.
        EXPECT_EQ(recorder.events, (std::vector<std::string> { "failed", "progress 0" }));
        EXPECT_FALSE(controller.IsRunning());
    }
    // Item only sets a destination path and creates nothing there, so the folder must still be
    // empty after both cases, without even a partial file.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());

    // Nothing to save at all: nothing happens.
    Adapters::TranscoderController idle;
    SaveRecorder recorder;
    idle.RegisterEventHandler(&recorder);
    idle.Start();
    // Gives a notification that was queued rather than sent at once the chance to arrive; without
    // it the check for no events could pass too early.
    FileListTest::Pump();
    idle.UnregisterEventHandler(&recorder);
    EXPECT_TRUE(recorder.events.empty());
}

// The whole road of a save from the segment's row: the row shows the result, the folder opens
// only after a success, and the new file reaches the file list's storage.
TEST_F(SegmentSavingTest, SavingFromTheRowOpensTheFolderOnlyOnSuccess)
{
    for (const bool folderAccepted : { true, false }) {
        SCOPED_TRACE(folderAccepted ? "accepted" : "refused");
        const std::shared_ptr<DataItem> listItem = Item(folderAccepted ? "row" : "rowrefused");
        const auto item = ProxyOf(listItem);
        auto panel = std::make_shared<FakePanel>();
        auto timeline = std::make_shared<FakeTimelinePresenter>();
        auto presenter = std::make_shared<Adapters::CutPresenter>(
            timeline, std::make_shared<Adapters::CutItemPanelPresenter>(panel));
        auto undoRedo = std::make_shared<UseCases::UndoRedoInteractor>(presenter,
            std::make_shared<Adapters::UndoRedoPresenter>(std::make_shared<FakeUndoRedoControls>()),
            std::make_shared<UseCases::CutActionFactory>());
        auto editor = std::make_shared<FakeItemEditor>();
        auto controller = std::make_shared<Adapters::TranscoderController>();
        auto mediator = std::make_shared<AnsweringDirectoryMediator>(&widgets);
        mediator->accept = folderAccepted;
        controller->SetDirectoryMediator(mediator);
        SaveRecorder done;
        controller->RegisterEventHandler(&done);
        // The interactor gets a pointer to the storage and a callback that refers to opened. Both
        // are declared before it, so they outlive it.
        RecordingStorage storage;
        std::vector<ioPath> opened;
        UseCases::CutInteractor interactor(item, editor, std::make_shared<FakePlayer>(), presenter,
            std::make_shared<Adapters::CutController>(item), controller, undoRedo, &storage, nullptr,
            [&](const ioPath& folder, const std::vector<ioPath>&) { opened.push_back(folder); });
        interactor.LoadItem();
        timeline->Report(ThreeSegments);

        panel->Row(3)->ClickSave();
        // These checks come before the event loop runs and hold in both rounds. Even a refused
        // folder must first show the row as saving with the editor locked, and report its failure
        // afterwards.
        EXPECT_FALSE(editor->controlsEnabled);
        EXPECT_FALSE(timeline->markersEnabled);
        EXPECT_EQ(panel->Row(3)->state, Adapters::CutItemState::Saving);
        ASSERT_TRUE(FileListTest::PumpUntil([&] { return done.finished; }, 60000));
        // The flag says only that the recorder has heard of the end. Another turn of the loop lets
        // anything queued behind that be handled before the row and the storage are checked.
        FileListTest::Pump();
        controller->UnregisterEventHandler(&done);

        EXPECT_TRUE(editor->controlsEnabled);
        EXPECT_TRUE(timeline->markersEnabled);
        if (folderAccepted) {
            EXPECT_EQ(opened.size(), 1u);
            ASSERT_EQ(storage.files.size(), 1u);
            EXPECT_EQ(FrameNumbers(storage.files[0].ToUtf8()), Range(40, 49));
            EXPECT_EQ(panel->Row(3)->state, Adapters::CutItemState::Completed);
            // Row 3 is index 2 in the intervals. The saved mark must reach the list item itself
            // and not just the panel.
            EXPECT_TRUE(listItem->GetCutIntervals().at(2).saved);
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(storage.files.empty());
            // After a failure the row goes back to the active state, and the segment must not be
            // marked as saved.
            EXPECT_EQ(panel->Row(3)->state, Adapters::CutItemState::Active);
            EXPECT_FALSE(listItem->GetCutIntervals().at(2).saved);
        }
    }
}

// A cut presenter reduced to its save mode, the one thing the split tests vary through it. The
// segments come from the list item instead, so the other calls do nothing or return 0.
class SavingOption : public UseCases::ICutPresenter {
public:
    // In mode(mode) the outer name is the member and the inner one the parameter.
    explicit SavingOption(int mode)
        : mode(mode)
    {
    }
    void RegisterEventHandler(UseCases::ICutPresenterEventObserver*) override { }
    void UnregisterEventHandler(UseCases::ICutPresenterEventObserver*) override { }
    void SetTimeBounds(std::int64_t, std::int64_t) override { }
    std::int64_t GetStartBound() const override { return 0; }
    std::int64_t GetEndBound() const override { return 0; }
    std::int64_t GetMinIntervalDuration() const override { return 0; }
    void SetMinIntervalDuration(std::int64_t) override { }
    std::int64_t GetMaxMarkerTime() const override { return 0; }
    void SetMaxMarkerTime(std::int64_t) override { }
    int GetSaveMode() const override { return mode; }
    void SetSaveMode(int m) override { mode = m; }
    void SetIntervals(const Intervals&) override { }
    void SetSaveProgress(int) override { }
    void MarkSegmentSaved() override { }
    void CancelSegmentSaving() override { }
    void SetPlayerState(Entities::IPlayer::State) override { }
    void Clear() override { }
    void RefreshSegments() override { }
    int mode;
};

// Adds what splitting needs to the fixture: the process-wide proxy through which the splitter
// reaches the item list is pointed at this test's core.
class SplitTest : public SegmentSavingTest {
protected:
    void SetUp() override
    {
        SegmentSavingTest::SetUp();
        Items::Details::AddItemControlProxy::GetInstance().SetTranscoderModel(&core);
    }
    // The proxy is a singleton and outlives the test, while the core is destroyed with the fixture
    // right after this. Clearing the pointer keeps later tests from reaching a dead core.
    void TearDown() override { Items::Details::AddItemControlProxy::GetInstance().SetTranscoderModel(nullptr); }

    // Nothing is returned: the outcome is what the core's item list holds afterwards, which Names
    // reads.
    void Split(const std::shared_ptr<DataItem>& item, int mode, bool keepSource)
    {
        UseCases::CutItemSplitter splitter(ProxyOf(item), std::make_shared<SavingOption>(mode),
            std::make_shared<UseCases::CutControllerFactory>(), &Items::Details::AddItemControlProxy::GetInstance());
        splitter.SetKeepSourceItem(keepSource);
        splitter.Split();
    }

    // The names come in list order, so comparing them also checks where the pieces were put and
    // whether the source is still there.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (std::size_t index = 0; index < core.GetItemCount(); ++index) {
            names.push_back(core.GetItemByIndex(index)->GetDestinationPath().filename().ToUtf8());
        }
        return names;
    }
};

TEST_F(SplitTest, SeparateFilesMakeOneFilePerKeptSegmentWithItsFrames)
{
    const std::shared_ptr<DataItem> source = Item("trip");
    source->SetCutIntervals(WithDeleted(ThreeSegments, 2));
    Split(source, UseCases::ICutPresenter::SeparateFiles, false);

    // The numbers follow the segments' places before the deletion, so the missing middle one
    // leaves a gap: 01 and 03, not 01 and 02. The source was not to be kept and is gone, which
    // puts the pieces at indexes 0 and 1.
    ASSERT_EQ(Names(), (std::vector<std::string> { "trip_01.mp4", "trip_03.mp4" }));
    const std::shared_ptr<DataItem> first = core.GetItemByIndex(0);
    const std::shared_ptr<DataItem> last = core.GetItemByIndex(1);
    EXPECT_EQ(first->GetDestinationDuration(true), 800000);
    EXPECT_EQ(last->GetDestinationDuration(true), 400000);
    // The first piece starts the file and needs no leading cut; the last ends it.
    EXPECT_EQ(first->GetCutIntervals(), (Intervals { { 1, 0, 800000, false }, { 2, 800000, 2 * Second, true } }));
    // Each piece still covers the whole two-second clip and marks the part it does not want as
    // deleted. The ids start again from 1, so the third segment becomes interval 2 here.
    EXPECT_EQ(last->GetCutIntervals(), (Intervals { { 1, 0, 1600000, true }, { 2, 1600000, 2 * Second, false } }));

    const PathList outputs = Convert({ first, last });
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(FrameNumbers(outputs[0].ToUtf8()), Range(0, 19));
    EXPECT_EQ(FrameNumbers(outputs[1].ToUtf8()), Range(40, 49));
}

// In the first three cases the source must stay although keepSource is false: it may be removed
// only when pieces take its place. The last case does split, and shows the source staying ahead of
// its pieces.
TEST_F(SplitTest, NothingIsSplitUnlessThereAreKeptSegmentsToSaveApart)
{
    struct Case {
        const char* name;
        int mode;
        Intervals intervals;
        bool keepSource;
        std::vector<std::string> names;
    };
    // No markers means one segment over the whole clip, and the nested WithDeleted calls mark
    // segments 1, 2 and 3 in turn. In the last case segment 1 is deleted, so the pieces are
    // numbered 02 and 03.
    const Case cases[] = {
        { "a single file", UseCases::ICutPresenter::SingleFile, WithDeleted(ThreeSegments, 2), false, { "case.mp4" } },
        { "one segment", UseCases::ICutPresenter::SeparateFiles, Segments({}, 2 * Second), false, { "case.mp4" } },
        { "all deleted", UseCases::ICutPresenter::SeparateFiles,
            WithDeleted(WithDeleted(WithDeleted(ThreeSegments, 1), 2), 3), false, { "case.mp4" } },
        { "source kept", UseCases::ICutPresenter::SeparateFiles, WithDeleted(ThreeSegments, 1), true,
            { "case.mp4", "case_02.mp4", "case_03.mp4" } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The core is shared by all cases of the loop, so items left from the previous one would
        // otherwise appear in Names.
        core.RemoveAllItems();
        const std::shared_ptr<DataItem> source = Item("case");
        source->SetCutIntervals(test.intervals);
        Split(source, test.mode, test.keepSource);
        EXPECT_EQ(Names(), test.names);
    }
}

} // namespace
