/*
 * Drives a TranscoderModel by hand and checks the text lines an observer records: which events
 * come, in what order, from how many threads at once, and that they end with unregistering.
 * MarkReady takes the place of the analysis, so the single-threaded tests have fixed results and
 * compare the whole event list. The threaded tests cannot predict how calls interleave, so they
 * check what must hold in every interleaving, partly through counters inside the observer.
 * Observers are registered by plain pointer and have to be unregistered before they are destroyed.
 */
#include "media/OstrelCore/TranscoderModel.h"

#include "DataItemTestSupport.h"

#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <thread>

namespace Zelmar {
namespace {

using ::testing::ElementsAre;
using TestSupport::EventRecorder;

// Makes an item look analysed, with one audio stream, without running the analysis.
void MarkReady(TranscoderModel& model, std::uint32_t uid)
{
    DataItem::AnalysisResult result;
    result.status = DataItemStatusReady;
    ModelStreamInfo audio;
    audio.kind = ModelStreamInfo::KIND_AUDIO;
    audio.streamId = 0;
    result.audio.push_back(audio);
    result.metadata.duration = 2 * AV_TIME_SECOND;
    model.GetItem(uid)->SetAnalysisResult(result);
    // The result went straight into the item; this call is what observers notice, as "changed" and
    // then, if the status word moved, "status".
    model.NotifyItemChanged(uid);
}

TEST(TranscoderModelEventsTest, OneThreadSeesEventsInOrder)
{
    TranscoderModel model;
    EventRecorder recorder;
    model.RegisterEventHandler(&recorder);
    // A second registration of the same observer must not double its events: the list below holds
    // each one once.
    model.RegisterEventHandler(&recorder);

    const std::uint32_t first = model.AddItem(ioPath("/media/a.mp4"), nullptr);
    // One call for both files gives one "list 2 3" event, not two "added" ones, and no status
    // event, because the word stays 1.
    const std::vector<std::uint32_t> more
        = model.AddListItems({ ioPath("/media/b.mp4"), ioPath("/media/c.mp4") }, nullptr, "/media");
    MarkReady(model, first);
    model.RemoveItem(more[0]);
    // No item has this uid, so the call must pass without an event.
    model.RemoveItem(12345);
    model.RemoveAllItems();

    // A status line appears only when the word changes: the first item makes it 1, its analysis 1
    // | 4 = 5, removing item 2 leaves it at 5 because item 1 is still ready, and emptying the list
    // gives a single 0 after the last "removed".
    EXPECT_THAT(recorder.Events(),
        ElementsAre("added 1", "status 1", "list 2 3", "changed 1", "status 5", "removed 2", "removed 1", "removed 3",
            "status 0"));
    model.UnregisterEventHandler(&recorder);
}

struct StatusCase {
    bool converting;
    bool paused;
    unsigned status;
};

class TranscoderModelStatusTest : public ::testing::TestWithParam<StatusCase> { };

TEST_P(TranscoderModelStatusTest, ConversionStateShowsInTheStatusWord)
{
    TranscoderModel model;
    MarkReady(model, model.AddItem(ioPath("/media/a.mp4"), nullptr));
    model.SetTranscoding(GetParam().converting, GetParam().paused);
    EXPECT_EQ(model.GetStatus(), GetParam().status);
}

// Converting replaces the ready bit 4 with 8, and pausing adds 16 to that, giving 9 and 25. The
// last case shows that the paused flag counts for nothing without converting: the word stays 5.
INSTANTIATE_TEST_SUITE_P(States, TranscoderModelStatusTest,
    ::testing::Values(StatusCase { false, false, 1 | 4 }, StatusCase { true, false, 1 | 8 },
        StatusCase { true, true, 1 | 8 | 16 }, StatusCase { false, true, 1 | 4 }));

TEST(TranscoderModelEventsTest, EndOfBatchClearsConvertingAndTellsTheOutputs)
{
    TranscoderModel model;
    MarkReady(model, model.AddItem(ioPath("/media/a.mp4"), nullptr));
    // Registered after the item is ready, so the list below starts with the conversion and has no
    // "added" or "changed" lines.
    EventRecorder recorder;
    model.RegisterEventHandler(&recorder);

    model.SetTranscoding(true, false);
    model.SetTranscoding(true, true);
    model.SetTranscoding(true, false);
    // The end of a batch clears the converting bit by itself, without SetTranscoding(false, ...).
    // Observers get the outcome with its number of outputs first, and the return from 9 to 5 after
    // it.
    model.OnAllTranscodingCompleted(true, { ioPath("/out/a.mp4"), ioPath("/out/b.mp4") });
    model.SetTranscoding(true, false);
    model.OnAllTranscodingAborted({});

    EXPECT_THAT(recorder.Events(),
        ElementsAre(
            "status 9", "status 25", "status 9", "completed ok 2", "status 5", "status 9", "aborted 0", "status 5"));
    model.UnregisterEventHandler(&recorder);
}

TEST(TranscoderModelEventsTest, UncheckedItemsAreNotReady)
{
    TranscoderModel model;
    const std::uint32_t uid = model.AddItem(ioPath("/media/a.mp4"), nullptr);
    MarkReady(model, uid);
    // Unchecking takes away bit 4 although the analysis result is still there, so the word falls
    // back to 1. GetValidItems(false) still finds the item, because with false it does not ask for
    // the check mark.
    model.GetItem(uid)->SetChecked(false);
    model.NotifyItemChanged(uid);
    EXPECT_EQ(model.GetStatus(), 1u);
    EXPECT_TRUE(model.GetValidCheckedItems().empty());
    EXPECT_EQ(model.GetValidItems(false).size(), 1u);
}

// Checks, from inside the calls, that one observer is never called on two threads at once and
// never once its Unregister has returned.
class StrictObserver : public EventRecorder {
public:
    void OnItemChanged(unsigned int uid) override
    {
        Enter();
        EventRecorder::OnItemChanged(uid);
        // Giving up the processor while still marked as inside makes an overlapping call from
        // another thread more likely to show.
        std::this_thread::yield();
        Leave();
    }
    void OnItemAdded(unsigned int uid) override
    {
        Enter();
        EventRecorder::OnItemAdded(uid);
        Leave();
    }
    void OnItemRemoved(unsigned int uid) override
    {
        Enter();
        EventRecorder::OnItemRemoved(uid);
        Leave();
    }

