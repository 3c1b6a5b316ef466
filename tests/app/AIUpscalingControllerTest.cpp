/*
 * Runs a real AIUpscalingController on generated clips and checks the events it reports, the file
 * at the destination and the resizers it puts on the item's video streams. A test builds an item,
 * passes it to Use together with the settings, calls Start, and then lets Recorder::WaitForEnd
 * pump the Qt event loop until an end event comes. The controller, the recorder and the output
 * folder belong to one test, while the source clips are shared by the suite through a static
 * MediaFixture. The parameterised tests at the end convert nothing: they compare the resizers with
 * the settings these were made from.
 */
#include "AIUpscalingTestSupport.h"

#include "Features/AIUpscaling/Adapters/AIUpscalingController.h"
#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorSettingsAI.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsResizer.h"
#include "support/LogCapture.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::Ostrel;
using AIUpscaling::Adapters::AIUpscalingController;
using Zelmar::Test::Clip;
using Zelmar::Test::MediaFixture;
using Zelmar::Test::MediaProbe;
using Zelmar::Test::ProbedFile;
using Zelmar::Test::VideoSpec;

namespace {

// Reads a model out of the Qt resources. A resource that is not there gives an empty vector, which
// the caller has to check before it starts a run.
std::vector<std::uint8_t> ModelBytes(int multiplier)
{
    QFile file(QString(":/AI/Upscaling/ecbsr_x%1.onnx").arg(multiplier));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    // QByteArray holds char, which may be signed. The range constructor converts byte by byte, so
    // a stored 0xFF becomes 255.
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Settings of the base type carry a factor and an implementation name but no model.
std::shared_ptr<Entity::FrameExtractorSettings> Plain(Entity::ScaleFactor factor)
{
    return std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::FFMPEG, factor);
}

// Records the run's events as text ("started", "progress 40", "succeeded" ...) with what the
// controller answered to IsRunning at the end of the run.
class Recorder : public AIUpscaling::UseCases::IAIUpscalingControllerObserver {
public:
    // The controller is kept by reference because End asks it IsRunning in the middle of the
    // callback. In the test that destroys the controller first, no end event arrives, so the
    // reference is not used again.
    explicit Recorder(AIUpscalingController& controller)
        : m_controller(controller)
    {
    }

    // All three outcomes go through End, so `ends` counts ends of whatever kind, and WaitForEnd
    // returns on a failure as well as on a success.
    void OnUpscalingSucceeded() override { End("succeeded"); }
    void OnUpscalingStopped() override { End("stopped"); }
    void OnUpscalingFailed() override { End("failed"); }
    void OnUpscalingProgress(const Zelmar::Progress& progress) override
    {
        // The percent is written as a plain integer: 100 gives "progress 100", the exact text the
        // tests look for.
        Record("progress " + std::to_string(progress.percent));
        // Once false it stays false, so a single report with another value is still seen at the
        // end of the run.
        reservedAlwaysZero = reservedAlwaysZero && progress.reserved == 0;
    }
    void OnUpscalingStarted() override
    {
        Record("started");
        // "started" is recorded before this hook runs, so it stays ahead of whatever the hook
        // causes. The hook is moved out and cleared before the call: it fires once, and a
        // moved-from std::function has no specified content.
        if (then) {
            auto next = std::move(then);
            then = nullptr;
            next();
        }
    }

