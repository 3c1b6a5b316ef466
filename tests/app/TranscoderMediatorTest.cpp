#include "Mediators/TranscoderMediator.h"
#include "Statistics/StatisticsHandler.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/MediaClient/PresetJson.h"
#include "media/OstrelCore/Settings.h"

#include "Mediators/DestinationDirectoryMediator.h"

#include "FileList/MediaFileListModel.h"
#include "FileListTestSupport.h"
#include "MediatorTestSupport.h"
#include "components/Transcoder/TranscoderMediatorProxy.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/StatsFactory/IApplicationTracker.h"
#include "support/FileMediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TrackerDoubles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::FileListTest;

namespace {

// The main window as the mediator sees it: records what it is shown and, as the real window does,
// hands the chosen output folder to the conversion core.
class StandInWindow : public MediatorTest::FolderFollowingWindow {
public:
    using FolderFollowingWindow::FolderFollowingWindow;
    // Errors are kept as pairs of title and text, so a test can check their wording and count
    // without a dialog blocking it.
    void ShowErrorMessage(const QString& title, const QString& text) override { errors.push_back({ title, text }); }
    void OnChangeTotalProgress(Zelmar::Progress progress) override { percents.push_back(progress.percent); }

    std::vector<std::pair<QString, QString>> errors;
    std::vector<int> percents;
};

struct TrackedEvent {
    std::string name;
    std::map<std::string, std::string> properties;
};

// Keeps the events in the order they arrive, and Named preserves that order, so index 0 is the
// oldest of its name. TrackEvent returns true to report the event as taken.
class RecordingTracker : public Zelmar::Test::SilentTracker {
public:
    bool TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties) override
    {
        events.push_back({ name, properties });
        return true;
    }

    // Returns copies, so a result does not grow with later events; ask again for a fresh count.
    std::vector<TrackedEvent> Named(const std::string& name) const
    {
        std::vector<TrackedEvent> found;
        for (const TrackedEvent& event : events) {
            if (event.name == name) {
                found.push_back(event);
            }
        }
        return found;
    }

    std::vector<TrackedEvent> events;
};

// Replaces the mediator's effects on the machine with records. These overrides have to stay in
// step with the base class, or a test that picks ShutDown would reach the real action.
class RecordingMediator : public TranscoderMediator {
public:
    using TranscoderMediator::TranscoderMediator;

    std::vector<QString> sounds;
    std::vector<ioPath> folders;
    int shutdowns = 0;
    int hibernations = 0;

protected:
    void PlaySound(const QString& resource) override { sounds.push_back(resource); }
    // The folder is recorded and the list of files is ignored, so tests can check which folder
    // opens but not which files are marked in it.
    void ExploreFolder(const ioPath& folder, const std::vector<ioPath>&) override { folders.push_back(folder); }
    void TurnOffSystem() override { ++shutdowns; }
    void HibernateSystem() override { ++hibernations; }
};

using Zelmar::Test::Fixture;

class TranscoderMediatorTest : public ::testing::Test {
protected:
    // No mediator is made here, so a test can prepare settings or files that its constructor will
    // meet. Completions and aborts are recorded apart: a normal end adds a bool to the first, a
    // stop raises the second.
    void SetUp() override
    {
        ASSERT_TRUE(output.isValid());
        core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
        MediatorTest::RecordCompletions(window, completions);
        QObject::connect(&window, &IMainWindowSignals::AllTranscodingAborted, [this](const PathList&) { ++aborts; });
    }

