/*
 * Checks the two adapters that carry events from worker threads to the GUI thread. A call on an
 * adapter only queues a copy of its arguments; the target hears of it when the GUI thread runs its
 * event loop, which WaitForEvents does here. RecordingTarget turns each delivery into a line of
 * text and notes the thread, so order, content and thread can be compared afterwards. Events still
 * queued when an adapter is destroyed are dropped.
 */
#include "Utils/TranscoderFeaturesAdapter.h"
#include "Utils/TranscoderModelEventGUIAdapter.h"

#include "media/OstrelCore/TranscoderModel.h"
#include "support/ModelEventTexts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Zelmar {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Records each call with the thread it ran on.
class RecordingTarget : public Test::ModelEventTexts, public ITranscoderFeaturesHandler {
public:
    void OnAllTranscodingCompleted(bool success, const PathList& outputs) override
    {
        std::string text = success ? "completed ok" : "completed failed";
        for (const ioPath& path : outputs) {
            text += " " + path.ToUtf8();
        }
        Record(text);
    }
    // The map iterates in key order, so the text is sorted by preset name and does not depend on
    // how the caller filled it.
    void OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures> features) override
    {
        std::string text = "presets";
        for (const auto& entry : features) {
            text += " " + entry.first + "=" + std::to_string(entry.second);
        }
        Record(text);
    }
    void OnItemCapabilitiesChanged(unsigned int uid, TranscodingFeatures features, bool available) override
    {
        Record("item " + std::to_string(uid) + " " + std::to_string(features) + (available ? " yes" : " no"));
    }

    // The two lists grow together, so threads[i] is the thread that delivered events[i]. There is
    // no lock: the tests rely on deliveries happening on the GUI thread, which also reads the
    // lists.
    void Record(const std::string& event) override
    {
        events.push_back(event);
        threads.push_back(QThread::currentThread());
    }

    std::vector<std::string> events;
    std::vector<QThread*> threads;
};