    // Bounded: these clips convert in a few seconds at most.
    bool WaitForEnd()
    {
        // An end that is already counted makes this return at once, so a second wait in the same
        // test must set `ends` back to 0 first. After 60 seconds without an end the result is
        // false.
        QElapsedTimer timer;
        timer.start();
        while (ends == 0 && timer.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return ends > 0;
    }

    // Compares the whole text: "progress" alone does not match "progress 40".
    bool Has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    std::vector<std::string> events;
    int ends = 0;
    // Set when IsRunning was still true inside an end callback, and kept from then on.
    bool runningAtEnd = false;
    bool offGuiThread = false;
    bool reservedAlwaysZero = true;
    // Runs once, from inside the next "started" callback.
    std::function<void()> then;

private:
    void Record(const std::string& event)
    {
        // qApp lives on the GUI thread. One event on another thread is enough to set the flag for
        // good.
        offGuiThread = offGuiThread || QThread::currentThread() != qApp->thread();
        events.push_back(event);
    }
    void End(const std::string& event)
    {
        Record(event);
        ++ends;
        // Asked inside the callback and not after it: the controller must have left its running
        // state before it reports the end, so that an observer can react by starting again.
        runningAtEnd = runningAtEnd || m_controller.IsRunning();
    }

    AIUpscalingController& m_controller;
};

class AIUpscalingControllerTest : public testing::Test {
protected:
    // The clips are made once for all tests of the suite, so a test that damages a file has to
    // work on a copy.
    static void SetUpTestSuite() { fixture = std::make_unique<MediaFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    // The recorder takes a reference to the controller, which works because `controller` is
    // declared, and so constructed, before `recorder`.
    AIUpscalingControllerTest()
        : controller(std::make_unique<AIUpscalingController>())
        , recorder(*controller)
    {
        controller->RegisterEventHandler(&recorder);
    }

    ~AIUpscalingControllerTest() override
    {
        // Null after the test that destroys the controller during a run.
        if (controller) {
            controller->UnregisterEventHandler(&recorder);
        }
    }

    // The source is a full path, the destination just a name inside this test's temporary folder.
    std::shared_ptr<Entities::DataItemProxy> Item(const std::string& source, const char* destination)
    {
        auto proxy = std::make_shared<Entities::DataItemProxy>();
        proxy->SetItem(TestSupport::AnalysedItem(source, Out(destination)));
        return proxy;
    }

    // AddResizer comes last because it works from the item and the settings set before it: with
    // either one missing no resizer is added, as two tests below show.
    void Use(
        const std::shared_ptr<Entity::FrameExtractorSettings>& settings, const std::shared_ptr<Entities::IItem>& item)
    {
        controller->SetItem(item);
        controller->SetFrameExtractorSettings(settings);
        controller->AddResizer();
    }

    std::string Out(const char* name) const { return folder.filePath(name).toStdString(); }

    // Gives the size of the first video stream, or 0x0 if there is none, so that an output without
    // a picture fails the comparison.
    static std::pair<int, int> VideoSizeOf(const std::string& path)
    {
        const ProbedFile file = MediaProbe::Probe(path);
        for (const auto& stream : file.streams) {
            if (stream.type == "video") {
                return { stream.width, stream.height };
            }
        }
        return { 0, 0 };
    }

    // Collects the resizers of every video stream into one list. Two on the same stream would both
    // be listed, so a size of 2 for the two-stream item also shows that no resizer was added
    // twice.
    static std::vector<std::shared_ptr<Proc::SettingsResizer>> ResizersOf(Entities::IItem& item)
    {
        std::vector<std::shared_ptr<Proc::SettingsResizer>> resizers;
        for (const auto& stream : item.GetModelItemWithStreams()->GetStreams(Proc::SettingsEditStream::KIND_VIDEO)) {
            for (const auto& entry : stream->GetAllSettings()) {
                // A stream's list holds other kinds of settings too. The cast gives null for those
                // and they are passed over.
                if (auto resizer = std::dynamic_pointer_cast<Proc::SettingsResizer>(entry.settings)) {
                    resizers.push_back(resizer);
                }
            }
        }
        return resizers;
    }

    static std::unique_ptr<MediaFixture> fixture;
    // Members are destroyed in reverse order: the recorder, then the controller, and the folder
    // last, so the directory is not removed while a controller still exists.
    QTemporaryDir folder;
    std::unique_ptr<AIUpscalingController> controller;
    Recorder recorder;
};

std::unique_ptr<MediaFixture> AIUpscalingControllerTest::fixture;

TEST_F(AIUpscalingControllerTest, APlainRunDoublesThePictureAndReportsItsCourseOnTheGuiThread)
{
    // Twice registered, heard once.
    controller->RegisterEventHandler(&recorder);
    const auto item = Item(fixture->Path(Clip::Mp4H264Aac), "up.mp4");
    Use(Plain(Entity::ScaleFactor2x), item);
    controller->Start();
    EXPECT_TRUE(controller->IsRunning());
    ASSERT_TRUE(recorder.WaitForEnd());

    // The shortest good run is "started", "progress 100", "succeeded". With fewer than three
    // events the index size() - 2 below could fall outside the list.
    ASSERT_GE(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events.front(), "started");
    EXPECT_EQ(recorder.events[recorder.events.size() - 2], "progress 100");
    EXPECT_EQ(recorder.events.back(), "succeeded");
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "started"), 1);
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_FALSE(recorder.runningAtEnd);
    EXPECT_FALSE(controller->IsRunning());
    EXPECT_FALSE(recorder.offGuiThread);
    EXPECT_TRUE(recorder.reservedAlwaysZero);