    // The item gets the MP4 preset whatever the mediator's current one is. On return the analysis
    // is over, but it may have failed, so tests that need a ready item check its status.
    std::uint32_t Add(const std::string& path)
    {
        const std::uint32_t uid = core.AddItem(ioPath(path), Mp4Preset());
        EXPECT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing; }, 20000));
        return uid;
    }

    // A clip that probes well and is broken afterwards, as a file spoilt on disk would be.
    std::uint32_t AddDamaged()
    {
        // Works on a copy so that the shared clip stays intact for other tests. QFile::copy does
        // not overwrite, so a second call in the same test would fail.
        const QString copy = input.filePath(QStringLiteral("damaged.mp4"));
        EXPECT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), copy));
        // The analysis has to end before the file is spoilt; otherwise the item would fail there
        // and not during the conversion.
        const std::uint32_t uid = Add(copy.toStdString());
        std::ofstream spoil(copy.toStdString(), std::ios::binary | std::ios::trunc);
        // Writes 64 KiB of a fixed pattern, the same on each run: i = 1 gives 7919 & 255 = 239.
        // The largest product, 65535 * 7919, still fits an int. The stream closes when the
        // function returns, so the bytes are on disk before a conversion starts.
        for (int i = 0; i < 65536; ++i) {
            spoil.put(static_cast<char>((i * 7919) & 0xff));
        }
        return uid;
    }

    // The mediator converting into the test's output folder, chosen as the user would.
    std::unique_ptr<RecordingMediator> MakeMediator()
    {
        auto mediator = std::make_unique<RecordingMediator>(
            nullptr, window, core, ioPath(), nullptr, std::make_shared<Tracking::GeneralZelmarTracker>(tracker));
        // The folder mediator belongs to the new mediator, so the folder can be chosen only now.
        // The path is given with native separators, as text from the user interface would be.
        mediator->GetDestinationDirectoryMediator()->OnActionSelected(QDir::toNativeSeparators(output.path()));
        return mediator;
    }

    // Returns while the clip is still converting, so the caller can pause, quit or start again in
    // the middle of a batch. A mediator must exist first, or nobody hears the start signal.
    std::uint32_t StartAndWaitForConverting(const std::string& clip)
    {
        const std::uint32_t uid = Add(clip);
        emit window.ConvertStartClicked();
        EXPECT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() == DataItemStatusConverting; }, 20000));
        return uid;
    }

    // Starts the list and waits until it reports the batch done, and a little longer for what
    // follows the report.
    bool ConvertUntilDone()
    {
        // The end is read from the completions list, so clear it before a second batch or this
        // returns at once. A stopped batch adds no completion and would give false after 60
        // seconds.
        emit window.ConvertStartClicked();
        if (!PumpUntil([&] { return !completions.empty(); }, 60000)) {
            return false;
        }
        Pump();
        return true;
    }

    // A file of the user's that an output must never overwrite.
    static void PlaceUsersFile(const std::string& path)
    {
        // The stream closes at the end of the function, so the text is on disk for the caller.
        // Tests that check the file afterwards compare it with this same text.
        std::ofstream keep(path);
        keep << "the user's own file";
    }

    // Plans the outputs and puts a file of the user's where the item's output would go.
    std::string TakeDestinationOf(std::uint32_t uid)
    {
        // The planned name is read before the file is placed. Planning again after that could give
        // another name, and the file would no longer stand in the item's way.
        core.UpdateDestFilePathForItems();
        const std::string destination = core.GetItem(uid)->GetDestinationPath().string();
        PlaceUsersFile(destination);
        return destination;
    }

    // The clip with a subtitle track, its outputs planned.
    std::uint32_t AddPlannedWithSubtitles()
    {
        const std::uint32_t uid = Add(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle));
        core.UpdateDestFilePathForItems();
        return uid;
    }

    // The item's title without its extension, the start of a saved track's name.
    std::string TitleBase(std::uint32_t uid) const
    {
        // completeBaseName cuts just the last extension, so "a.b.mp4" gives "a.b".
        return QFileInfo(QString::fromStdString(core.GetItem(uid)->GetTitle())).completeBaseName().toStdString();
    }

    // Lists the files directly in the folder and leaves out subfolders, so its size counts outputs
    // together with files a test placed there.
    QStringList Outputs() const { return QDir(output.path()).entryList(QDir::Files); }

    QTemporaryDir input;
    QTemporaryDir output;
    // The window is built with the core, so the core must be declared before it. Both outlive the
    // mediators, which are local to the tests.
    TranscoderModel core;
    StandInWindow window { core };
    std::shared_ptr<RecordingTracker> tracker = std::make_shared<RecordingTracker>();
    std::vector<bool> completions;
    int aborts = 0;
};

// What the list reports through its signals reaches the usage statistics, once per signal.
TEST_F(TranscoderMediatorTest, TheListsSignalsReachTheStatistics)
{
    const auto mediator = MakeMediator();
    MediaFileListModel* list = mediator->GetListModel();
    ASSERT_NE(list, nullptr);
    // Pairs each emission with the event it should cause.
    const std::vector<std::pair<std::function<void()>, std::string>> cases {
        { [list] { emit list->NeedToTrackFolderAdded(3, true); }, "FOLDER_ADDED" },
        { [list] { emit list->NeedToTrackEffectsClicked(); }, "APPLIED_EFFECTS_CLICKED" },
        { [list] { emit list->NeedToTrackRemoveEffect("Trim"); }, "UNDO_EFFECTS_MAIN_WINDOW" },
        { [list] { emit list->AppliedAudioToAll(); }, "MAIN_WINDOW_FILE_AUDIO_CHANGE" },
        { [list] { emit list->AppliedSubtitlesToAll(); }, "MAIN_WINDOW_FILE_SUBTITLES_CHANGE" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        // Counting before and after leaves older events of the same name out of it. Exactly one
        // more also catches a signal that is connected twice.
        const std::size_t before = tracker->Named(c.second).size();
        c.first();
        EXPECT_EQ(tracker->Named(c.second).size(), before + 1);
    }
    // A ready item in the list is a file added.
    const std::uint32_t uid = core.AddItem(ioPath("/videos/clip.mp4"), FileListTest::Mp4Preset());
    // The list takes the new row on a later turn of the loop; an analysis always ends after that.
    ASSERT_TRUE(PumpUntil([&] { return list->GetIndexByUid(uid).isValid(); }, 5000));
    // The core's own analysis of the missing file fails; it must be over before the stand-in
    // result goes in, or on a busy machine it comes last and the file is never ready.
    ASSERT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing; }, 20000));
    // Supplies an analysis result for the path, so the item becomes ready without a real file
    // behind it.
    MarkAnalysed(core, uid);
    // The analysis reaches the list through the GUI thread's queue, later on a loaded machine.
    EXPECT_TRUE(PumpUntil([&] { return !tracker->Named("FILE_ADDED").empty(); }));
    Pump();
    // Checked after another Pump, so that a second report still in the queue would show.
    EXPECT_EQ(tracker->Named("FILE_ADDED").size(), 1u);
}

