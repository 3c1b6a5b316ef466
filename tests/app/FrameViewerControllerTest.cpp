/*
 * Drives the real frame viewer controller over short test clips and checks which frames come back,
 * in what order and on which thread. A request goes through CreateFrame to a worker, where an
 * extractor passes the gate before it decodes; the result reaches the recorder on the GUI thread
 * once the test runs the event loop. Closing the gate before the first request and waiting until
 * the worker is held makes the tests of waiting requests independent of timing. The clip's frames
 * are 40000 microseconds apart and carry their number in the picture, so a time such as 400000
 * must give frame 10.
 */
#include "Features/AIUpscaling/Adapters/FrameViewerController.h"
#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/FrameViewer/FrameExtractor.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorFactory.h"
#include "media/OstrelCore/FrameViewer/IFrameViewerControllerObserver.h"
#include "support/MediaFixture.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::Ostrel;
using Zelmar::Test::Clip;
using Zelmar::Test::MediaFixture;
using Zelmar::Test::TestPattern;
using FrameType = UseCases::IFrameViewerController::FrameType;

namespace {

// A null item is passed on as it is, which gives a proxy with nothing behind it, a different case
// from having no proxy at all.
std::shared_ptr<Entities::IItem> ProxyOf(std::shared_ptr<DataItem> item)
{
    auto proxy = std::make_shared<Entities::DataItemProxy>();
    proxy->SetItem(item);
    return proxy;
}

// Holds the worker inside a frame until the test lets it go, so that requests are sure to wait
// behind it; records the times really extracted.
class Gate {
public:
    // Nobody waits for the gate to close, so there is nothing to notify; the next frame to reach
    // Pass finds it closed.
    void Close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
    }
    // The test and the worker wait on the same condition variable for different things, hence
    // notify_all.
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // Gives false if no frame reaches the closed gate within 20 seconds. After Open the held flag
    // stays set until the worker wakes, so a test that closed the gate a second time could see the
    // earlier hold; the tests here close it once at most.
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this]() { return m_held; });
    }
    // Called by the worker. The time is recorded before the wait, so a frame still held already
    // counts as extracted. With the gate open the wait ends at once; with it closed it ends after
    // 20 seconds at the latest, so a failed test cannot hang the worker for good.
    void Pass(std::int64_t timeUs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        extracted.push_back(timeUs);
        m_held = !m_open;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(20), [this]() { return m_open; });
        m_held = false;
    }
    // Returns a copy made under the lock, because the worker may add to the list at the same
    // moment.
    std::vector<std::int64_t> Extracted()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return extracted;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    bool m_held = false;
    std::vector<std::int64_t> extracted;
};

class GatedExtractor : public Details::FrameExtractor {
public:
    explicit GatedExtractor(std::shared_ptr<Gate> gate)
        : m_gate(std::move(gate))
    {
    }
    // Only the timing is changed: after the gate the base class does the real extraction, so the
    // pictures can be checked.
    QImage ExtractFrame(std::int64_t position) override
    {
        m_gate->Pass(position);
        return Details::FrameExtractor::ExtractFrame(position);
    }

private:
    std::shared_ptr<Gate> m_gate;
};

class GatedFactory : public Adapters::FrameExtractorFactory {
public:
    explicit GatedFactory(std::shared_ptr<Gate> gate)
        : m_gate(std::move(gate))
    {
    }
    // Every extractor made here shares the one gate, so the test controls them all, however many
    // the controller asks for.
    std::unique_ptr<Details::FrameExtractor> CreateFrameExtractor() const override
    {
        return std::make_unique<GatedExtractor>(m_gate);
    }

private:
    std::shared_ptr<Gate> m_gate;
};

// The last two fields are taken inside the callback, since the thread and the controller's state
// at that moment can't be found out afterwards.
struct Delivery {
    QImage image;
    FrameType type;
    bool onGuiThread;
    bool processing;
};

class Recorder : public UseCases::IFrameViewerControllerObserver {
public:
    explicit Recorder(UseCases::IFrameViewerController& controller)
        : m_controller(controller)
    {
    }

