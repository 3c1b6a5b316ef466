/*
 * Collects what the user does between the opening and the closing of the trim window and sends it
 * as one event. Each small observer struct is registered with one source of events and only counts
 * or remembers; nothing is sent until OnTrimWindowClosed gathers the counters, together with the
 * parameters of the editor and player statistics, into the filler's map. Opening must come first,
 * because it stores the start time and the file duration that closing uses. Closing then empties
 * the map and the counters, so one instance can serve several sessions; the tracker and the
 * full-screen flag are static and shared by all instances.
 */
#include "Features/Cut/Adapters/StatisticsHandler.h"

#include "Features/AIUpscaling/Entities/IItem.h"
#include "Features/AIUpscaling/Entities/IItemEditor.h"
#include "Features/Cut/Adapters/CutStatisticsFiller.h"
#include "Features/Cut/Adapters/ICutItemPanelPresenter.h"
#include "Features/Cut/Adapters/IPlayerCutControls.h"
#include "Features/Cut/Adapters/ITimeline.h"
#include "Features/Cut/Adapters/ITimelinePresenter.h"
#include "Features/Cut/Adapters/IZoomLevelControl.h"
#include "Features/Cut/UseCases/ICutController.h"
#include "Features/Cut/UseCases/ICutPresenter.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "Statistics/PlayerStatistics.h"
#include "Statistics/StatisticsHandler.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"

#include <algorithm>
#include <chrono>