TEST_F(TranscoderMediatorTest, ConvertsABatchAndReportsItsEndOnce)
{
    auto made = MakeMediator();
    RecordingMediator& mediator = *made;
    const std::uint32_t first = Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    const std::uint32_t second = Add(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle));
    // The damaged clip goes last, behind two good ones, so the batch has both outcomes.
    const std::uint32_t damaged = AddDamaged();

    emit window.ConvertStartClicked();
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 120000));
    Pump();

    // One entry means the end was reported once, and false means that something in the batch
    // failed. The two good items still count as converted.
    EXPECT_EQ(completions, std::vector<bool> { false });
    EXPECT_EQ(core.GetItem(first)->GetStatus(), DataItemStatusConverted);
    EXPECT_EQ(core.GetItem(second)->GetStatus(), DataItemStatusConverted);
    EXPECT_EQ(core.GetItem(damaged)->GetStatus(), DataItemStatusFailed);
    for (const std::uint32_t uid : { first, second }) {
        // Reads the written files back, so the check covers their content and not just the status
        // the core gives.
        const Zelmar::Test::ProbedFile probed
            = Zelmar::Test::MediaProbe::Probe(core.GetItem(uid)->GetDestinationPath().string());
        ASSERT_TRUE(probed.opened) << probed.error;
        ASSERT_FALSE(probed.streams.empty());
        EXPECT_EQ(probed.streams[0].type, "video");
        EXPECT_EQ(probed.streams[0].codec, "h264");
        EXPECT_EQ(probed.streams[0].height, 720);
    }
    // The failed item leaves nothing behind, so three items make two files.
    EXPECT_FALSE(core.GetItem(damaged)->GetDestinationPath().exists());
    EXPECT_EQ(Outputs().size(), 2);
    ASSERT_FALSE(window.percents.empty());
    EXPECT_EQ(window.percents.back(), 100);
    // A batch with a failed item: the error sound, no folders opened.
    EXPECT_EQ(mediator.sounds, std::vector<QString> { QStringLiteral(":/Sounds/TranscodingError.wav") });
    EXPECT_TRUE(mediator.folders.empty());
    // This bit is clear once the batch is over. The pause test sees it set while a batch is under
    // way, and set together with 16 while it is held.
    EXPECT_EQ(core.GetStatus() & 8u, 0u);
}

TEST_F(TranscoderMediatorTest, SuccessfulBatchOpensItsFolderOnceAndRunsTheWhenCompleteAction)
{
    auto made = MakeMediator();
    RecordingMediator& mediator = *made;
    // The same clip added twice makes two items with outputs in one folder, so the check below can
    // tell one opening per folder from one per file.
    Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    // The mode is sent before the start, as the action belongs to the end of the batch that
    // follows.
    emit window.WhenCompleteModeChanged(TranscoderMediator::ShutDown);

    emit window.ConvertStartClicked();
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 120000));

    EXPECT_EQ(completions, std::vector<bool> { true });
    EXPECT_EQ(mediator.sounds, std::vector<QString> { QStringLiteral(":/Sounds/TranscodingSuccess.wav") });
    EXPECT_EQ(mediator.folders, std::vector<ioPath> { ioPath(output.path().toStdString()) });
    EXPECT_EQ(mediator.shutdowns, 1);
}

// One row of the table: the chosen mode, how the batch is made to end, and how often each power
// action should then have run.
struct WhenCompleteEnding {
    const char* name;
    int mode;
    enum { Succeeds, Fails, IsStopped } ending;
    int shutdowns;
    int hibernations;
};

class WhenCompleteEndingTest : public TranscoderMediatorTest,
                               public ::testing::WithParamInterface<WhenCompleteEnding> { };

// The machine goes off only after a batch that really ended well: never over a failure the user
// should see, never after a stop.
TEST_P(WhenCompleteEndingTest, TheSystemActionRunsOnlyAfterASuccessfulEnd)
{
    const WhenCompleteEnding& c = GetParam();
    auto made = MakeMediator();
    const std::uint32_t uid = Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    // The damaged clip joins the good one, so the batch fails although one of its items converts.
    if (c.ending == WhenCompleteEnding::Fails) {
        AddDamaged();
    }
    emit window.WhenCompleteModeChanged(c.mode);
    emit window.ConvertStartClicked();
    // A stop has to meet a batch that is running, so wait for the converting state first. Its end
    // then arrives as an abort, and waiting for a completion would run into the timeout.
    if (c.ending == WhenCompleteEnding::IsStopped) {
        ASSERT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() == DataItemStatusConverting; }, 20000));
        emit window.ConvertStopClicked();
        ASSERT_TRUE(PumpUntil([&] { return aborts == 1; }, 20000));
    } else {
        ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 120000));
    }
    // Gives an action that comes after the report the chance to be recorded, which matters most
    // where the expected count is 0.
    Pump();
    EXPECT_EQ(made->shutdowns, c.shutdowns);
    EXPECT_EQ(made->hibernations, c.hibernations);
}

// The names become part of the test names, so they must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Endings, WhenCompleteEndingTest,
    ::testing::Values(WhenCompleteEnding { "HibernateAfterSuccess", TranscoderMediator::Hibernate,
                          WhenCompleteEnding::Succeeds, 0, 1 },
        WhenCompleteEnding { "ShutDownAfterAFailure", TranscoderMediator::ShutDown, WhenCompleteEnding::Fails, 0, 0 },
        WhenCompleteEnding { "HibernateAfterAFailure", TranscoderMediator::Hibernate, WhenCompleteEnding::Fails, 0, 0 },
        WhenCompleteEnding { "ShutDownAfterAStop", TranscoderMediator::ShutDown, WhenCompleteEnding::IsStopped, 0, 0 },
        WhenCompleteEnding {
            "NothingAfterSuccess", TranscoderMediator::DoNothing, WhenCompleteEnding::Succeeds, 0, 0 }),
    [](const ::testing::TestParamInfo<WhenCompleteEnding>& info) { return std::string(info.param.name); });

