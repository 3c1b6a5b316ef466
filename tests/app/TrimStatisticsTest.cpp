/*
 * Checks which statistics events come out of the trim window and of segment saving. The fixture
 * wires real presenters, a real controller and the real handler to fakes, and a test plays the
 * user by notifying a fake's observer list. What the tracker receives lands in an EventRecorder as
 * an event name with a map of string parameters. Trim events are expected on close, so a test
 * acts, closes the window and then reads the recorder. The tracker and counters live in statics
 * and singletons, so their setup and cleanup order matters.
 */
#include "CutTestSupport.h"

#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "Features/Cut/Adapters/CutController.h"
#include "Features/Cut/Adapters/CutItemPanelPresenter.h"
#include "Features/Cut/Adapters/CutPresenter.h"
#include "Features/Cut/Adapters/IPlayerCutControls.h"
#include "Features/Cut/Adapters/IZoomLevelControl.h"
#include "Features/Cut/Adapters/SaveIntervalStatisticsHandler.h"
#include "Features/Cut/Adapters/StatisticsHandler.h"
#include "Features/Cut/UseCases/ITranscoderController.h"
#include "Statistics/StatisticsHandler.h"
#include "media/OstrelCore/IDataItemSource.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "Statistics/PlayerStatistics.h"
#include "media/OstrelCore/DataItem.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/StatsFactory/IApplicationTracker.h"
#include "support/TrackerDoubles.h"

#include <gtest/gtest.h>

using namespace Zelmar;
using namespace Zelmar::CutTest;
using namespace Zelmar::Ostrel;

namespace {

using EventRecorder = Zelmar::Test::EventRecorder;

// Keeps its observer list public so that a test can raise a click with Notify, with no real
// controls. SetEnabled discards its arguments, and IsEnabled answers true regardless.
class FakeCutControls : public Adapters::IPlayerCutControls {
public:
    void RegisterEventHandler(Adapters::IPlayerCutControlsEventObserver* o) override { observers.RegisterEventHandler(o); }
    void UnregisterEventHandler(Adapters::IPlayerCutControlsEventObserver* o) override
    {
        observers.UnregisterEventHandler(o);
    }
    bool IsEnabled(Adapters::PlayerCutControl) const override { return true; }
    void SetEnabled(Adapters::PlayerCutControl, bool) override { }
    Core::EventHandlerList<Adapters::IPlayerCutControlsEventObserver> observers;
};

// Works like FakeCutControls: level and visibility calls are dropped, and zoom actions are raised
// by notifying observers directly.
class FakeZoom : public Adapters::IZoomLevelControl {
public:
    void RegisterEventHandler(Adapters::IZoomLevelControlObserver* o) override { observers.RegisterEventHandler(o); }
    void UnregisterEventHandler(Adapters::IZoomLevelControlObserver* o) override { observers.UnregisterEventHandler(o); }
    void SetVisible(bool) override { }
    void SetControlEnabled(Adapters::ZoomControl, bool) override { }
    void SetLevelCount(int) override { }
    void SetLevel(int) override { }
    Core::EventHandlerList<Adapters::IZoomLevelControlObserver> observers;
};

// SetUp ends with the trim window already open, so a test performs its actions and calls
// OnTrimWindowClosed itself.
class TrimStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto dataItem = std::make_shared<DataItem>(ioPath("/videos/clip.mp4"), nullptr);
        DataItem::AnalysisResult analysis;
        analysis.status = DataItemStatusReady;
        // The remainder above 61 seconds is deliberate input: FILE_DURATION is expected to be
        // "61", so the value is reported in whole seconds with the fraction dropped.
        analysis.metadata.duration = 61 * Second + 500000;
        dataItem->SetAnalysisResult(analysis);
        // The proxy is filled before the controller and the handler are built on it, so both start
        // with a ready item of known duration.
        item->SetItem(dataItem);
        panelPresenter = std::make_shared<Adapters::CutItemPanelPresenter>(panel);
        presenter = std::make_shared<Adapters::CutPresenter>(timeline, panelPresenter);
        controller = std::make_shared<Adapters::CutController>(item);
        // The tracker is set on the class rather than on an instance, so it outlasts the handler
        // until TearDown clears it.
        Adapters::StatisticsHandler::SetTracker(std::make_shared<Tracking::GeneralZelmarTracker>(recorder));
        // These singletons survive from one test to the next in the same process; without the
        // resets, counts left by an earlier test could leak into this one.
        PlayerStatistics::GetInstance().ResetCounters();
        EditorCommonStatisticsHandler::GetInstance().ResetFlags();
        handler = std::make_unique<Adapters::StatisticsHandler>(panelPresenter, timeline, nullptr, cutControls,
            controller, presenter, item, editor, zoom, &PlayerStatistics::GetInstance(),
            &EditorCommonStatisticsHandler::GetInstance());
        handler->OnTrimWindowOpened();
    }
    void TearDown() override
    {
        // The handler goes first, while the tracker and the fakes it was given still exist.
        handler.reset();
        Adapters::StatisticsHandler::SetTracker(nullptr);
    }

    // Returns a copy of the last event's parameters. With no events it returns an empty map
    // instead of calling back() on an empty list, so a later at() throws and the test fails
    // cleanly.
    std::map<std::string, std::string> Sent() const
    {
        return recorder->events.empty() ? std::map<std::string, std::string>() : recorder->events.back().second;
    }

    std::shared_ptr<EventRecorder> recorder = std::make_shared<EventRecorder>();
    std::shared_ptr<Entities::DataItemProxy> item = std::make_shared<Entities::DataItemProxy>();
    std::shared_ptr<FakePanel> panel = std::make_shared<FakePanel>();
    std::shared_ptr<FakeTimelinePresenter> timeline = std::make_shared<FakeTimelinePresenter>();
    std::shared_ptr<FakeCutControls> cutControls = std::make_shared<FakeCutControls>();
    std::shared_ptr<FakeZoom> zoom = std::make_shared<FakeZoom>();
    std::shared_ptr<FakeItemEditor> editor = std::make_shared<FakeItemEditor>();
    // These stay null until SetUp, because they are built from the fakes above.
    std::shared_ptr<Adapters::CutItemPanelPresenter> panelPresenter;
    std::shared_ptr<Adapters::CutPresenter> presenter;
    std::shared_ptr<Adapters::CutController> controller;
    std::unique_ptr<Adapters::StatisticsHandler> handler;
};