    // The delivery is stored before the follow-up runs. The follow-up is moved out and cleared
    // first, so it runs once, even if the frame it asks for arrives later through this same
    // method, and it could set a new one.
    void OnFrameCreated(const QImage& frame, FrameType type) override
    {
        deliveries.push_back({ frame, type, QThread::currentThread() == qApp->thread(), m_controller.IsProcessing() });
        if (then) {
            auto next = std::move(then);
            then = nullptr;
            next(frame, type);
        }
    }

    // Bounded: a frame of these clips takes milliseconds.
    bool WaitFor(size_t count)
    {
        // Frames are handed over through the GUI thread's event loop, so sleeping here would never
        // let one in. Deliveries are read without a lock, which holds only as long as they arrive
        // on this thread. More than the wanted number may be there on return, so tests that need
        // an exact number check the size as well.
        QElapsedTimer timer;
        timer.start();
        while (deliveries.size() < count && timer.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return deliveries.size() >= count;
    }

    std::vector<Delivery> deliveries;
    std::function<void(const QImage&, FrameType)> then;

private:
    // Used only while a frame arrives; one that came after the controller's destruction would
    // reach through a dangling reference.
    UseCases::IFrameViewerController& m_controller;
};

class FrameViewerControllerTest : public testing::Test {
protected:
    FrameViewerControllerTest()
        : gate(std::make_shared<Gate>())
        , controller(std::make_shared<Adapters::FrameViewerController>(std::make_shared<GatedFactory>(gate)))
        , recorder(*controller)
    {
        controller->RegisterEventHandler(&recorder);
    }

    // A test that stopped early may have left the gate closed, and the worker would then sit out
    // its 20 seconds while the controller is destroyed. The recorder is declared after the
    // controller and so destroyed before it, which is why it has to be unregistered here. The
    // pointer is null in the test that destroys the controller itself.
    ~FrameViewerControllerTest() override
    {
        gate->Open();
        if (controller) {
            controller->UnregisterEventHandler(&recorder);
        }
    }

    std::shared_ptr<Entities::IItem> Item(Clip clip)
    {
        return ProxyOf(std::make_shared<DataItem>(ioPath(fixture.Path(clip)), nullptr));
    }

    MediaFixture fixture;
    std::shared_ptr<Gate> gate;
    std::shared_ptr<Adapters::FrameViewerController> controller;
    Recorder recorder;
};

} // namespace

TEST_F(FrameViewerControllerTest, SourceAndUpscaledFramesArriveOneEachOnTheGuiThread)
{
    controller->SetFrameExtractorSettings(
        std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::FFMPEG, Entity::ScaleFactor4x));
    controller->Init(Item(Clip::Mp4H264Aac));
    EXPECT_EQ(controller->GetOriginalSize(), std::make_pair(320u, 240u));
    // Four times 320 by 240, known from the settings and the file before any frame was made.
    EXPECT_EQ(controller->GetIncreasedSize(), std::make_pair(1280u, 960u));
    EXPECT_FALSE(controller->IsProcessing());

    controller->CreateFrame(400000, FrameType::SourceFrame);
    // Never inside the call: the caller shows its progress after asking.
    EXPECT_TRUE(controller->IsProcessing());
    EXPECT_TRUE(recorder.deliveries.empty());
    ASSERT_TRUE(recorder.WaitFor(1));
    controller->CreateFrame(400000, FrameType::ProcessedFrame);
    ASSERT_TRUE(recorder.WaitFor(2));
    EXPECT_FALSE(controller->IsProcessing());

    ASSERT_EQ(recorder.deliveries.size(), 2u);
    const Delivery& source = recorder.deliveries[0];
    EXPECT_EQ(source.type, FrameType::SourceFrame);
    EXPECT_EQ(source.image.size(), QSize(320, 240));
    EXPECT_EQ(TestPattern::FrameNumberOf(source.image), 10);
    const Delivery& upscaled = recorder.deliveries[1];
    EXPECT_EQ(upscaled.type, FrameType::ProcessedFrame);
    EXPECT_EQ(upscaled.image.size(), QSize(1280, 960));
    EXPECT_EQ(TestPattern::FrameNumberOf(upscaled.image), 10);
    // Each request was the only one pending, so the controller must already count it as answered
    // when it calls the observer.
    for (const Delivery& delivery : recorder.deliveries) {
        EXPECT_TRUE(delivery.onGuiThread);
        EXPECT_FALSE(delivery.processing);
    }
}

