/*
 * Builds a working timeline panel for tests: real widgets in one shown window, a zoom presenter
 * and a timeline presenter on top, and a recorder that observes the latter. Tests act through the
 * presenter or the widgets and read the outcome from the recorder or the timeline. Construction
 * runs from window to widgets to presenters, and teardown runs the other way.
 */
#pragma once

#include "Features/Cut/Adapters/ITimelinePresenter.h"
#include "Features/Cut/Adapters/TimelinePresenter.h"
#include "Features/Cut/Adapters/ZoomPresenter.h"
#include "Features/Cut/Details/PlayerCutControls.h"
#include "Features/Cut/Details/PlayerZoomScrollbar.h"
#include "Features/Cut/Details/Timeline.h"
#include "Features/Cut/Details/TimelineMarker.h"
#include "Features/Cut/Details/ZoomSlider.h"
#include "Utils/HotkeyManagerInstance.h"
#include "ui/Hotkey/HotkeyManager.h"
#include "ui/XkGui/TimeScale.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace TrimTest {

using namespace Zelmar::Ostrel;

// Widgets are owned by the shared pointers, as in the player's panel; the window only lays them out.
template <class T> std::shared_ptr<T> Unparented(T* widget)
{
    // The parent window deletes any children it still has, so a widget must be detached and
    // released before the window goes, or it would be deleted twice. The last shared pointer to
    // let go does both here.
    return std::shared_ptr<T>(widget, [](T* held) {
        held->setParent(nullptr);
        delete held;
    });
}

// Keeps copies of the latest lists and counts the notices. An empty list alone does not tell
// "reported as empty" from "never reported"; the counters do.
class PresenterRecorder : public Adapters::ITimelinePresenterEventObserver {
public:
    void OnIntervalsChanged(const std::vector<Adapters::PresenterCutInterval>& intervals) override
    {
        last = intervals;
        ++changes;
    }
    void OnIntervalsDeleted(const std::vector<Adapters::PresenterCutInterval>& intervals) override
    {
        deleted = intervals;
        ++deletions;
    }
    void OnMarkerDragStarted() override { ++dragStarts; }
    void OnMarkerDragFinished() override { ++dragFinishes; }
    void OnMarkerDeleted() override { ++markerDeletions; }
    void OnPauseRequested() override { ++pauses; }

    std::vector<Adapters::PresenterCutInterval> last;
    std::vector<Adapters::PresenterCutInterval> deleted;
    int changes = 0;
    int deletions = 0;
    int dragStarts = 0;
    int dragFinishes = 0;
    int markerDeletions = 0;
    int pauses = 0;
};

// The trim window's timeline part as the player panel builds it, with real widgets.
struct TrimRig {
    // Members are initialised in the order they are declared, so the window exists before the
    // widgets that take it as parent.
    explicit TrimRig(std::int64_t duration)
        : hotkeys(GetHotkeyManager())
        , window(std::make_unique<QWidget>())
        , timeline(Unparented(new Details::Timeline(window.get())))
        , cutControls(Unparented(new Details::PlayerCutControls(window.get())))
        , zoomSlider(Unparented(new Details::ZoomSlider(window.get())))
        , scrollbar(Unparented(new Details::PlayerZoomScrollbar(window.get())))
        , timeScale(Unparented(new Gui::Details::TimeScale(window.get())))
    {
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(cutControls.get());
        layout->addWidget(timeScale.get());
        layout->addWidget(timeline.get());
        layout->addWidget(scrollbar.get());
        layout->addWidget(zoomSlider.get());
        // Widgets count as visible only once their window is shown, which the delete button check
        // relies on. The fixed size keeps images from two rigs comparable.
        window->resize(800, 300);
        window->show();
        zoom = std::make_shared<Adapters::ZoomPresenter>(
            timeline, cutControls, zoomSlider, scrollbar, timeScale, zoomSlider);
        presenter = std::make_shared<Adapters::TimelinePresenter>(zoom, timeline, cutControls);
        // Added before the bounds and limits are set, so notices raised by that setup are counted
        // too; tests that need an exact number of changes take a starting count first.
        presenter->AddObserver(&recorder);
        presenter->SetTimeBounds(0, duration);
        presenter->SetMinimalIntervalLength(4200);
        // Leaves room for one segment of minimal length: a 10 s file gives 9995800 microseconds. A
        // duration of 0 gives -4200.
        presenter->SetDeletedDurationLimit(duration - 4200);
        // As the trim model does once it has handed over the segments.
        presenter->UpdateControls();
    }

    ~TrimRig()
    {
        // The presenter was given a plain pointer to the recorder, so it is taken off before
        // teardown begins.
        presenter->RemoveObserver(&recorder);
        // Presenters go before the widgets they observe.
        presenter.reset();
        zoom.reset();
    }

    // Matches the exact microsecond and skips markers of other types; returns nullptr if there is
    // none. The pointer is borrowed, and an edit may remove its marker, so look it up again after
    // each one.
    Adapters::ITimelineMarker* CutMarkerAt(std::int64_t time) const
    {
        for (Adapters::ITimelineMarker* marker : timeline->GetMarkers()) {
            if (marker->GetType() == Adapters::ITimelineMarker::Type::Cut && marker->GetTime() == time) {
                return marker;
            }
        }
        return nullptr;
    }

    // Declaration order matters: members are destroyed in reverse, so the widgets are released
    // before the window and the hotkey manager reference is dropped last.
    std::shared_ptr<Zelmar::App::HotkeyManager> hotkeys;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<Details::Timeline> timeline;
    std::shared_ptr<Details::PlayerCutControls> cutControls;
    std::shared_ptr<Details::ZoomSlider> zoomSlider;
    std::shared_ptr<Details::PlayerZoomScrollbar> scrollbar;
    std::shared_ptr<Gui::Details::TimeScale> timeScale;
    std::shared_ptr<Adapters::ZoomPresenter> zoom;
    std::shared_ptr<Adapters::TimelinePresenter> presenter;
    PresenterRecorder recorder;
};

} // namespace TrimTest