TEST_F(TranscoderMediatorTest, StopMidBatchLeavesNoPartialFile)
{
    auto made = MakeMediator();
    RecordingMediator& mediator = *made;
    const std::uint32_t uid = Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    emit window.ConvertStartClicked();
    ASSERT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() == DataItemStatusConverting; }, 20000));
    emit window.ConvertStopClicked();
    // The stop takes effect later, through the event loop, so the folder is checked only after the
    // abort is reported.
    ASSERT_TRUE(PumpUntil([&] { return aborts == 1; }, 20000));
    Pump();
    // A stop is not an end: it adds no completion, not even a false one, and plays no sound.
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(Outputs().isEmpty());
    EXPECT_TRUE(mediator.sounds.empty());
    EXPECT_EQ(core.GetStatus() & 8u, 0u);
}

TEST_F(TranscoderMediatorTest, AFailedItemNeverDeletesAFileThatWasThereBefore)
{
    auto made = MakeMediator();
    const std::uint32_t damaged = AddDamaged();
    // The user's file takes the planned name before the start. The check holds whichever name the
    // conversion then uses: the file must still be there after the failure.
    const std::string destination = TakeDestinationOf(damaged);
    ASSERT_TRUE(ConvertUntilDone());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(destination)));
}

TEST_F(TranscoderMediatorTest, NothingCheckedShowsTheSelectFilesAlertAndStartsNothing)
{
    auto made = MakeMediator();
    QString text;
    QString informative;
    QStringList buttons;
    // The alert is modal and blocks the emit below until it closes. The timer is therefore queued
    // first and fires inside the alert's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), "selectFilesQuestionAlertBox");
        text = box->text();
        informative = box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
        }
        // Closes the alert so that the emit returns. The texts were copied before, as the box may
        // be gone afterwards.
        box->done(QMessageBox::Close);
    });
    emit window.ConvertStartClicked();
    EXPECT_EQ(text, "Select files for conversion");
    EXPECT_EQ(informative, "Check the files you want to convert.");
    EXPECT_EQ(buttons, QStringList { "Close" });
    EXPECT_EQ(core.GetStatus() & 8u, 0u);
}

TEST_F(TranscoderMediatorTest, AnUnusableOutputFolderStopsTheStartWithItsMessage)
{
    auto made = MakeMediator();
    RecordingMediator& mediator = *made;
    const std::uint32_t uid = Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    // Replaces the folder that MakeMediator chose with empty text, after the clip was added, so
    // the folder is the one thing that stops this start.
    mediator.GetDestinationDirectoryMediator()->OnComboBoxTextChanged(QString());
    emit window.ConvertStartClicked();
    // The message is there as soon as the emit returns, without pumping.
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0].first, "Cannot open folder");
    EXPECT_EQ(window.errors[0].second, "Invalid destination path. The path can't be empty");
    EXPECT_NE(core.GetItem(uid)->GetStatus(), DataItemStatusConverting);
    EXPECT_EQ(core.GetStatus() & 8u, 0u);
}

TEST_F(TranscoderMediatorTest, PauseHoldsTheBatchAndResumeFinishesItReportedAsPaused)
{
    auto made = MakeMediator();
    StartAndWaitForConverting(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    emit window.ConvertPauseClicked();
    // 24 is 8 + 16. While held, both bits are set; after resuming, the same mask leaves just 8, so
    // the batch stays under way during the pause.
    EXPECT_EQ(core.GetStatus() & 24u, 24u);
    // Held: the batch does not end while paused.
    EXPECT_FALSE(PumpUntil([&] { return !completions.empty(); }, 300));

    emit window.ConvertResumeClicked();
    EXPECT_EQ(core.GetStatus() & 24u, 8u);
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 60000));
    Pump();
    EXPECT_EQ(completions, std::vector<bool> { true });
    EXPECT_EQ(Outputs().size(), 1);
    const std::vector<TrackedEvent> finished = tracker->Named("ALL_TRANSCODING_FINISH");
    ASSERT_EQ(finished.size(), 1u);
    // PAUSE stays YES although the batch was resumed: the report tells that it was held at some
    // point, not how it ended.
    EXPECT_EQ(finished[0].properties.at("PAUSE"), "YES");
    EXPECT_EQ(finished[0].properties.at("SUCCESS"), "YES");
    EXPECT_EQ(finished[0].properties.at("STOP"), "NO");
}

TEST_F(TranscoderMediatorTest, QuitDuringABatchReportsItStoppedAndAbortsWithoutOutputOrSound)
{
    auto made = MakeMediator();
    StartAndWaitForConverting(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    emit window.NotifyOnQuit();
    // Reported at once: the program may be gone before the batch's end arrives.
    const std::vector<TrackedEvent> finished = tracker->Named("ALL_TRANSCODING_FINISH");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].properties.at("STOP"), "YES");
    EXPECT_EQ(finished[0].properties.at("SUCCESS"), "NO");

    // The report came at once, but the abort itself needs the event loop. Output and sounds can be
    // judged only after it.
    ASSERT_TRUE(PumpUntil([&] { return aborts == 1; }, 20000));
    Pump();
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(Outputs().isEmpty());
    EXPECT_TRUE(made->sounds.empty());
    EXPECT_EQ(core.GetStatus() & 8u, 0u);

    // Quitting looks at no state: with nothing running it reports again and aborts nothing.
    emit window.NotifyOnQuit();
    EXPECT_EQ(tracker->Named("ALL_TRANSCODING_FINISH").size(), 2u);
}