// The upscaling tool asks for the enlarged frame from inside the arrival of the source frame.
TEST_F(FrameViewerControllerTest, AFrameCanBeAskedForFromInsideAnArrival)
{
    controller->SetFrameExtractorSettings(
        std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::FFMPEG, Entity::ScaleFactor2x));
    controller->Init(Item(Clip::Mp4H264Aac));
    controller->SetFrameDonePolicy(UseCases::IFrameViewerController::LatestFrame);
    // At 2x the second frame must be 640 by 480, and 720000 divided by 40000 is frame 18. The
    // latest policy is set to show that a request made during an arrival isn't lost to it.
    recorder.then = [this](const QImage&, FrameType) { controller->CreateFrame(720000, FrameType::ProcessedFrame); };
    controller->CreateFrame(720000, FrameType::SourceFrame);
    ASSERT_TRUE(recorder.WaitFor(2));
    EXPECT_FALSE(controller->IsProcessing());
    EXPECT_EQ(recorder.deliveries[1].type, FrameType::ProcessedFrame);
    EXPECT_EQ(recorder.deliveries[1].image.size(), QSize(640, 480));
    EXPECT_EQ(TestPattern::FrameNumberOf(recorder.deliveries[1].image), 18);
}

TEST_F(FrameViewerControllerTest, EveryRequestIsAnsweredInOrderByDefault)
{
    controller->Init(Item(Clip::Mp4H264Aac));
    // Goes back from 20 to 7 and asks for 7 twice: neither a step backwards nor a repeated time
    // may be skipped or merged. No extractor settings are set, as source frames do without them.
    const std::vector<int> frames = { 3, 20, 7, 7 };
    for (int frame : frames) {
        controller->CreateFrame(frame * 40000, FrameType::SourceFrame);
    }
    ASSERT_TRUE(recorder.WaitFor(frames.size()));
    EXPECT_FALSE(controller->IsProcessing());
    ASSERT_EQ(recorder.deliveries.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(TestPattern::FrameNumberOf(recorder.deliveries[i].image), frames[i]) << i;
    }
}

TEST_F(FrameViewerControllerTest, WithTheLatestPolicyANewerRequestReplacesTheWaitingOne)
{
    controller->Init(Item(Clip::Mp4H264Aac));
    controller->SetFrameDonePolicy(UseCases::IFrameViewerController::LatestFrame);
    gate->Close();
    controller->CreateFrame(0, FrameType::SourceFrame);
    // The first request has to be in the worker's hands before the others come; still waiting, it
    // could be replaced itself.
    ASSERT_TRUE(gate->WaitUntilHeld());
    for (int frame = 1; frame < 12; ++frame) {
        controller->CreateFrame(frame * 40000, FrameType::SourceFrame);
    }
    EXPECT_TRUE(controller->IsProcessing());
    gate->Open();
    ASSERT_TRUE(recorder.WaitFor(2));
    EXPECT_FALSE(controller->IsProcessing());
    // One more round of events, so that a surplus frame would show up in the count below.
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.deliveries.size(), 2u);
    EXPECT_EQ(TestPattern::FrameNumberOf(recorder.deliveries[0].image), 0);
    EXPECT_EQ(TestPattern::FrameNumberOf(recorder.deliveries[1].image), 11);
    // Frames 1 to 10 were not merely kept back but never extracted: after 0 the worker went
    // straight to 11 times 40000.
    EXPECT_EQ(gate->Extracted(), (std::vector<std::int64_t> { 0, 440000 }));
}

