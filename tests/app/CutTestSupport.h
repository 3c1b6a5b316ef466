/*
 * Builds segment lists and provides fakes that let tests play the user's part in the trim window.
 * The fakes keep what the model sets in public fields, and their click, report and drag methods
 * notify registered observers just as an edit would. A test therefore acts on a fake, the model
 * under test reacts, and the outcome is read from the fakes' fields or from the ListRecorder.
 * Observers are held in event handler lists and run inside the call that notifies them, so the
 * outcome can be read as soon as that call returns.
 */
#pragma once

#include "Features/AIUpscaling/Entities/IItemEditor.h"
#include "Features/Cut/Adapters/ICutItemCollectionPanel.h"
#include "Features/Cut/Adapters/ITimelinePresenter.h"
#include "Features/Cut/Adapters/IUndoRedoControls.h"
#include "Features/Cut/Entities/IPlayer.h"
#include "Features/Cut/UseCases/ICutPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Stand-ins for the trim window's widgets and for the timeline presenter, so the model can be
// driven as the user would drive the real window.
namespace Zelmar::CutTest {

using Ostrel::Entities::CutInterval;
using Intervals = std::vector<CutInterval>;

// Times are in microseconds.
constexpr std::int64_t Second = 1000000;

// Segments from marker times over [0, end): "|1s|2s|" style edits are made with this.
inline Intervals Segments(const std::vector<std::int64_t>& markers, std::int64_t end)
{
    // A marker at 4 s with end 10 s gives 1:0-4 s and 2:4-10 s. Markers must be in ascending
    // order, since they are not sorted here and each one starts the next segment.
    Intervals list;
    std::int64_t start = 0;
    std::uint32_t number = 1;
    for (const std::int64_t marker : markers) {
        list.emplace_back(number++, start, marker, false);
        start = marker;
    }
    // No markers means an empty list, not one segment over the whole length. The model's state
    // before the first marker is compared with such an empty list.
    if (!markers.empty()) {
        list.emplace_back(number, start, end, false);
    }
    return list;
}

// Works on its own copy, so a shared list such as a constant can be passed in. A number that is
// not in the list leaves the copy unchanged.
inline Intervals WithDeleted(Intervals list, std::uint32_t number, bool deleted = true)
{
    for (CutInterval& interval : list) {
        if (interval.number == number) {
            interval.deleted = deleted;
        }
    }
    return list;
}

// Numbers do not count in list equality; this shows the whole list for failure messages.
inline std::string Describe(const Intervals& list)
{
    std::string text = "[";
    for (const CutInterval& interval : list) {
        text += " " + std::to_string(interval.number) + ":" + std::to_string(interval.start) + "-"
            + std::to_string(interval.end) + (interval.deleted ? "D" : "") + (interval.saved ? "S" : "");
    }
    return text + " ]";
}

// One row of the segment panel. The setters that tests have no use for do nothing, and the click
// methods send the row's current number, so a row renumbered through SetNumber reports the new
// one.
class FakeRow : public Ostrel::Adapters::ICutItemCollectionDelegate {
public:
    explicit FakeRow(unsigned number)
        : number(number)
    {
    }
    void RegisterEventHandler(Ostrel::Adapters::ICutItemCollectionDelegateObserver* o) override
    {
        observers.RegisterEventHandler(o);
    }
    void UnregisterEventHandler(Ostrel::Adapters::ICutItemCollectionDelegateObserver* o) override
    {
        observers.UnregisterEventHandler(o);
    }
    void SetState(const Ostrel::Adapters::CutItemState& s) override { state = s; }
    void SetNumber(const unsigned int& n) override { number = n; }
    void SetStart(const std::int64_t&) override { }
    void SetEnd(const std::int64_t&) override { }
    void SetProgress(int percentage) override { progress = percentage; }
    void SetChecked(bool c) override
    {
        // A disabled row keeps its check mark, so the order of SetEnabled and SetChecked matters
        // to the caller.
        if (enabled) {
            checked = c;
        }
    }
    void SetCheckable(bool) override { }
    void SetCompletedVisible(bool) override { }
    void SetEnabled(bool e) override { enabled = e; }
    // Buttons are keyed by their enum value, and one that was never set has no entry in the map.
    void SetButtonEnabled(Ostrel::Adapters::CutItemButton button, bool e) override { buttons[int(button)] = e; }
    void DeleteLater() override { }

    // Notifies whatever the state of the button, so a test can click without enabling it first.
    void ClickDelete() { observers.Notify(&Ostrel::Adapters::ICutItemCollectionDelegateObserver::OnCutClicked, number); }
    void ClickRestore()
    {
        observers.Notify(&Ostrel::Adapters::ICutItemCollectionDelegateObserver::OnRestoreClicked, number);
    }
    void ClickSave() { observers.Notify(&Ostrel::Adapters::ICutItemCollectionDelegateObserver::OnSaveClicked, number); }
    void ClickCancel()
    {
        observers.Notify(&Ostrel::Adapters::ICutItemCollectionDelegateObserver::OnCancelClicked, number);
    }