// Each conversion of a row is reported, the second batch of the same rows as much as the first.
TEST_F(TranscoderMediatorTest, EveryConversionOfARowIsReportedAsOftenAsItHappens)
{
    const auto mediator = MakeMediator();
    Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    Add(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle));
    for (int batch = 1; batch <= 2; ++batch) {
        // Without this, ConvertUntilDone would see the first batch's completion and return before
        // the second had ended.
        completions.clear();
        ASSERT_TRUE(ConvertUntilDone()) << batch;
        EXPECT_EQ(completions, std::vector<bool> { true }) << batch;
        // Two rows in each batch make 2 events after the first and 4 after the second.
        EXPECT_EQ(tracker->Named("CONVERTING_SUCCESS").size(), std::size_t(2 * batch)) << batch;
    }
    EXPECT_EQ(tracker->Named("FILE_ADDED").size(), 2u) << "a file is added once however often it converts";
}

// A user preset's change is told against the stored preset, also when the program quits during
// the batch.
TEST_F(TranscoderMediatorTest, AQuitDuringABatchStillTellsTheUserPresetsChange)
{
    auto made = MakeMediator();
    const auto storage = made->GetPresetStorage();
    const Conf::IPresetPtr parent = storage->GetPreset("mp4_h264_1080p");
    ASSERT_NE(parent, nullptr);
    // The user preset names an MP4 preset as its parent but holds an MKV container, so it differs
    // from its parent from the start.
    const Conf::IPresetPtr mine = storage->AddUserPreset(parent, "Mine",
        ClientAPI::PresetJson::ToProperty(
            QJsonObject { { "$$CONTAINER$$", "mkv" },
                { "$$STREAMS$$",
                    QJsonArray { QJsonObject { { "$$TYPE_ID$$", "video" },
                        { "$$VIDEO_CODEC$$",
                            QJsonObject { { "codecId", "h264" }, { "encoder", "libx264" }, { "pixelFormat", "yuv420p" },
                                { "bitrateMode", "cbrAuto" } } },
                        { "$$VIDEO_RESIZE$$",
                            QJsonObject { { "$$RESIZE$$", QJsonObject { { "frameSize", "original" } } } } } } } } },
            Conf::IFormatFile::TAG_CONTAINER));
    ASSERT_NE(mine, nullptr);
    made->SetCurrentPreset(mine);
    // Added to the core directly, since Add would give the item the MP4 preset and not the user's.
    const std::uint32_t uid = core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), mine);
    ASSERT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing; }, 20000));
    emit window.ConvertStartClicked();
    ASSERT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() == DataItemStatusConverting; }, 20000));
    emit window.NotifyOnQuit();
    // Read straight after the quit signal, without pumping, so the event must have been tracked
    // within it.
    const std::vector<TrackedEvent> changes = tracker->Named("PRESET_CHANGE");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].properties.at("PRESET_ID"), mine->GetId()) << "compared with the stored preset";
    ASSERT_TRUE(PumpUntil([&] { return aborts == 1; }, 20000));
}

class WatchFolderMode : public TranscoderMediatorTest {
protected:
    void SetUp() override
    {
        // The base comes first, as it prepares the core and the recorders. The property is set
        // before the test makes its mediator.
        TranscoderMediatorTest::SetUp();
        qApp->setProperty("watchFolderMode", true);
    }
    // The property sits on the application object, which outlives the test. An invalid QVariant
    // removes it; left in place, it would put the tests that follow into this mode too.
    void TearDown() override { qApp->setProperty("watchFolderMode", QVariant()); }
};

TEST_F(WatchFolderMode, ABatchPlaysNoSoundOpensNoFolderAndRunsNoWhenCompleteAction)
{
    auto made = MakeMediator();
    Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    emit window.WhenCompleteModeChanged(TranscoderMediator::ShutDown);
    ASSERT_TRUE(ConvertUntilDone());
    // The conversion runs as usual, with a good end and one output. What is missing is the sound,
    // the folder and the shutdown that was asked for.
    EXPECT_EQ(completions, std::vector<bool> { true });
    EXPECT_EQ(Outputs().size(), 1);
    EXPECT_TRUE(made->sounds.empty());
    EXPECT_TRUE(made->folders.empty());
    EXPECT_EQ(made->shutdowns, 0);
    const std::vector<TrackedEvent> finished = tracker->Named("ALL_TRANSCODING_FINISH");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].properties.at("AUTOCONVERT_MODE"), "YES");
}

TEST_F(TranscoderMediatorTest, ASecondConvertWhileConvertingIsIgnored)
{
    auto made = MakeMediator();
    const std::uint32_t uid = StartAndWaitForConverting(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    // Remembered because a second start that planned the outputs again could move the item to
    // another name in the middle of its conversion.
    const ioPath destination = core.GetItem(uid)->GetDestinationPath();
    emit window.ConvertStartClicked();
    EXPECT_EQ(core.GetItem(uid)->GetDestinationPath(), destination);
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 60000));
    Pump();
    EXPECT_EQ(completions, std::vector<bool> { true });
    EXPECT_TRUE(window.errors.empty());
    // A single start event, a single completion and one file together show that the second click
    // began nothing.
    EXPECT_EQ(tracker->Named("CONVERT_STARTED").size(), 1u);
    EXPECT_EQ(Outputs().size(), 1);
}

TEST_F(TranscoderMediatorTest, ConversionStartIsCountedOnlyForABatchThatRuns)
{
    auto made = MakeMediator();
    Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    made->GetDestinationDirectoryMediator()->OnComboBoxTextChanged(QString());
    emit window.ConvertStartClicked();
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_TRUE(tracker->Named("CONVERT_STARTED").empty());

    // The same item now has a usable folder. The count goes from 0 to 1, so the refused start
    // above was not counted late.
    made->GetDestinationDirectoryMediator()->OnActionSelected(QDir::toNativeSeparators(output.path()));
    emit window.ConvertStartClicked();
    EXPECT_EQ(tracker->Named("CONVERT_STARTED").size(), 1u);
    // Lets the batch finish before the mediator goes out of scope.
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 60000));
    Pump();
}