    const std::string output = item->GetDestinationPath().ToUtf8();
    // The clip is 320x240, so 2x gives 640x480.
    EXPECT_EQ(VideoSizeOf(output), std::make_pair(640, 480));
    EXPECT_NEAR(MediaProbe::Probe(output).seconds, 1.0, 0.1);
}

// Takes the resource model through a whole conversion. The clip is small and short: 160x120 for
// 0.4 seconds, which gives 10 frames and an output of 320x240.
TEST_F(AIUpscalingControllerTest, ANeuralRunWithTheShippedModelDoublesThePicture)
{
    const std::vector<std::uint8_t> model = ModelBytes(2);
    ASSERT_FALSE(model.empty()) << "the 2x model is not among the resources";
    VideoSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 0.4;
    spec.fileName = "small.mp4";
    const auto item = Item(fixture->Make(spec), "neural.mp4");
    Use(std::make_shared<Entity::FrameExtractorSettingsAI>(
            Proc::ImplNames::ONNXRT, Entity::FrameExtractorSettingsAI::Model { Entity::ScaleFactor2x, model }),
        item);
    controller->Start();
    ASSERT_TRUE(recorder.WaitForEnd());
    EXPECT_EQ(recorder.events.back(), "succeeded") << item->GetDataItem()->GetProcessingError().GetErrorDescription();

    const std::string output = item->GetDestinationPath().ToUtf8();
    EXPECT_EQ(VideoSizeOf(output), std::make_pair(320, 240));
    const auto frames = MediaProbe::DecodeVideo(output);
    ASSERT_EQ(frames.frames.size(), 10u);
    // Frames are numbered from 0, so the last of 10 carries 9. The number is read from the picture
    // itself, which shows that the enlarged frame is still recognisable and in its place.
    EXPECT_EQ(Zelmar::Test::TestPattern::FrameNumberOf(frames.frames.back()), 9);
}

TEST_F(AIUpscalingControllerTest, StopEndsTheRunAsStoppedWithoutTheLastProgress)
{
    VideoSpec spec;
    spec.seconds = 4.0;
    spec.fileName = "long.mp4";
    const auto item = Item(fixture->Make(spec), "stopped.mp4");
    Use(Plain(Entity::ScaleFactor8x), item);
    // Set before Start, because "started" is reported from within Start. Stop is therefore called
    // while the controller is still in its own notification.
    recorder.then = [this]() { controller->Stop(); };
    controller->Start();
    ASSERT_TRUE(recorder.WaitForEnd());

    EXPECT_EQ(recorder.events.front(), "started");
    EXPECT_EQ(recorder.events.back(), "stopped");
    EXPECT_FALSE(recorder.Has("progress 100"));
    EXPECT_FALSE(recorder.runningAtEnd);
    // A stopped run leaves no partial file at the destination.
    EXPECT_FALSE(QFile::exists(folder.filePath("stopped.mp4")));
}

// The conversion core never leaves a partial output, so a file at the destination when a run
// fails is one that was there before: the user's.
TEST_F(AIUpscalingControllerTest, AFailedRunKeepsAFileThatWasThereBefore)
{
    const QString destination = folder.filePath("taken.mp4");
    {
        // The inner scope closes the file, so its content is on disk before the run meets it.
        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }
    // Random bytes are no readable media, which makes the run fail after it was given a
    // destination that is taken.
    const auto item = Item(fixture->Path(Clip::RandomBytes), "taken.mp4");
    Use(Plain(Entity::ScaleFactor2x), item);
    controller->Start();
    ASSERT_TRUE(recorder.WaitForEnd());

    EXPECT_EQ(recorder.events.back(), "failed");
    EXPECT_NE(item->GetDataItem()->GetProcessingError().GetErrorCode(), 0);
    EXPECT_FALSE(recorder.runningAtEnd);
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the earlier file was deleted";
    EXPECT_EQ(file.readAll(), QByteArray("the user's own file"));
}

// A file that lost its index (mp4 keeps it at the end) after it was added: nothing of it can be
// read any more.
TEST_F(AIUpscalingControllerTest, ADamagedSourceFailsAndLeavesNothingAtTheDestination)
{
    const QString source = folder.filePath("broken.mp4");
    // A copy is cut, since the original clip serves the other tests. The item is analysed while
    // the copy is whole, and the file is halved afterwards, so the fault shows during the run.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture->Path(Clip::Mp4H264Aac)), source));
    const auto item = Item(source.toStdString(), "truncated.mp4");
    QFile file(source);
    ASSERT_TRUE(file.resize(file.size() / 2));
    Use(Plain(Entity::ScaleFactor2x), item);
    controller->Start();
    ASSERT_TRUE(recorder.WaitForEnd());
    EXPECT_EQ(recorder.events.front(), "started");
    EXPECT_EQ(recorder.events.back(), "failed");
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_FALSE(recorder.runningAtEnd);
    EXPECT_FALSE(QFile::exists(folder.filePath("truncated.mp4")));
}

// Both answers come from within Start, before the event loop turns: "started" for the first call
// and "failed" for the second. The recorder's runningAtEnd is not checked here, because the first
// run is rightly still going when "failed" arrives.
TEST_F(AIUpscalingControllerTest, AStartDuringARunFailsAtOnceAndTheRunGoesOn)
{
    TestSupport::LogCapture log;
    const auto item = Item(fixture->Path(Clip::Mp4H264Aac), "first.mp4");
    Use(Plain(Entity::ScaleFactor2x), item);
    controller->Start();
    controller->Start();
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "started", "failed" }));
    EXPECT_EQ(log.Count(google::GLOG_ERROR, "Single item transcoder wasn't ready."), 1);
    EXPECT_TRUE(controller->IsRunning());

    // The refused start has already counted as an end. Without this the wait would return at once
    // and miss the real one.
    recorder.ends = 0;
    ASSERT_TRUE(recorder.WaitForEnd());
    EXPECT_EQ(recorder.events.back(), "succeeded");
    EXPECT_FALSE(controller->IsRunning());
}