    unsigned number;
    Ostrel::Adapters::CutItemState state = Ostrel::Adapters::CutItemState::Active;
    int progress = 0;
    bool checked = false;
    bool enabled = true;
    std::map<int, bool> buttons;
    Core::EventHandlerList<Ostrel::Adapters::ICutItemCollectionDelegateObserver> observers;
};

// Owns the rows and hands out raw pointers to them. Its own observers are ignored, so the model
// hears from the panel through the rows alone.
class FakePanel : public Ostrel::Adapters::ICutItemCollectionPanel {
public:
    void RegisterEventHandler(Ostrel::Adapters::ICutItemCollectionPanelObserver*) override { }
    void UnregisterEventHandler(Ostrel::Adapters::ICutItemCollectionPanelObserver*) override { }
    Ostrel::Adapters::ICutItemCollectionDelegate* AddItem(
        const unsigned& number, const std::int64_t&, const std::int64_t&) override
    {
        // The row lives on the heap, so the returned pointer stays valid when the vector grows.
        rows.push_back(std::make_unique<FakeRow>(number));
        return rows.back().get();
    }
    int GetSavingOption() const override { return option; }
    void SetSavingOption(int o) override { option = o; }
    void ClearItems() override
    {
        // A click handler may lead to the list being rebuilt while the clicked row is still
        // notifying. Moving the rows here instead of destroying them keeps that row, and pointers
        // the model may still hold, alive.
        old.insert(old.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        rows.clear();
    }
    void SetPanelMode(int m) override { mode = m; }
    void SetControlsEnabled(bool e) override { controlsEnabled = e; }
    void EnsureItemVisible(Ostrel::Adapters::ICutItemCollectionDelegate*) override { }

    // Looks in the current rows and not in the old ones, so the pointer should be fetched again
    // after each edit that may rebuild the list. The result is null when no row has the number.
    FakeRow* Row(unsigned number)
    {
        for (auto& row : rows) {
            if (row->number == number) {
                return row.get();
            }
        }
        return nullptr;
    }

    int option = 0;
    int mode = 0;
    bool controlsEnabled = true;
    std::vector<std::unique_ptr<FakeRow>> rows;
    // Rows of earlier lists stay alive, as widgets scheduled for deletion do.
    std::vector<std::unique_ptr<FakeRow>> old;
};

// Behaves as the timeline presenter does towards the cut presenter: it holds the list it was
// given and reports the lists that marker edits make. With echo set it reports every list it is
// given back at once, as the real one may.
class FakeTimelinePresenter : public Ostrel::Adapters::ITimelinePresenter {
public:
    using Observer = Ostrel::Adapters::ITimelinePresenterEventObserver;
    using Presented = std::vector<Ostrel::Adapters::PresenterCutInterval>;

    void RegisterEventHandler(Observer* o) override { observers.RegisterEventHandler(o); }
    void UnregisterEventHandler(Observer* o) override { observers.UnregisterEventHandler(o); }
    void SetTimeBounds(std::int64_t s, std::int64_t e) override
    {
        start = s;
        end = e;
    }
    void SetMinimalIntervalLength(std::int64_t) override { }
    void SetDeletedDurationLimit(std::int64_t) override { }
    void SetMode(std::int32_t) override { }
    bool IsControlEnabled(Ostrel::Adapters::PlayerCutControl) const override { return true; }
    void SetControlEnabled(Ostrel::Adapters::PlayerCutControl, bool) override { }
    void SetIntervals(const Presented& intervals) override
    {
        // The list is stored before observers are told, so a handler that reads the presenter
        // already sees the new one. With echo on, the handler runs before SetIntervals returns,
        // which puts the caller inside its own update.
        list = intervals;
        if (echo) {
            observers.Notify(&Observer::OnIntervalsChanged, list);
        }
    }
    // Stays silent even with echo on.
    void ClearIntervals() override { list.clear(); }
    void SetMarkersEnabled(bool enabled) override { markersEnabled = enabled; }
    void SetPlayerState(std::int32_t state) override { playerState = state; }
    void SetPlaybackTime(std::int64_t time) override { playbackTime = time; }
    bool IsCutAllowed() const override { return cutAllowed; }
    void UpdateControls() override { }

    // What the user's marker edits make of the list.
    void Report(const Intervals& intervals)
    {
        // Stored first and then reported, whatever echo says, because this is the user's edit and
        // not an answer to the model.
        list.assign(intervals.begin(), intervals.end());
        observers.Notify(&Observer::OnIntervalsChanged, list);
    }
    void Drag(const Intervals& intervals)
    {
        // The list changes between the start and finish notices, so the model sees the whole drag
        // as bracketed.
        observers.Notify(&Observer::OnMarkerDragStarted);
        Report(intervals);
        observers.Notify(&Observer::OnMarkerDragFinished);
    }