// Runs the GUI thread's events until the target holds count events, for at most five seconds.
bool WaitForEvents(const RecordingTarget& target, size_t count)
{
    QElapsedTimer timer;
    timer.start();
    // Each round handles pending events for up to 10 ms, then looks at the count again. A target
    // that already holds enough events returns at once without running the loop.
    while (target.events.size() < count && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // More events than asked for also count as success, so callers compare the whole list when the
    // exact number matters.
    return target.events.size() >= count;
}

TEST(TranscoderModelEventGUIAdapterTest, EventsFromAWorkerReachTheTargetOnTheGuiThreadInOrder)
{
    RecordingTarget target;
    TranscoderModelEventGUIAdapter adapter(&target);
    ITranscoderModelEvent& core = adapter;

    std::thread worker([&core] {
        core.OnItemAdded(1);
        {
            // The core frees its vector and path list as soon as the call returns.
            auto uids = std::make_unique<std::vector<unsigned int>>(std::vector<unsigned int> { 2, 3 });
            core.OnItemsAdded(*uids);
        }
        // An empty list is still an event and must arrive as a bare "list", not be swallowed.
        core.OnItemsAdded({});
        for (int i = 0; i < 10; ++i) {
            core.OnItemChanged(2);
        }
        core.OnStatusChanged(9);
        core.OnItemRemoved(3);
        {
            auto outputs = std::make_unique<PathList>(PathList { ioPath("/out/a.mp4"), ioPath("/out/b.mp4") });
            core.OnAllTranscodingCompleted(true, *outputs);
        }
        core.OnAllTranscodingAborted(PathList { ioPath("/out/c.mp4") });
    });
    // Joining blocks the GUI thread, so nothing can be delivered before the worker has finished
    // and its vector and path list are freed. The texts can only be right if the adapter kept
    // copies.
    worker.join();

    // One added, two lists, ten changes, then status, removed, completed and aborted: 1 + 2 + 10 +
    // 4 = 17.
    ASSERT_TRUE(WaitForEvents(target, 17));
    std::vector<std::string> expected { "added 1", "list 2 3", "list" };
    // Ten equal changes in a row must arrive as ten events; they are not merged into one.
    expected.insert(expected.end(), 10, "changed 2");
    expected.insert(expected.end(), { "status 9", "removed 3", "completed ok /out/a.mp4 /out/b.mp4", "aborted 1" });
    EXPECT_THAT(target.events, ElementsAreArray(expected));
    for (QThread* thread : target.threads) {
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    }
}

TEST(TranscoderModelEventGUIAdapterTest, EventsMadeOnTheGuiThreadAreDeferredToo)
{
    RecordingTarget target;
    TranscoderModelEventGUIAdapter adapter(&target);

    adapter.OnItemAdded(7);
    // Even on the target's own thread the call returns before delivery, so a caller is never
    // re-entered by its own event.
    EXPECT_TRUE(target.events.empty());

    ASSERT_TRUE(WaitForEvents(target, 1));
    EXPECT_THAT(target.events, ElementsAre("added 7"));
}

TEST(TranscoderModelEventGUIAdapterTest, EventsWaitingWhenTheAdapterGoesNeverRun)
{
    RecordingTarget target;
    {
        TranscoderModelEventGUIAdapter adapter(&target);
        std::thread worker([&adapter] {
            for (unsigned int uid = 1; uid <= 5; ++uid) {
                adapter.OnItemChanged(uid);
            }
        });
        // All five events are queued by now and the loop has not run since, so the adapter goes
        // with every one of them undelivered.
        worker.join();
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(target.events.empty());
}

TEST(TranscoderModelEventGUIAdapterTest, NothingArrivesAfterTheOwnerUnregisteredAndDestroyedItsAdapter)
{
    TranscoderModel model;
    RecordingTarget target;
    auto adapter = std::make_unique<TranscoderModelEventGUIAdapter>(&target);
    model.RegisterEventHandler(adapter.get());

    std::uint32_t first = 0;
    std::thread worker([&] { first = model.AddItem(ioPath("/m/a.mp4"), nullptr); });
    worker.join();
    ASSERT_TRUE(WaitForEvents(target, 1));
    EXPECT_EQ(target.events.front(), "added " + std::to_string(first));
    WaitForEvents(target, 2); // the status word follows
    // The baseline for the final check: whatever has arrived up to here is legitimate, anything
    // more would come from a destroyed adapter.
    const size_t delivered = target.events.size();

    model.AddItem(ioPath("/m/b.mp4"), nullptr); // still queued in the adapter when it goes
    // The model was given a bare pointer, so the adapter has to be unregistered before it is
    // destroyed; otherwise the late AddItem would call into freed memory.
    model.UnregisterEventHandler(adapter.get());
    adapter.reset();
    std::thread late([&] { model.AddItem(ioPath("/m/c.mp4"), nullptr); });
    late.join();

    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(target.events.size(), delivered);
}

TEST(TranscoderFeaturesAdapterTest, ForwardsCopiesInOrderToTheGuiThread)
{
    RecordingTarget target;
    TranscoderFeaturesAdapter adapter(&target);
    ITranscoderFeaturesHandler& core = adapter;

    std::thread worker([&core] {
        std::map<std::string, TranscodingFeatures> features { { "mp4_h264_same", TranscodingFeaturesNvidia },
            { "mkv_h264_same", TranscodingFeaturesHyperpass } };
        core.OnPresetsCapabilitiesChanged(features);
        // Emptying the map right after the call shows that the queued event does not refer to the
        // caller's map.
        features.clear();
        core.OnItemCapabilitiesChanged(4, TranscodingFeaturesIntel, true);
        core.OnItemCapabilitiesChanged(4, TranscodingFeaturesNone, false);
    });
    worker.join();

    ASSERT_TRUE(WaitForEvents(target, 3));
    EXPECT_THAT(target.events, ElementsAre("presets mkv_h264_same=1 mp4_h264_same=4", "item 4 2 yes", "item 4 0 no"));
    for (QThread* thread : target.threads) {
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    }
}

} // namespace
} // namespace Zelmar