TEST_F(TrimStatisticsTest, AWindowLeftUntouchedSendsNothing)
{
    // A full-screen change during the session does not count as using the trim window, so closing
    // it still sends no event.
    Adapters::StatisticsHandler::OnFullScreenChanged(true);
    handler->OnTrimWindowClosed();
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(TrimStatisticsTest, OneZoomSendsTheSessionWithEveryCounter)
{
    zoom->observers.Notify(&Adapters::IZoomLevelControlObserver::OnZoomIn);
    handler->OnTrimWindowClosed();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].first, "TRIM_CLOSED");
    const auto sent = Sent();
    EXPECT_EQ(sent.at("SCALE_CHANGED"), "YES");
    EXPECT_EQ(sent.at("FILE_DURATION"), "61");
    EXPECT_EQ(sent.at("SPINBOX_TIME_ENTERED"), "NO");
    EXPECT_EQ(sent.at("SAVING_OPTION"), "ONE_FILE");
    EXPECT_EQ(sent.at("MARKER_FROM_PANEL_ADDED"), "0");
    EXPECT_EQ(sent.at("RESET_CLICKED"), "0");
    EXPECT_EQ(sent.at("FRAGMENTS_DELETED"), "0");
    // Checks just that the key is present; the value is not compared.
    EXPECT_EQ(sent.count("SESSION_DURATION"), 1u);

    // Counters start again after a close.
    handler->OnTrimWindowOpened();
    handler->OnTrimWindowClosed();
    // The zoom belonged to the first session. Had its flag survived the close, this second open
    // and close would have sent another event and the size would be 2.
    EXPECT_EQ(recorder->events.size(), 1u);
}

TEST_F(TrimStatisticsTest, DeletedPiecesAreListedUpToFifty)
{
    std::vector<UseCases::ICutController::Interval> pieces;
    // Sixty separate pieces, one starting on each second. The last runs from 59 seconds to 59
    // seconds plus 500000, which still fits in the clip of 61 seconds plus 500000.
    for (int index = 0; index < 60; ++index) {
        pieces.push_back({ index * Second, index * Second + 500000, UseCases::ICutController::Unset });
    }
    controller->AddIntervals(pieces);
    cutControls->observers.Notify(&Adapters::IPlayerCutControlsEventObserver::OnSetCutMarkerClicked);
    // Raises one marker click, then two resets, to match the expected counts of "1" and "2". The
    // resets do not lower the deleted total, which is still expected to be 60.
    editor->NotifyReset();
    editor->NotifyReset();
    handler->OnTrimWindowClosed();
    const auto sent = Sent();
    // The total is not capped, unlike the list of pieces, which stops at 50.
    EXPECT_EQ(sent.at("FRAGMENTS_DELETED"), "60");
    EXPECT_EQ(sent.at("DELETED_FRAGMENT_START_1"), "0");
    // Keys count from 1, so number 50 is the piece with index 49. It ends at 49 seconds plus
    // 500000, reported as "49".
    EXPECT_EQ(sent.at("DELETED_FRAGMENT_END_50"), "49");
    EXPECT_EQ(sent.count("DELETED_FRAGMENT_START_51"), 0u);
    EXPECT_EQ(sent.at("RESET_CLICKED"), "2");
    EXPECT_EQ(sent.at("MARKER_FROM_PANEL_ADDED"), "1");
}