    // Set by the test once UnregisterEventHandler has returned; from then on any entry counts as
    // late.
    std::atomic<bool> unregistered { false };
    std::atomic<int> callsAfterUnregister { 0 };
    std::atomic<int> overlaps { 0 };
    std::atomic<int> calls { 0 };

private:
    void Enter()
    {
        if (unregistered) {
            ++callsAfterUnregister;
        }
        // exchange returns the former value in one atomic step, so of two threads entering
        // together one sees true and counts the overlap. A separate read and write could let both
        // see false.
        if (m_inside.exchange(true)) {
            ++overlaps;
        }
        ++calls;
    }
    void Leave() { m_inside = false; }

    std::atomic<bool> m_inside { false };
};

TEST(TranscoderModelEventsTest, EventsFromManyThreadsArriveOneAtATimeAndInOrder)
{
    TranscoderModel model;
    StrictObserver observer;
    model.RegisterEventHandler(&observer);

    constexpr int threads = 8;
    constexpr int rounds = 40;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Each worker adds, changes and removes its own item, so the order within one uid is fixed
        // however the eight threads mix.
        workers.emplace_back([&model] {
            for (int round = 0; round < rounds; ++round) {
                const std::uint32_t uid = model.AddItem(ioPath("/media/x.mp4"), nullptr);
                model.NotifyItemChanged(uid);
                model.RemoveItem(uid);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    model.UnregisterEventHandler(&observer);

    EXPECT_EQ(observer.overlaps, 0);
    std::map<std::string, std::vector<std::string>> byUid;
    for (const std::string& event : observer.Events()) {
        const auto space = event.find(' ');
        // The number after "status" is the status word and not a uid, so those lines would land
        // among the items. Other lines split at the space: "added 7" puts "added" under key "7".
        if (event.compare(0, space, "status") != 0) {
            byUid[event.substr(space + 1)].push_back(event.substr(0, space));
        }
    }
    // 8 threads of 40 rounds make 320 items, each with its own uid even though the path is the
    // same.
    EXPECT_EQ(byUid.size(), size_t(threads * rounds));
    for (const auto& entry : byUid) {
        EXPECT_THAT(entry.second, ElementsAre("added", "changed", "removed")) << "item " << entry.first;
    }
}

TEST(TranscoderModelEventsTest, NoEventAfterUnregisterReturnsUnderLoad)
{
    TranscoderModel model;
    const std::uint32_t uid = model.AddItem(ioPath("/media/a.mp4"), nullptr);
    std::atomic<bool> stop { false };
    std::vector<std::thread> notifiers;
    for (int t = 0; t < 4; ++t) {
        notifiers.emplace_back([&] {
            while (!stop) {
                model.NotifyItemChanged(uid);
            }
        });
    }
    for (int round = 0; round < 50; ++round) {
        auto observer = std::make_unique<StrictObserver>();
        model.RegisterEventHandler(observer.get());
        // Waiting for three events makes sure that the notifiers are busy with this observer when
        // it is unregistered, which is the moment under test.
        observer->WaitFor([](const std::vector<std::string>& events) { return events.size() >= 3; });
        model.UnregisterEventHandler(observer.get());
        // Set only after the unregister call has returned: calls during it are allowed, later ones
        // are not.
        observer->unregistered = true;
        std::this_thread::yield();
        EXPECT_EQ(observer->callsAfterUnregister, 0) << "round " << round;
        // Freed at once: a late call would touch freed memory.
        observer.reset();
    }
    // The notifiers loop until they see this flag, so it must be set before the joins.
    stop = true;
    for (std::thread& notifier : notifiers) {
        notifier.join();
    }
}

// Unregisters itself, and optionally another observer, from inside its first call.
class LeavingObserver : public EventRecorder {
public:
    LeavingObserver(TranscoderModel& model, ITranscoderModelEvent* other = nullptr)
        : m_model(model)
        , m_other(other)
    {
    }
    void OnItemChanged(unsigned int uid) override
    {
        // Recorded before leaving, so the test can see that the one call did arrive.
        EventRecorder::OnItemChanged(uid);
        m_model.UnregisterEventHandler(this);
        // The other observer may still be waiting for its turn in the notification now running; it
        // must lose that turn.
        m_model.UnregisterEventHandler(m_other);
    }

private:
    TranscoderModel& m_model;
    ITranscoderModelEvent* m_other;
};

TEST(TranscoderModelEventsTest, UnregisteringInsideAHandlerDoesNotDeadlock)
{
    TranscoderModel model;
    const std::uint32_t uid = model.AddItem(ioPath("/media/a.mp4"), nullptr);
    EventRecorder later;
    LeavingObserver leaving(model, &later);
    // The order matters: the leaving observer is called first and removes the second before the
    // same notification reaches it.
    model.RegisterEventHandler(&leaving);
    model.RegisterEventHandler(&later);

    // Notified from a worker thread, as the analysis does; bounded so a deadlock fails the test.
    auto done = std::async(std::launch::async, [&] {
        model.NotifyItemChanged(uid);
        // By now nobody is registered, so this call must add nothing to either recorder.
        model.NotifyItemChanged(uid);
    });
    // Besides limiting the wait, this makes sure both notifications are over before the recorders
    // are read.
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);

    EXPECT_THAT(leaving.Events(), ElementsAre("changed 1"));
    EXPECT_TRUE(later.Events().empty());
}

} // namespace
} // namespace Zelmar