TEST_F(FrameViewerControllerTest, NothingArrivesAfterDeinit)
{
    controller->Init(Item(Clip::Mp4H264Aac));
    gate->Close();
    for (int frame = 0; frame < 5; ++frame) {
        controller->CreateFrame(frame * 40000, FrameType::SourceFrame);
    }
    ASSERT_TRUE(gate->WaitUntilHeld());
    // The worker is still held with one frame and four more are waiting, yet the controller must
    // report no size and no work without the gate being opened.
    controller->Deinit();
    EXPECT_FALSE(controller->IsProcessing());
    EXPECT_EQ(controller->GetOriginalSize(), std::make_pair(0u, 0u));
    // Not taken without a file: nothing would ever answer it.
    controller->CreateFrame(0, FrameType::ProcessedFrame);
    EXPECT_FALSE(controller->IsProcessing());
    gate->Open();

    // Frames are handed over in order, so once the new item's frame is here no older one can come.
    controller->Init(Item(Clip::Png));
    controller->CreateFrame(0, FrameType::SourceFrame);
    ASSERT_TRUE(recorder.WaitFor(1));
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.deliveries.size(), 1u);
    EXPECT_EQ(recorder.deliveries[0].image.size(), QSize(320, 240));
    // The frame in the making when Deinit came, then the new item's; the waiting ones were dropped.
    EXPECT_EQ(gate->Extracted(), (std::vector<std::int64_t> { 0, 0 }));
}

TEST_F(FrameViewerControllerTest, NothingArrivesAfterDestruction)
{
    controller->SetFrameExtractorSettings(
        std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::FFMPEG, Entity::ScaleFactor8x));
    controller->Init(Item(Clip::Mp4H264Aac));
    gate->Close();
    for (int frame = 0; frame < 3; ++frame) {
        controller->CreateFrame(frame * 40000, FrameType::ProcessedFrame);
    }
    ASSERT_TRUE(gate->WaitUntilHeld());
    // The frame in the making is finished during the destruction, and handed to nobody.
    gate->Open();
    controller.reset();
    // A delivery already queued for the GUI thread would be carried out in these rounds, so an
    // empty list afterwards means that none was left behind.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(recorder.deliveries.empty());
}

TEST_F(FrameViewerControllerTest, AnUnreadableItemHasNoSizeAndTakesNoRequests)
{
    controller->SetFrameExtractorSettings(
        std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::FFMPEG, Entity::ScaleFactor2x));
    // A file that can't be decoded, a proxy without an item and no proxy at all, one after another
    // on the same controller with no Deinit between. The 2x factor is set, so the zero increased
    // size comes from the missing source size and not from missing settings.
    for (const auto& item : { Item(Clip::RandomBytes), ProxyOf(nullptr), std::shared_ptr<Entities::IItem>() }) {
        controller->Init(item);
        EXPECT_EQ(controller->GetOriginalSize(), std::make_pair(0u, 0u));
        EXPECT_EQ(controller->GetIncreasedSize(), std::make_pair(0u, 0u));
        controller->CreateFrame(0, FrameType::SourceFrame);
        EXPECT_FALSE(controller->IsProcessing());
    }
}

// The caller changes its settings object in place when the factor changes; a frame asked for
// before keeps the factor of its moment.
TEST_F(FrameViewerControllerTest, ARequestKeepsTheSettingsOfItsMoment)
{
    auto settings = std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::FFMPEG, Entity::ScaleFactor2x);
    controller->SetFrameExtractorSettings(settings);
    controller->Init(Item(Clip::Mp4H264Aac));
    controller->CreateFrame(0, FrameType::ProcessedFrame);
    // The same object the controller holds, changed without telling it. The size is worked out
    // from the current factor and becomes 1280 by 960 at once, while the frame already asked for
    // must still come at 2x, 640 by 480, whether or not the worker has started on it.
    settings->scaleFactor = Entity::ScaleFactor4x;
    EXPECT_EQ(controller->GetIncreasedSize(), std::make_pair(1280u, 960u));
    ASSERT_TRUE(recorder.WaitFor(1));
    EXPECT_EQ(recorder.deliveries[0].image.size(), QSize(640, 480));
}