// Stands in for a transcoder whose run is over before Start returns, so a test can check the
// recorder straight away without waiting.
class ReportingController : public UseCases::ITranscoderController {
public:
    void RegisterEventHandler(UseCases::ITranscoderControllerObserver* o) override { observers.RegisterEventHandler(o); }
    void UnregisterEventHandler(UseCases::ITranscoderControllerObserver* o) override
    {
        observers.UnregisterEventHandler(o);
    }
    void SetIntervals(const std::vector<Entities::CutInterval>&) override { }
    void SetItem(const std::shared_ptr<Entities::IItem>&) override { }
    void Start() override
    {
        observers.Notify(&UseCases::ITranscoderControllerObserver::OnTranscodingStarted);
        // The false result with an empty file map is what the test expects to be reported as
        // CONVERTING_FAILED.
        observers.Notify(&UseCases::ITranscoderControllerObserver::OnTranscodingFinished, false,
            std::map<ioPath, std::vector<ioPath>>());
    }
    void Stop() override { }
    bool IsRunning() const override { return false; }
    void SetDirectoryMediator(const std::shared_ptr<DirectoryMediator>&) override { }
    Core::EventHandlerList<UseCases::ITranscoderControllerObserver> observers;
};

class OneItem : public IDataItemSource {
public:
    std::shared_ptr<DataItem> GetItem(std::uint32_t uid) const override
    {
        // The pointer is tested before its uid is read, so an empty source and an unknown uid both
        // give null.
        return item && item->GetUid() == uid ? item : nullptr;
    }
    std::shared_ptr<DataItem> item;
};

// A segment save is a conversion from the trim window: its start and its end for the item.
TEST(SaveIntervalStatistics, ASaveIsReportedAsAConversionFromTheTrimWindow)
{
    auto recorder = std::make_shared<EventRecorder>();
    OneItem items;
    items.item = std::make_shared<DataItem>(ioPath("/videos/clip.mp4"), nullptr);
    auto proxy = std::make_shared<Entities::DataItemProxy>();
    // The proxy and the source share one DataItem, so a lookup by its uid finds the same object.
    proxy->SetItem(items.item);
    auto controller = std::make_shared<ReportingController>();
    auto application = std::make_shared<Zelmar::StatisticsHandler>(
        items, ioPath(), nullptr, std::make_shared<Tracking::GeneralZelmarTracker>(recorder));
    {
        // The inner scope ends this handler's life before the second half of the test, which
        // depends on its destruction.
        Adapters::SaveIntervalStatisticsHandler handler(controller, proxy);
        Adapters::SaveIntervalStatisticsHandler::SetStatisticsHandler(application);
        controller->Start();
    }
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[0].first, "CONVERT_STARTED");
    EXPECT_EQ(recorder->events[0].second.at("CONVERT_FROM_TRIM"), "YES");
    EXPECT_EQ(recorder->events[0].second.count("ITEM_COUNT"), 0u);
    EXPECT_EQ(recorder->events[1].first, "CONVERTING_FAILED");
    EXPECT_EQ(recorder->events[1].second.at("CONVERT_FROM_TRIM"), "YES");

    // The handler's end took the application's handler with it: nothing more is reported.
    Adapters::SaveIntervalStatisticsHandler later(controller, proxy);
    // The test still holds the application's handler here, so the silence comes from the dropped
    // link and not from an expired object.
    controller->Start();
    EXPECT_EQ(recorder->events.size(), 2u);
}

// The conversion mediator owns the application's handler: it goes with the mediator even when no
// trim window was ever opened, not at the process's exit after the trackers.
TEST(SaveIntervalStatistics, TheApplicationsHandlerGoesWithItsOwner)
{
    OneItem items;
    auto application = std::make_shared<Zelmar::StatisticsHandler>(
        items, ioPath(), nullptr, std::make_shared<Tracking::GeneralZelmarTracker>(std::make_shared<EventRecorder>()));
    // A weak pointer observes the object without keeping it alive.
    const std::weak_ptr<Zelmar::StatisticsHandler> watched = application;
    Adapters::SaveIntervalStatisticsHandler::SetStatisticsHandler(application);
    // Gives up the test's one strong reference. If SetStatisticsHandler had stored an owning
    // pointer, the object would live on and expired() would be false.
    application.reset();
    EXPECT_TRUE(watched.expired());
}

} // namespace