TEST_F(AIUpscalingControllerTest, DestroyingTheControllerEndsItsRunSilently)
{
    VideoSpec spec;
    spec.seconds = 4.0;
    spec.fileName = "abandoned.mp4";
    const auto item = Item(fixture->Make(spec), "abandoned out.mp4");
    Use(Plain(Entity::ScaleFactor8x), item);
    controller->Start();
    controller.reset();
    // Gives events that were queued before the destruction a chance to arrive: up to 20 rounds of
    // 5 ms each. None may reach the recorder, which is still alive.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(recorder.events, std::vector<std::string> { "started" });
    EXPECT_FALSE(QFile::exists(folder.filePath("abandoned out.mp4")));
}

TEST_F(AIUpscalingControllerTest, WithoutAnItemNothingHappens)
{
    // Two kinds of missing item are tried: none set at all here, and below a proxy that wraps
    // nothing. Neither may report even a failure.
    controller->Start();
    controller->SetItem(std::make_shared<Entities::DataItemProxy>());
    controller->SetFrameExtractorSettings(Plain(Entity::ScaleFactor2x));
    controller->AddResizer();
    EXPECT_FALSE(controller->HasResizer());
    controller->Start();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(controller->IsRunning());
}

TEST_F(AIUpscalingControllerTest, EveryVideoStreamGetsOneResizerAndLosesIt)
{
    auto item = std::make_shared<Entities::DataItemProxy>();
    item->SetItem(TestSupport::TwoVideoStreamItem());
    Use(Plain(Entity::ScaleFactor2x), item);
    EXPECT_TRUE(controller->HasResizer());
    ASSERT_EQ(ResizersOf(*item).size(), 2u);

    controller->RemoveResizer();
    EXPECT_FALSE(controller->HasResizer());
    EXPECT_TRUE(ResizersOf(*item).empty());

    // A new factor replaces the resizer, the way the tool changes factors.
    controller->SetFrameExtractorSettings(Plain(Entity::ScaleFactor4x));
    controller->AddResizer();
    // The second call must not add another resizer, so the count stays at one for each of the two
    // streams.
    controller->AddResizer();
    const auto resizers = ResizersOf(*item);
    ASSERT_EQ(resizers.size(), 2u);
    EXPECT_EQ(resizers[0]->GetCustomScale(), 4.0);

    // Reset takes the resizers off as well, without a call to RemoveResizer.
    controller->Reset();
    EXPECT_FALSE(controller->HasResizer());
}

TEST_F(AIUpscalingControllerTest, AnAudioOnlyItemGetsNoResizer)
{
    const auto item = Item(fixture->Path(Clip::Mp3), "audio.mp4");
    Use(Plain(Entity::ScaleFactor2x), item);
    EXPECT_FALSE(controller->HasResizer());
    EXPECT_TRUE(ResizersOf(*item).empty());
}