// A row names the file its conversion will write: an output folder that is made only after the
// row was named (a new user's, made by another program) still moves the row on when the file
// its name would take arrives with it.
TEST_F(TranscoderMediatorTest, AFileArrivingWithAFolderMadeLaterMovesTheRowOn)
{
    auto made = MakeMediator();
    // Neither of the two folder levels exists yet, and the item is still given a path inside them.
    const QString later = output.filePath(QStringLiteral("later/deeper"));
    made->GetDestinationDirectoryMediator()->OnActionSelected(QDir::toNativeSeparators(later));
    const std::uint32_t uid = Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    const ioPath named = core.GetItem(uid)->GetDestinationPath();
    ASSERT_EQ(QString::fromStdString(named.parent_path().ToUtf8()), later);
    // The rows' own refresh after the addition is over before the folder comes.
    PumpUntil([] { return false; }, 600);
    // Makes both levels at once. The user's file follows directly, under the very name the row
    // shows.
    ASSERT_TRUE(QDir().mkpath(later));
    PlaceUsersFile(named.ToUtf8());
    EXPECT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetDestinationPath() != named; }, 10000))
        << "the row still names the user's file";
    // A changed name is not enough; the new one must be free as well.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(core.GetItem(uid)->GetDestinationPath().ToUtf8())));
}

TEST_F(TranscoderMediatorTest, ExistingOutputsAreKeptUnlessOverwriteIsOn)
{
    auto made = MakeMediator();
    const std::uint32_t uid = Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    // The name is taken after planning and before the start, so the conversion has to notice the
    // file by itself.
    const std::string taken = TakeDestinationOf(uid);
    ASSERT_TRUE(ConvertUntilDone());
    EXPECT_EQ(completions, std::vector<bool> { true });
    EXPECT_NE(core.GetItem(uid)->GetDestinationPath().string(), taken);
    // The two files are the user's and the new output. One file would mean that the user's was
    // replaced.
    EXPECT_EQ(Outputs().size(), 2);
}

} // namespace

namespace {

// The quality editors' side of a preview clip: what the window relays of the running job.
struct ClipRelays {
    // A job adds true when it starts and false when it ends, so two statuses stand for one
    // finished job and four for two. The connections hold this object's address, so it has to stay
    // where it was made.
    explicit ClipRelays(IMainWindowSignals& window)
    {
        QObject::connect(&window, &IMainWindowSignals::PreviewClipStatusUpdated,
            [this](bool running) { statuses.push_back(running); });
        QObject::connect(&window, &IMainWindowSignals::PreviewClipProgressUpdated,
            [this](const Zelmar::Progress& progress) { percents.push_back(progress.percent); });
    }
    std::vector<bool> statuses;
    std::vector<int> percents;
};

TEST_F(TranscoderMediatorTest, PreviewClipIsCutNamedApartAndReportedUntilItsFolderOpens)
{
    auto made = MakeMediator();
    RecordingMediator& mediator = *made;
    Zelmar::Test::VideoSpec spec;
    // Three seconds, so that a clip of one second is visibly a part of it.
    spec.seconds = 3.0;
    spec.fileName = "holiday.mp4";
    const std::uint32_t uid = Add(Fixture().Make(spec));
    core.UpdateDestFilePathForItems();
    ClipRelays relays(window);

    // The length is in microseconds: 1000000 asks for one second, which the probe below confirms
    // within 0.1.
    emit window.PreviewClipRequested(uid, 1000000);
    // The status is there without pumping, so the start is relayed during the request itself.
    ASSERT_EQ(relays.statuses, std::vector<bool> { true });
    ASSERT_TRUE(PumpUntil([&] { return relays.statuses.size() == 2; }, 60000));
    EXPECT_EQ(relays.statuses.back(), false);
    // 100 is shown before the folder opens, then the controls return to 0.
    ASSERT_GE(relays.percents.size(), 2u);
    // The last entry is the return to 0, so the 100 is looked for one before it.
    EXPECT_EQ(relays.percents[relays.percents.size() - 2], 100);
    EXPECT_EQ(relays.percents.back(), 0);
    EXPECT_EQ(mediator.folders, std::vector<ioPath> { ioPath(output.path().toStdString()) });

    const QString clip = output.filePath(QStringLiteral("Preview holiday.mp4"));
    ASSERT_TRUE(QFile::exists(clip)) << Outputs().join(", ").toStdString();
    const Zelmar::Test::ProbedFile probed = Zelmar::Test::MediaProbe::Probe(clip.toStdString());
    ASSERT_TRUE(probed.opened) << probed.error;
    EXPECT_NEAR(probed.seconds, 1.0, 0.1);
    // The list item itself is untouched.
    EXPECT_EQ(core.GetItem(uid)->GetStatus(), DataItemStatusReady);
    // Just the clip is in the folder; the planned output of the list item was not written.
    EXPECT_EQ(Outputs().size(), 1);
    // Clips use the same events as ordinary conversions, and the PREVIEW_CONVERSION property on
    // the start event tells them apart.
    EXPECT_EQ(tracker->Named("CONVERTING_SUCCESS").size(), 1u);
    const std::vector<TrackedEvent> started = tracker->Named("CONVERT_STARTED");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].properties.at("PREVIEW_CONVERSION"), "YES");
    EXPECT_EQ(started[0].properties.at("ITEM_COUNT"), "1");
}