    // Strips the presenter's wrapper from each entry so that the list can be compared with one
    // made by Segments.
    Intervals Plain() const
    {
        Intervals plain;
        for (const auto& interval : list) {
            plain.push_back(interval.interval);
        }
        return plain;
    }

    bool echo = false;
    bool cutAllowed = true;
    bool markersEnabled = true;
    // Both -1 values mean that nothing has been set yet.
    std::int32_t playerState = -1;
    std::int64_t playbackTime = -1;
    std::int64_t start = 0;
    std::int64_t end = 0;
    Presented list;
    Core::EventHandlerList<Observer> observers;
};

class FakeUndoRedoControls : public Ostrel::Adapters::IUndoRedoControls {
public:
    void RegisterEventHandler(Ostrel::Adapters::IUndoRedoControlsObserver* o) override { observers.RegisterEventHandler(o); }
    void UnregisterEventHandler(Ostrel::Adapters::IUndoRedoControlsObserver* o) override
    {
        observers.UnregisterEventHandler(o);
    }
    // Throws for a control that is not in the map; the map starts with entries 0 and 1, both off.
    bool IsEnabled(Ostrel::Adapters::UndoRedoControl c) const override { return enabled.at(int(c)); }
    void SetEnabled(Ostrel::Adapters::UndoRedoControl c, bool e) override { enabled[int(c)] = e; }

    // Neither click looks at the enabled flags, so a test can also check that a click with nothing
    // to undo or redo is harmless to the lists.
    void ClickUndo() { observers.Notify(&Ostrel::Adapters::IUndoRedoControlsObserver::OnUndoClicked); }
    void ClickRedo() { observers.Notify(&Ostrel::Adapters::IUndoRedoControlsObserver::OnRedoClicked); }

    // Entry 0 is undo and entry 1 is redo, as the tests read them.
    std::map<int, bool> enabled { { 0, false }, { 1, false } };
    Core::EventHandlerList<Ostrel::Adapters::IUndoRedoControlsObserver> observers;
};

// Starts paused, and nothing in the class resumes it; a test that needs a playing player sets the
// field. Pauses are counted even when it is already paused.
class FakePlayer : public Ostrel::Entities::IPlayer {
public:
    void RegisterEventHandler(Ostrel::Entities::IPlayerObserver* o) override { observers.RegisterEventHandler(o); }
    void UnregisterEventHandler(Ostrel::Entities::IPlayerObserver* o) override { observers.UnregisterEventHandler(o); }
    void Pause() override
    {
        ++pauses;
        paused = true;
    }
    bool IsPaused() const override { return paused; }

    bool paused = true;
    int pauses = 0;
    Core::EventHandlerList<Ostrel::Entities::IPlayerObserver> observers;
};

// Counts Apply calls without telling anyone, while the reset and closed notices are passed on to
// the observers.
class FakeItemEditor : public Ostrel::Entities::IItemEditor {
public:
    void RegisterEventHandler(Ostrel::Entities::IItemEditorPublisher* o) override { observers.RegisterEventHandler(o); }
    void UnregisterEventHandler(Ostrel::Entities::IItemEditorPublisher* o) override
    {
        observers.UnregisterEventHandler(o);
    }
    bool IsApplied() override { return false; }
    void NotifyItemChanged() override { }
    void SetButtonState(int button, bool e) override { buttons[button] = e; }
    void Apply() override { ++applies; }
    void NotifyReset() override { observers.Notify(&Ostrel::Entities::IItemEditorPublisher::OnReset); }
    void NotifyEditorClosed() override { observers.Notify(&Ostrel::Entities::IItemEditorPublisher::OnEditorClosed); }
    void SetControlsEnabled(bool e) override { controlsEnabled = e; }

    int applies = 0;
    bool controlsEnabled = true;
    std::map<int, bool> buttons;
    Core::EventHandlerList<Ostrel::Entities::IItemEditorPublisher> observers;
};

// Keeps the last list the cut presenter reported.
class ListRecorder : public Ostrel::UseCases::CutPresenterEventObserverBase {
public:
    void OnIntervalsChanged(const Intervals& intervals) override
    {
        last = intervals;
        ++reports;
    }
    void OnSaveRequested(const Intervals& intervals) override { saveRequests.push_back(intervals); }
    void OnSegmentSaved(std::uint32_t number) override { saved.push_back(number); }

    Intervals last;
    int reports = 0;
    std::vector<Intervals> saveRequests;
    std::vector<std::uint32_t> saved;
};

} // namespace Zelmar::CutTest