TEST_F(AIUpscalingControllerTest, NoSettingsNoResizer)
{
    auto item = std::make_shared<Entities::DataItemProxy>();
    item->SetItem(TestSupport::TwoVideoStreamItem());
    controller->SetItem(item);
    controller->AddResizer();
    EXPECT_FALSE(controller->HasResizer());
}

struct ResizerCase {
    const char* name;
    // A function and not a finished object, so the settings are made when the test runs and each
    // test gets its own.
    std::function<std::shared_ptr<Entity::FrameExtractorSettings>()> settings;
    std::string implName;
    // mode and customScale are the values expected on each resizer. `model` tells whether it must
    // hold model bytes, and modelMissingLogged whether the missing model must be reported in the
    // log.
    int mode;
    double customScale;
    bool model;
    bool modelMissingLogged;
};

// GoogleTest finds this by argument lookup and prints the case name in messages. Without it the
// struct would be shown as raw bytes.
void PrintTo(const ResizerCase& test, std::ostream* out)
{
    *out << test.name;
}

class AIUpscalingResizerTest : public AIUpscalingControllerTest, public testing::WithParamInterface<ResizerCase> { };

TEST_P(AIUpscalingResizerTest, TheResizerFollowsTheSettings)
{
    const ResizerCase& test = GetParam();
    // Created before Use, since the message is logged while the resizers are being added.
    TestSupport::LogCapture log;
    auto item = std::make_shared<Entities::DataItemProxy>();
    item->SetItem(TestSupport::TwoVideoStreamItem());
    Use(test.settings(), item);

    const auto resizers = ResizersOf(*item);
    ASSERT_EQ(resizers.size(), 2u);
    for (const auto& resizer : resizers) {
        EXPECT_EQ(resizer->GetImplName(), test.implName);
        EXPECT_EQ(resizer->mode, test.mode);
        EXPECT_EQ(resizer->GetCustomScale(), test.customScale);
        EXPECT_EQ(!resizer->GetNNMBinary().empty(), test.model);
    }
    // Compared with 0 and not with a fixed count, so it does not matter whether the message comes
    // once or once for each stream.
    EXPECT_EQ(log.Count(google::GLOG_ERROR, "Undefine ScaleFactor for Settings resize impl ONNXRT") > 0,
        test.modelMissingLogged);
}

// The plain rows pass the factor on as the custom scale, so 4x gives 4.0. The ONNXRT rows expect a
// scale of 1.0 whatever their factor is.
INSTANTIATE_TEST_SUITE_P(Settings, AIUpscalingResizerTest,
    testing::Values(ResizerCase { "Plain2x", [] { return Plain(Entity::ScaleFactor2x); }, Proc::ImplNames::FFMPEG, 1,
                        2.0, false, false },
        ResizerCase {
            "Plain4x", [] { return Plain(Entity::ScaleFactor4x); }, Proc::ImplNames::FFMPEG, 1, 4.0, false, false },
        ResizerCase {
            "Plain8x", [] { return Plain(Entity::ScaleFactor8x); }, Proc::ImplNames::FFMPEG, 1, 8.0, false, false },
        ResizerCase { "NeuralWithModel",
            [] {
                // Three arbitrary bytes will do: the test checks that the resizer holds some
                // bytes, and no run is started that would load them.
                return std::make_shared<Entity::FrameExtractorSettingsAI>(Proc::ImplNames::ONNXRT,
                    Entity::FrameExtractorSettingsAI::Model { Entity::ScaleFactor2x, { 1, 2, 3 } });
            },
            Proc::ImplNames::ONNXRT, 0, 1.0, true, false },
        ResizerCase { "NeuralWithoutModel",
            [] {
                // The AI settings type with no bytes is the one row that expects the error in the
                // log.
                return std::make_shared<Entity::FrameExtractorSettingsAI>(
                    Proc::ImplNames::ONNXRT, Entity::FrameExtractorSettingsAI::Model { Entity::ScaleFactor4x, {} });
            },
            Proc::ImplNames::ONNXRT, 0, 1.0, false, true },
        ResizerCase { "NeuralNameOnly",
            [] {
                // The base settings type has no place for a model, so the implementation name
                // alone gives a resizer without bytes and without a logged error.
                return std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::ONNXRT, Entity::ScaleFactor2x);
            },
            Proc::ImplNames::ONNXRT, 0, 1.0, false, false }),
    [](const testing::TestParamInfo<ResizerCase>& info) { return std::string(info.param.name); });

} // namespace