TEST_F(TranscoderMediatorTest, ASecondClipRequestWhileOneRendersIsDroppedAndAbortClearsTheJob)
{
    auto made = MakeMediator();
    Zelmar::Test::VideoSpec spec;
    // Eight seconds at 1280 by 720 give the job enough work to be still rendering when the next
    // requests come.
    spec.seconds = 8.0;
    spec.width = 1280;
    spec.height = 720;
    const std::uint32_t uid = Add(Fixture().Make(spec));
    const std::uint32_t other = Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    ClipRelays relays(window);

    emit window.PreviewClipRequested(uid, 8000000);
    ASSERT_EQ(relays.statuses, std::vector<bool> { true });
    emit window.PreviewClipRequested(other, 1000000);
    // The dropped request leaves no trace: no second status and no second start event.
    EXPECT_EQ(relays.statuses, std::vector<bool> { true });
    EXPECT_EQ(tracker->Named("CONVERT_STARTED").size(), 1u);

    emit window.PreviewClipAborted();
    // The stop is tracked within the abort call, while the closing status comes later through the
    // event loop.
    const std::vector<TrackedEvent> finished = tracker->Named("ALL_TRANSCODING_FINISH");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].properties.at("STOP"), "YES");
    // A second abort finds no job.
    emit window.PreviewClipAborted();
    EXPECT_EQ(tracker->Named("ALL_TRANSCODING_FINISH").size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return relays.statuses.size() == 2; }, 20000));
    EXPECT_EQ(relays.statuses.back(), false);
    EXPECT_EQ(relays.percents.back(), 0);
    Pump();
    EXPECT_TRUE(Outputs().isEmpty());
    EXPECT_TRUE(made->folders.empty());
    // An aborted clip counts as one failed conversion, although it was stopped on request.
    ASSERT_EQ(tracker->Named("CONVERTING_FAILED").size(), 1u);

    // With the first job gone a new clip starts.
    emit window.PreviewClipRequested(other, 500000);
    // Two statuses are left from the first job, so this job is over at four.
    ASSERT_TRUE(PumpUntil([&] { return relays.statuses.size() == 4; }, 60000));
    EXPECT_EQ(Outputs().size(), 1);
}

TEST_F(TranscoderMediatorTest, AClipTakesAFreeNameWhenItsNameIsTaken)
{
    auto made = MakeMediator();
    Zelmar::Test::VideoSpec spec;
    spec.fileName = "beach.mp4";
    const std::uint32_t uid = Add(Fixture().Make(spec));
    core.UpdateDestFilePathForItems();
    const QString taken = output.filePath(QStringLiteral("Preview beach.mp4"));
    // Takes the clip's own name, with its "Preview " prefix, and not the name of the item's
    // output.
    PlaceUsersFile(taken.toStdString());
    ClipRelays relays(window);

    emit window.PreviewClipRequested(uid, 500000);
    ASSERT_TRUE(PumpUntil([&] { return relays.statuses.size() == 2; }, 60000));
    QFile kept(taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Comparing the content shows that the file was left alone; a check that it exists would also
    // pass after a replacement.
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own file"));
    // Opening the numbered file as media proves that the clip itself went there.
    EXPECT_TRUE(
        Zelmar::Test::MediaProbe::Probe(output.filePath(QStringLiteral("Preview beach (1).mp4")).toStdString()).opened)
        << Outputs().join(", ").toStdString();
}

TEST_F(TranscoderMediatorTest, SubtitleTrackIsWrittenNextToTheOutputAndOtherCodecsWriteNothing)
{
    auto made = MakeMediator();
    RecordingMediator& mediator = *made;
    const std::uint32_t uid = AddPlannedWithSubtitles();
    const std::vector<ModelStreamInfo> subtitles = core.GetItem(uid)->GetSubtitleStreamsInfo();
    ASSERT_EQ(subtitles.size(), 1u);
    std::vector<ioPath> completed;
    auto& proxy = Ostrel::Transcoder::Adapters::TranscoderMediatorProxy::GetInstance();
    // The proxy is a single instance shared by the whole process, and the handler refers to this
    // test's local list. It is therefore cleared at the end of the test.
    proxy.SetExtractCompletedHandler([&](const ioPath& path) { completed.push_back(path); });
    int starts = 0;
    QObject::connect(&mediator, &TranscoderMediator::StartExtractSubtitles, [&] { ++starts; });

    // Through the proxy, as the subtitle editor asks.
    ASSERT_TRUE(proxy.ExtractSubtitlesTrack(uid, subtitles[0].streamId, subtitles[0].codecId, "English"));
    ASSERT_TRUE(PumpUntil([&] { return !completed.empty(); }, 30000));
    const std::string base = TitleBase(uid);
    // The name is built from the title without its extension, an underscore, the track's name and
    // ".srt".
    const ioPath expected(output.filePath(QString::fromStdString(base + "_English.srt")).toStdString());
    EXPECT_EQ(completed, std::vector<ioPath> { expected });
    EXPECT_FALSE(Zelmar::Test::MediaProbe::ReadSubtitles(expected.string()).empty());
    EXPECT_EQ(mediator.folders, std::vector<ioPath> { expected.parent_path() });
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(tracker->Named("MAIN_WINDOW_FILE_SUBTITLES_CHANGE").size(), 1u);

    // The same stream is asked for with a picture-based codec name. The counts below stay as they
    // were, so the call neither started a job nor tracked a change.
    mediator.ExtractSubtitlesTrack(uid, subtitles[0].streamId, "dvd_subtitle", "English");
    Pump();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Outputs().size(), 1);
    EXPECT_EQ(tracker->Named("MAIN_WINDOW_FILE_SUBTITLES_CHANGE").size(), 1u);
    proxy.SetExtractCompletedHandler(nullptr);
}