namespace Zelmar::Ostrel::Adapters {

namespace {

const char* const TrimClosed = "TRIM_CLOSED";
// Caps the start and end pairs listed in the event at 50; FRAGMENTS_DELETED still gives the full
// count.
constexpr std::size_t MaxListedFragments = 50;

std::shared_ptr<Tracking::GeneralZelmarTracker>& TrimTracker()
{
    static std::shared_ptr<Tracking::GeneralZelmarTracker> tracker;
    return tracker;
}

bool& FullScreenUsed()
{
    // Static because OnFullScreenChanged is called without an instance; it stays set until the
    // next trim window closes.
    static bool used = false;
    return used;
}

std::string YesNo(bool value)
{
    return value ? "YES" : "NO";
}

std::int64_t Microseconds()
{
    // A steady clock does not jump when the system time is changed, so the difference of two
    // readings is a true duration; a single reading means nothing by itself.
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

class StatisticsHandler::Impl {
public:
    struct TimelinePresenterObserver : ITimelinePresenterEventObserver {
        void OnIntervalsChanged(const std::vector<PresenterCutInterval>&) override { }
        void OnIntervalsDeleted(const std::vector<PresenterCutInterval>&) override { }
        void OnMarkerDragStarted() override { }
        // TimelinePresenter sends this for cut markers alone, once at the end of a drag, so a long
        // drag counts as one move.
        void OnMarkerDragFinished() override { ++markersMoved; }
        void OnMarkerDeleted() override { ++markersDeleted; }
        void OnPauseRequested() override { }
        std::uint64_t markersMoved = 0;
        std::uint64_t markersDeleted = 0;
    };
    struct PlayerCutControlsObserver : IPlayerCutControlsEventObserver {
        void OnSetCutMarkerClicked() override { ++markersFromPanel; }
        // Not sent as a parameter of its own; it just makes Used() true.
        void OnCutClicked() override { ++cutsFromPanel; }
        std::uint64_t markersFromPanel = 0;
        std::uint64_t cutsFromPanel = 0;
    };
    // On the playhead marker: its own button adds a cut marker; its time box moves the playhead.
    struct TimelineMarkerObserver : ITimelineMarkerEventObserver {
        void OnPositionChanged(std::int64_t, std::int64_t, ITimelineMarker::Type, std::uint16_t) override { }
        void OnDragStarted(ITimelineMarker::Type, std::uint16_t) override { }
        void OnDragFinished(ITimelineMarker::Type, std::uint16_t) override { }
        void OnCutClicked() override { ++markersFromTimeline; }
        void OnDeleteClicked(std::uint16_t) override { }
        void OnTimeEdited(std::int64_t) override { timeEntered = true; }
        std::uint64_t markersFromTimeline = 0;
        bool timeEntered = false;
    };
    struct CutItemPanelObserver : ICutItemPanelPresenterObserver {
        void OnItemClicked(const std::uint32_t&) override { }
        // Like the cuts above, this only makes Used() true; FRAGMENTS_DELETED comes from the
        // controller's list.
        void OnItemDeleteClicked(const std::uint32_t&) override { ++segmentsDeleted; }
        void OnItemSaveClicked(const std::uint32_t&) override { }
        void OnItemRestoreClicked(const std::uint32_t&) override { ++segmentsRestored; }
        void OnItemCancelClicked(const std::uint32_t&) override { }
        std::uint64_t segmentsDeleted = 0;
        std::uint64_t segmentsRestored = 0;
    };
    struct CutControllerObserver : UseCases::ICutControllerObserver {
        void OnIntervalsAdded(UseCases::ICutController::Status, const std::vector<UseCases::ICutController::Interval>& list,
            std::int64_t, std::int64_t) override
        {
            // The newest list replaces the previous one, so the event describes the last list
            // received, not a sum over the session.
            deletedIntervals = list;
        }
        void OnLastIntervalReverted(UseCases::ICutController::Status, std::int64_t) override { }
        void OnNextIntervalApplied(UseCases::ICutController::Status, std::int64_t) override { }
        std::vector<UseCases::ICutController::Interval> deletedIntervals;
    };
    struct CutPresenterObserver : UseCases::CutPresenterEventObserverBase {
        // Kept as the latest list; its size is sent as FRAGMENTS_COUNT.
        void OnIntervalsChanged(const std::vector<Entities::CutInterval>& list) override { segments = list; }
        void OnSegmentSaved(std::uint32_t) override { ++segmentsSaved; }
        std::vector<Entities::CutInterval> segments;
        std::uint64_t segmentsSaved = 0;
    };
    struct ItemEditorObserver : Entities::IItemEditorPublisher {
        void OnReset() override { ++resets; }
        void OnEditorClosed() override { }
        std::uint64_t resets = 0;
    };
    struct ZoomLevelControlObserver : IZoomLevelControlObserver {
        void OnZoomIn() override { zoomChanged = true; }
        void OnZoomOut() override { zoomChanged = true; }
        void OnZoomLevelChanged(int) override { zoomChanged = true; }
        // One flag for the zoom buttons and the slider alike, since the event only says whether
        // the scale was changed.
        bool zoomChanged = false;
    };

    // Decides whether the session is worth an event: one counted action is enough. The full-screen
    // flag and the remembered interval lists do not count, so opening, going full screen and
    // closing sends nothing.
    bool Used() const
    {
        return marker.markersFromTimeline || marker.timeEntered || cutControls.markersFromPanel
            || cutControls.cutsFromPanel || timeline.markersDeleted || timeline.markersMoved || presenter.segmentsSaved
            || panel.segmentsDeleted || panel.segmentsRestored || editor.resets || zoom.zoomChanged;
    }

    void ResetCounters()
    {
        // Assigning fresh values keeps the observers at the same addresses, so their registrations
        // stay valid. The remembered segment lists are emptied too, and the next session counts 0
        // fragments until a new list arrives.
        timeline = {};
        cutControls = {};
        marker = {};
        panel = {};
        controller = {};
        presenter = {};
        editor = {};
        zoom = {};
    }

    // Shared ownership, because the tracker receives this object in RegisterFiller.
    std::shared_ptr<CutStatisticsFiller> filler = std::make_shared<CutStatisticsFiller>();
    std::int64_t sessionStart = 0;
    std::int64_t sessionDuration = 0;
    std::shared_ptr<Entities::IItem> item;
    std::shared_ptr<ITimeline> timelineWidget;
    std::shared_ptr<UseCases::ICutPresenter> cutPresenter;
    std::shared_ptr<ICutItemPanelPresenter> segmentListPresenter;
    std::shared_ptr<ITimelinePresenter> timelinePresenter;
    std::shared_ptr<IPlayerCutControls> cutControlsPort;
    std::shared_ptr<UseCases::ICutController> cutController;
    std::shared_ptr<Entities::IItemEditor> itemEditor;
    std::shared_ptr<IZoomLevelControl> zoomLevelControl;
    TimelinePresenterObserver timeline;
    PlayerCutControlsObserver cutControls;
    TimelineMarkerObserver marker;
    CutItemPanelObserver panel;
    CutControllerObserver controller;
    CutPresenterObserver presenter;
    ItemEditorObserver editor;
    ZoomLevelControlObserver zoom;
    ITimelineMarker* playheadMarker = nullptr;
    PlayerStatistics* playerStatistics = nullptr;
    EditorCommonStatisticsHandler* editorStatistics = nullptr;
};

StatisticsHandler::StatisticsHandler(std::shared_ptr<ICutItemPanelPresenter> segmentListPresenter,
    std::shared_ptr<ITimelinePresenter> timelinePresenter, std::shared_ptr<ITimeline> timeline,
    std::shared_ptr<IPlayerCutControls> cutControls, std::shared_ptr<UseCases::ICutController> cutController,
    std::shared_ptr<UseCases::ICutPresenter> cutPresenter, std::shared_ptr<Entities::IItem> item,
    std::shared_ptr<Entities::IItemEditor> itemEditor, std::shared_ptr<IZoomLevelControl> zoomLevelControl,
    PlayerStatistics* playerStatistics, EditorCommonStatisticsHandler* editorStatistics)
    : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    d.segmentListPresenter = std::move(segmentListPresenter);
    d.timelinePresenter = std::move(timelinePresenter);
    d.timelineWidget = std::move(timeline);
    d.cutControlsPort = std::move(cutControls);
    d.cutController = std::move(cutController);
    d.cutPresenter = std::move(cutPresenter);
    d.item = std::move(item);
    d.itemEditor = std::move(itemEditor);
    d.zoomLevelControl = std::move(zoomLevelControl);
    d.playerStatistics = playerStatistics;
    d.editorStatistics = editorStatistics;

    // The observers live in the heap-allocated Impl, so their addresses hold until the destructor
    // unregisters them. The sources registered here must not be null; only the zoom control and
    // the timeline may be missing.
    d.cutControlsPort->RegisterEventHandler(&d.cutControls);
    d.timelinePresenter->RegisterEventHandler(&d.timeline);
    d.segmentListPresenter->RegisterEventHandler(&d.panel);
    d.cutController->RegisterEventHandler(&d.controller);
    d.cutPresenter->RegisterEventHandler(&d.presenter);
    d.itemEditor->RegisterEventHandler(&d.editor);
    if (d.zoomLevelControl) {
        d.zoomLevelControl->RegisterEventHandler(&d.zoom);
    }
    d.playheadMarker = d.timelineWidget ? d.timelineWidget->GetPlaybackMarker() : nullptr;
    if (d.playheadMarker) {
        d.playheadMarker->RegisterEventHandler(&d.marker);
    }
}

StatisticsHandler::~StatisticsHandler()
{
    // The unregistering happens while the observers still exist, since m_impl is destroyed only
    // after this body.
    Impl& d = *m_impl;
    d.cutControlsPort->UnregisterEventHandler(&d.cutControls);
    d.timelinePresenter->UnregisterEventHandler(&d.timeline);
    d.segmentListPresenter->UnregisterEventHandler(&d.panel);
    d.cutController->UnregisterEventHandler(&d.controller);
    d.cutPresenter->UnregisterEventHandler(&d.presenter);
    d.itemEditor->UnregisterEventHandler(&d.editor);
    if (d.zoomLevelControl) {
        d.zoomLevelControl->UnregisterEventHandler(&d.zoom);
    }
    // Only a marker the timeline still has: it may have made a new one since.
    if (d.playheadMarker && d.timelineWidget && d.timelineWidget->GetPlaybackMarker() == d.playheadMarker) {
        d.playheadMarker->UnregisterEventHandler(&d.marker);
    }
}

void StatisticsHandler::OnTrimWindowOpened()
{
    Impl& d = *m_impl;
    d.sessionStart = Microseconds();
    if (d.playerStatistics) {
        // While the trim window is open the player statistics do not send on close; their values
        // go into this event instead, and OnTrimWindowClosed switches the sending back on.
        d.playerStatistics->SetSendOnClose(false);
        d.playerStatistics->SetActiveContext(1);
    }
    const std::int64_t duration = d.item && d.item->IsValid() ? d.item->GetDestinationDuration(false) : 0;
    // A missing or invalid item and a negative duration all become 0. Microseconds are cut to
    // whole seconds, so 95500000 gives 95.
    d.filler->Params()["FILE_DURATION"] = std::to_string(std::max<std::int64_t>(duration, 0) / 1000000);
}

void StatisticsHandler::OnTrimWindowClosed()
{
    Impl& d = *m_impl;
    if (d.playerStatistics) {
        d.playerStatistics->SetSendOnClose(true);
        d.playerStatistics->SetActiveContext(0);
    }
    d.sessionDuration = Microseconds() - d.sessionStart;
    std::map<std::string, std::string>& params = d.filler->Params();
    if (d.editorStatistics) {
        // Editor values overwrite entries already in the map, while emplace below adds a player
        // value only if its key is still free; a key given by both keeps the editor's value. The
        // assignments that follow win over either.
        for (const auto& entry : d.editorStatistics->GetParams()) {
            params[entry.first] = entry.second;
        }
    }
    if (d.playerStatistics) {
        for (const auto& entry : d.playerStatistics->GetParams()) {
            params.emplace(entry.first, entry.second);
        }
    }
    params["SESSION_DURATION"] = std::to_string(d.sessionDuration / 1000000);
    params["MARKER_FROM_PANEL_ADDED"] = std::to_string(d.cutControls.markersFromPanel);
    params["MARKER_FROM_TIMELINE_ADDED"] = std::to_string(d.marker.markersFromTimeline);
    params["MARKER_DELETED"] = std::to_string(d.timeline.markersDeleted);
    params["MARKER_POSITION_CHANGED"] = std::to_string(d.timeline.markersMoved);
    params["SPINBOX_TIME_ENTERED"] = YesNo(d.marker.timeEntered);
    params["FRAGMENTS_DELETED"] = std::to_string(d.controller.deletedIntervals.size());
    params["FRAGMENTS_RESTORED"] = std::to_string(d.panel.segmentsRestored);
    params["FRAGMENTS_COUNT"] = std::to_string(d.presenter.segments.size());
    // Numbers in the keys start at 1 and times are whole seconds: a first interval from 12500000
    // to 20000000 gives DELETED_FRAGMENT_START_1 = 12 and DELETED_FRAGMENT_END_1 = 20.
    const std::size_t listed = std::min(d.controller.deletedIntervals.size(), MaxListedFragments);
    for (std::size_t index = 0; index < listed; ++index) {
        const auto& interval = d.controller.deletedIntervals[index];
        const std::string number = std::to_string(index + 1);
        params["DELETED_FRAGMENT_START_" + number] = std::to_string(interval.start / 1000000);
        params["DELETED_FRAGMENT_END_" + number] = std::to_string(interval.end / 1000000);
    }
    params["FRAGMENTS_SAVED"] = std::to_string(d.presenter.segmentsSaved);
    params["SAVING_OPTION"] = d.cutPresenter->GetSaveMode() != 0 ? "SEPARATE_FILES" : "ONE_FILE";
    params["FULL_SCREEN"] = YesNo(FullScreenUsed());
    params["RESET_CLICKED"] = std::to_string(d.editor.resets);
    params["SCALE_CHANGED"] = YesNo(d.zoom.zoomChanged);

    const std::shared_ptr<Tracking::GeneralZelmarTracker> tracker
        = TrimTracker() ? TrimTracker() : Zelmar::StatisticsHandler::TrackerFromContext();
    if (tracker && d.Used()) {
        // The event carries no parameters itself; they come from the filler registered under the
        // same key, which is why the map is cleared only after TrackEvent.
        tracker->RegisterFiller(TrimClosed, d.filler, Tracking::FillerKeyExact);
        tracker->TrackEvent(TrimClosed, {});
    }

    // Runs even when nothing was sent, so leftovers of an unused session cannot reach the next
    // event.
    params.clear();
    if (d.editorStatistics) {
        d.editorStatistics->ResetFlags();
    }
    if (d.playerStatistics) {
        d.playerStatistics->ResetCounters();
    }
    d.ResetCounters();
    FullScreenUsed() = false;
}

void StatisticsHandler::OnFullScreenChanged(bool fullScreen)
{
    // Leaving full screen does not clear the flag, because the event tells whether it was used at
    // all.
    if (fullScreen) {
        FullScreenUsed() = true;
    }
}

void StatisticsHandler::SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker)
{
    TrimTracker() = tracker;
}

} // namespace Zelmar::Ostrel::Adapters