// The track's name comes from the file: it never leaves the output folder, never names a hidden
// file, and a file already there is kept.
TEST_F(TranscoderMediatorTest, SavedSubtitleTrackGetsASafeNameAndNeverReplacesAFile)
{
    auto made = MakeMediator();
    RecordingMediator& mediator = *made;
    const std::uint32_t uid = AddPlannedWithSubtitles();
    const std::vector<ModelStreamInfo> subtitles = core.GetItem(uid)->GetSubtitleStreamsInfo();
    ASSERT_EQ(subtitles.size(), 1u);
    const std::string base = TitleBase(uid);
    const QString taken = output.filePath(QString::fromStdString(base + "_English.srt"));
    // Takes the name that the first case would get, so that case has to move on to a number.
    PlaceUsersFile(taken.toStdString());
    std::vector<ioPath> completed;
    auto& proxy = Ostrel::Transcoder::Adapters::TranscoderMediatorProxy::GetInstance();
    proxy.SetExtractCompletedHandler([&](const ioPath& path) { completed.push_back(path); });

    struct Case {
        const char* title;
        std::string file;
    };
    // "English" is taken and gets " (1)". In the second title the slashes and the colon turn into
    // underscores and the leading dots go, which gives "_.._up_and_away" after the joining
    // underscore. ".." has nothing left and falls back to "subtitles".
    const Case cases[] = {
        { "English", base + "_English (1).srt" },
        { "../../up/and:away", base + "__.._up_and_away.srt" },
        { "..", base + "_subtitles.srt" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Emptied for each case, or the wait would end at once on the path of the case before.
        completed.clear();
        mediator.ExtractSubtitlesTrack(uid, subtitles[0].streamId, subtitles[0].codecId, c.title);
        ASSERT_TRUE(PumpUntil([&] { return !completed.empty(); }, 30000));
        EXPECT_EQ(completed.front(), ioPath(output.filePath(QString::fromStdString(c.file)).toStdString()));
        EXPECT_FALSE(Zelmar::Test::MediaProbe::ReadSubtitles(completed.front().string()).empty());
    }
    // Read after all three cases, so none of them may have touched the file.
    QFile kept(taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own file"));
    proxy.SetExtractCompletedHandler(nullptr);
}

} // namespace

namespace {

TEST_F(TranscoderMediatorTest, ADamagedUserPresetFileIsPutAsideAndReportedOnce)
{
    const QString user = QString::fromStdString(Settings::UserPresetsPath().ToUtf8());
    // The settings folder may not exist yet on a fresh profile.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(user).absolutePath()));
    {
        // The file is closed at the end of this block, so its text is on disk before the mediator
        // reads it. The JSON breaks off after a key, so it cannot be parsed.
        QFile file(user);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ \"presets\": [ { \"$$ID$$\": ");
    }
    {
        // The block ends this mediator before the next one is made, as two would listen to the
        // same window at once.
        auto mediator = MakeMediator();
        EXPECT_FALSE(mediator->GetPresetStorage()->GetPresets().empty()) << "the standard presets are offered";
        ASSERT_TRUE(PumpUntil([&] { return !window.errors.empty(); }, 2000));
        EXPECT_EQ(window.errors.size(), 1u);
    }
    // The damaged file is moved to this name, which leaves the next start with nothing damaged to
    // read.
    EXPECT_TRUE(QFile::exists(user + QStringLiteral(".corrupt"))) << "the damaged file is kept aside";
    {
        auto again = MakeMediator();
        // A fixed wait, as there is no signal for a message that does not come. The window
        // outlives both mediators, so its count still holds the first one's error.
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(window.errors.size(), 1u) << "the next start says nothing more";
    }
}

TEST(StatisticsOfThePresetBrowser, TabsAndDeviceDetectionsAreTracked)
{
    // The handler is called directly here, with neither a mediator nor a window.
    TranscoderModel core;
    auto tracker = std::make_shared<RecordingTracker>();
    StatisticsHandler handler(core, ioPath(), nullptr, std::make_shared<Tracking::GeneralZelmarTracker>(tracker));
    handler.OnPresetsTabClicked(1);
    handler.OnPresetsTabClicked(5);
    handler.OnPresetsTabClicked(9);
    handler.OnDeviceDetectClicked();
    handler.OnDeviceDetected(true);
    handler.OnDeviceDetected(false);
    const auto tabs = tracker->Named("PRESETS_TAB_CLICKED");
    ASSERT_EQ(tabs.size(), 3u);
    // The whole property map is compared, so an extra property would fail too. Tab 1 is reported
    // as DEVICES and tab 5 as CUSTOM, in the order of the clicks.
    EXPECT_EQ(tabs[0].properties, (std::map<std::string, std::string> { { "DEVICES", "YES" } }));
    EXPECT_EQ(tabs[1].properties, (std::map<std::string, std::string> { { "CUSTOM", "YES" } }));
    EXPECT_EQ(tabs[2].properties, (std::map<std::string, std::string> { { "", "YES" } }));
    EXPECT_EQ(tracker->Named("DEVICE_DETECT_CLICKED").size(), 1u);
    // The two outcomes are events of different names, so one call with true and one with false
    // give one of each.
    EXPECT_EQ(tracker->Named("DEVICE_DETECTED").size(), 1u);
    EXPECT_EQ(tracker->Named("DEVICE_NOT_DETECTED").size(), 1u);
}

} // namespace
