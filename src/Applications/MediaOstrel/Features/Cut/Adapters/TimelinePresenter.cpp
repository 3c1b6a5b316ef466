/*
 * Keeps the cut markers, the segments between them and the state of the cut buttons in step. The
 * markers and the two time bounds are the source of the segment list: a change of markers leads to
 * a rebuilt list, which takes the deleted and saved flags over from the old one, then to a new
 * selection and a report to the timeline and the observers. Setting a marker's time can call back
 * into this code, so handlers may run nested and are written for it. Bounds have to be set before
 * segments are given, since markers and list are derived from them.
 */
#include "Features/Cut/Adapters/TimelinePresenter.h"

#include "Features/Cut/Adapters/ITimeline.h"
#include "Features/Cut/Adapters/ITimelineMarker.h"
#include "Features/Cut/Adapters/IZoomPresenter.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace Zelmar::Ostrel::Adapters {

namespace {

using Intervals = std::vector<PresenterCutInterval>;
using MarkerType = ITimelineMarker::Type;

// Microseconds, so 70 ms: a deleted segment is skipped shortly before the playhead reaches it.
constexpr std::int64_t SkipLookAhead = 70000;
constexpr std::int64_t OneHour = 3600000000;

// The marker and the cut bar both have a cut notification of the same name that mean different
// things (add a marker here; delete the selected segment); each side gets its own name.
class MarkerSide : public ITimelineMarkerEventObserver {
public:
    void OnCutClicked() final { OnMarkerCutClicked(); }
    virtual void OnMarkerCutClicked() = 0;
};

class ControlsSide : public IPlayerCutControlsEventObserver {
public:
    void OnCutClicked() final { OnControlsCutClicked(); }
    virtual void OnControlsCutClicked() = 0;
};

} // namespace

class TimelinePresenter::Impl : public MarkerSide, public ControlsSide, public IZoomPresenterEventObserver {
public:
    Impl(TimelinePresenter* owner, std::shared_ptr<IZoomPresenter> zoomPresenter, std::shared_ptr<ITimeline> timeline,
        std::shared_ptr<IPlayerCutControls> cutControls)
        : zoomPresenter(std::move(zoomPresenter))
        , timeline(std::move(timeline))
        , cutControls(std::move(cutControls))
        , playbackMarker(this->timeline ? this->timeline->GetPlaybackMarker() : nullptr)
        , observers(owner->m_observers)
    {
        if (playbackMarker) {
            playbackMarker->AddObserver(static_cast<ITimelineMarkerEventObserver*>(this));
        }
        if (this->zoomPresenter) {
            this->zoomPresenter->AddObserver(static_cast<IZoomPresenterEventObserver*>(this));
        }
        if (this->cutControls) {
            this->cutControls->AddObserver(static_cast<IPlayerCutControlsEventObserver*>(this));
        }
    }

    ~Impl() override
    {
        if (cutControls) {
            cutControls->RemoveObserver(static_cast<IPlayerCutControlsEventObserver*>(this));
        }
        if (playbackMarker) {
            playbackMarker->RemoveObserver(static_cast<ITimelineMarkerEventObserver*>(this));
        }
        for (auto& [id, marker] : markers) {
            marker->RemoveObserver(static_cast<ITimelineMarkerEventObserver*>(this));
        }
        if (zoomPresenter) {
            zoomPresenter->RemoveObserver(static_cast<IZoomPresenterEventObserver*>(this));
        }
    }

    std::int64_t PlaybackMarkerTime() const { return playbackMarker ? playbackMarker->GetTime() : lastPlaybackTime; }

    void NotifyChanged() { observers.Notify(&ITimelinePresenterEventObserver::OnIntervalsChanged, intervals); }

    void GiveListToTimeline()
    {
        if (!timeline) {
            return;
        }
        // Outside trim mode the timeline is the player's: it spans what plays, not the source
        // the segments were cut from.
        if (mode == 1) {
            timeline->SetCutIntervals(intervals);
        } else {
            timeline->ClearCutIntervals();
        }
    }

    // Step A.
    Intervals BuildList() const
    {
        Intervals list;
        // Without markers the list is empty: an uncut file is not shown as one whole segment.
        if (markers.empty()) {
            return list;
        }
        // The ordered set sorts the markers and drops duplicates, so two markers at one time, or
        // one on a bound, make no empty segment. Bounds 0 and 100 with markers at 60 and 30 give
        // 0-30, 30-60 and 60-100, numbered 1 to 3.
        std::set<std::int64_t> times { lowerBound, upperBound };
        for (const auto& [id, marker] : markers) {
            times.insert(marker->GetTime());
        }
        std::uint32_t number = 1;
        for (auto current = times.begin(), next = std::next(times.begin()); next != times.end(); ++current, ++next) {
            list.emplace_back(Entities::CutInterval(number++, *current, *next, false));
        }
        return list;
    }

    // Step B.
    bool Rebuild(const ITimelineMarker* moved)
    {
        // Replaces the list by one made from the markers and tells whether it differs. Fresh
        // records are unselected, so a list that held a selected record counts as changed, and
        // Select has to run afterwards to mark one again.
        Intervals fresh = BuildList();
        // Summed up anew on each rebuild from the flags carried over; IsCutAllowed and
        // OnCutMarkerMoved compare it with deletedLimit.
        deletedDuration = 0;
        for (PresenterCutInterval& record : fresh) {
            // A moved marker can make the list longer, as when it leaves a bound it sat on. The
            // new outer segment beside it then keeps its default flags instead of inheriting them
            // through the bound: with the marker going from 0 to 10, 0-10 is not deleted even if
            // 0-50 was.
            if (moved && fresh.size() > intervals.size()) {
                const std::int64_t time = moved->GetTime();
                if ((record.interval.start == lowerBound && record.interval.end == time)
                    || (record.interval.end == upperBound && record.interval.start == time)) {
                    continue;
                }
            }
            // One equal edge is enough, and the first match wins. So a segment keeps its deleted
            // flag when one of its markers moves, and both halves of a split one inherit it: 20-80
            // cut at 40 gives 20-40 by its start and 40-80 by its end.
            const auto found
                = std::find_if(intervals.begin(), intervals.end(), [&record](const PresenterCutInterval& c) {
                      return c.interval.start == record.interval.start || c.interval.end == record.interval.end;
                  });
            if (found == intervals.end()) {
                continue;
            }
            // The saved flag goes over only if the span is unchanged, whereas deletion survives a
            // resize.
            if (found->interval.start == record.interval.start && found->interval.end == record.interval.end) {
                record.interval.saved = found->interval.saved;
            }
            record.interval.deleted = found->interval.deleted;
            if (record.interval.deleted) {
                deletedDuration += record.Length();
            }
        }
        if (fresh == intervals) {
            // Equal lists may still be numbered apart (a collapse leaves gaps in the numbers).
            for (std::size_t index = 0; index < fresh.size(); ++index) {
                // The numbers matter to the skip in OnPlaybackMoved, which looks for the next
                // segment by a greater number.
                intervals[index].interval.number = fresh[index].interval.number;
            }
            return false;
        }
        intervals = std::move(fresh);
        return true;
    }

    // Step C: the record inside the list, or null for the default (not valid) record.
    PresenterCutInterval* SegmentAt(std::int64_t time)
    {
        // Segments are half open, so a time on a shared edge belongs to the right-hand one: with
        // 0-30 and 30-60, 30 finds the second. A time at or past the end of the last finds the
        // last, and a time before the first finds none.
        for (PresenterCutInterval& record : intervals) {
            if (record.interval.start <= time && time < record.interval.end) {
                return &record;
            }
        }
        if (!intervals.empty() && time >= intervals.back().interval.end) {
            return &intervals.back();
        }
        return nullptr;
    }

    const PresenterCutInterval* SegmentAt(std::int64_t time) const { return const_cast<Impl*>(this)->SegmentAt(time); }

    void SelectRecord(PresenterCutInterval& record)
    {
        record.selected = true;
        // A copy of the interval, not a pointer, so the selection can be found again after Rebuild
        // has replaced the list.
        selectedInterval = record.interval;
    }

    // Step D.
    bool Select(std::int64_t time, int selectionMode)
    {
        if (intervals.empty() || markers.empty()) {
            return false;
        }
        const Intervals before = intervals;
        for (PresenterCutInterval& record : intervals) {
            record.selected = false;
        }
        PresenterCutInterval* segment = SegmentAt(time);
        if (!segment) {
            return false;
        }
        // Mode 0 takes the segment before the one at the time, or the first if there is none
        // before. With 0-30, 30-60 and the playhead on a marker just added at 30, the lookup gives
        // 30-60 and 0-30 is selected.
        if (selectionMode == 0) {
            const auto index = static_cast<std::size_t>(segment - intervals.data());
            SelectRecord(intervals[index > 0 ? index - 1 : 0]);
        } else if (selectionMode == 1) {
            SelectRecord(*segment);
        } else {
            // The remaining mode follows the former selection through a resize by an edge that
            // stayed: 30-60 selected and its start moved to 40 is found again as 40-60 by the end.
            // SelectRecord changes selectedInterval inside the loop, so the later records are
            // compared with the new one and just one half of a split segment gets selected.
            bool any = false;
            for (PresenterCutInterval& record : intervals) {
                if (record.interval.start == selectedInterval.start || record.interval.end == selectedInterval.end) {
                    SelectRecord(record);
                    any = true;
                }
            }
            if (!any) {
                SelectRecord(*segment);
            }
        }
        return intervals != before;
    }

    // Step E.
    void RebuildAndPublish()
    {
        // Rebuild has to come first, since Select works on its records. An empty list is always
        // published so that the timeline and the observers drop the old segments.
        const bool changed = Rebuild(nullptr);
        const bool selection = Select(PlaybackMarkerTime(), 0);
        if (changed || selection || intervals.empty()) {
            GiveListToTimeline();
            NotifyChanged();
        }
    }

    // Step F.
    bool IsCutAllowed() const
    {
        if (intervals.empty() || mode != 1) {
            return false;
        }
        // The last kept segment must remain, or nothing of the file would be left.
        const auto kept = std::count_if(intervals.begin(), intervals.end(),
            [](const PresenterCutInterval& record) { return !record.interval.deleted; });
        if (kept == 1) {
            return false;
        }
        const PresenterCutInterval* segment = SegmentAt(PlaybackMarkerTime());
        // Both comparisons are strict: a segment of exactly minimalLength is refused, and so is
        // each cut while deletedLimit still has its initial 0.
        return segment && deletedDuration < deletedLimit && segment->Length() > minimalLength;
    }

    const PresenterCutInterval* FirstEndingAt(std::int64_t time) const
    {
        const auto found = std::find_if(intervals.begin(), intervals.end(),
            [time](const PresenterCutInterval& record) { return record.interval.end == time; });
        return found == intervals.end() ? nullptr : &*found;
    }

    const PresenterCutInterval* FirstStartingAt(std::int64_t time) const
    {
        const auto found = std::find_if(intervals.begin(), intervals.end(),
            [time](const PresenterCutInterval& record) { return record.interval.start == time; });
        return found == intervals.end() ? nullptr : &*found;
    }

    // Step G.
    void UpdateButtons()
    {
        const std::int64_t time = PlaybackMarkerTime();
        bool markerAtTime = false;
        for (auto& [id, marker] : markers) {
            const std::int64_t markerTime = marker->GetTime();
            const PresenterCutInterval* left = FirstEndingAt(markerTime);
            const PresenterCutInterval* right = FirstStartingAt(markerTime);
            // Deleting a marker merges its two neighbours into one record with one deleted flag,
            // so the button is shown only if both agree, and only while the playhead rests on the
            // marker.
            const bool sameFlags = !left || !right || left->interval.deleted == right->interval.deleted;
            marker->SetButtonState(ITimelineMarker::MarkerButton::Delete, ITimelineMarker::ButtonProperty::Visible,
                sameFlags && time == markerTime && !marker->IsDragging());
            markerAtTime = markerAtTime || time == markerTime;
        }
        const bool addingAllowed = time != lowerBound && time != upperBound && !markerAtTime && mode == 1;
        if (playbackMarker) {
            playbackMarker->SetButtonState(ITimelineMarker::MarkerButton::Cut, ITimelineMarker::ButtonProperty::Visible,
                addingAllowed && !playbackMarker->IsDragging());
        }
        const PresenterCutInterval* segment = SegmentAt(time);
        const bool cutting = IsCutAllowed() && (!segment || !segment->interval.deleted);
        if (cutControls) {
            cutControls->SetEnabled(PlayerCutControl::SetCutMarker, addingAllowed);
            cutControls->SetEnabled(PlayerCutControl::Cut, cutting);
        }
    }

    void Subscribe(ITimelineMarker* marker) { marker->AddObserver(static_cast<ITimelineMarkerEventObserver*>(this)); }
    void Unsubscribe(ITimelineMarker* marker)
    {
        marker->RemoveObserver(static_cast<ITimelineMarkerEventObserver*>(this));
    }

    // Step M.
    void RemoveAllCutMarkers()
    {
        if (timeline) {
            for (ITimelineMarker* marker : timeline->GetMarkers()) {
                if (marker && marker->GetType() == MarkerType::Cut) {
                    Unsubscribe(marker);
                    timeline->RemoveMarker(marker);
                }
            }
            timeline->ClearCutIntervals();
        }
        // The interval list itself is left alone, which lets SetMode build the markers again from
        // it later.
        markers.clear();
        markerTimes.clear();
    }

    ITimelineMarker* CreateCutMarker(std::int64_t time)
    {
        if (!timeline) {
            return nullptr;
        }
        ITimelineMarker* marker = timeline->AddMarker(MarkerType::Cut, time);
        if (!marker) {
            return nullptr;
        }
        Subscribe(marker);
        markers.emplace(marker->GetId(), marker);
        // The time is read back from the marker rather than taken from the argument;
        // CollapseCutIntervals measures the next move from it.
        markerTimes[marker->GetId()] = marker->GetTime();
        return marker;
    }

    // Step J, item 2.
    void RecreateMarkers()
    {
        RemoveAllCutMarkers();
        // One marker stands at the end of each segment up to the one that ends at the upper bound:
        // 0-30, 30-60 and 60-100 with the bound 100 give markers at 30 and 60. With the bound not
        // yet set, 100 would get a marker too.
        for (const PresenterCutInterval& record : intervals) {
            if (record.interval.end == upperBound) {
                break;
            }
            ITimelineMarker* marker = CreateCutMarker(record.interval.end);
            if (marker && zoomPresenter) {
                zoomPresenter->UpdateMarkerVisibility(marker);
            }
        }
    }

    // Step Q.
    bool CollapseCutIntervals(ITimelineMarker* marker)
    {
        // Handles a marker that jumped over others in one move: the segments and markers it passed
        // are removed. markerTimes still holds the position from before the move, which the marker
        // itself no longer gives.
        const std::uint16_t id = marker->GetId();
        const std::int64_t previous = markerTimes[id];
        const std::int64_t now = marker->GetTime();
        if (previous == now) {
            return false;
        }
        // Its destructor runs at every return below, so markerTimes matches the markers again
        // whether or not something collapsed.
        struct Refresh {
            Impl& impl;
            ~Refresh()
            {
                impl.markerTimes.clear();
                for (const auto& [markerId, held] : impl.markers) {
                    impl.markerTimes[markerId] = held->GetTime();
                }
            }
        } refresh { *this };

        bool collapsed = false;
        if (now < previous) {
            const PresenterCutInterval* left = FirstEndingAt(previous);
            if (left && left->interval.start >= now) {
                collapsed = true;
                // Marker 60 moved to 20 in 0-30, 30-60, 60-100: the first ends at 20 now, the
                // second is erased and the third starts at 20, which leaves 0-20 and 20-100 with
                // their own flags for Rebuild to take over.
                for (auto record = intervals.begin(); record != intervals.end();) {
                    auto& interval = record->interval;
                    if (interval.start == previous) {
                        interval.start = now;
                    } else if (now <= interval.start && interval.start < previous) {
                        record = intervals.erase(record);
                        continue;
                    } else if (now <= interval.end && interval.end < previous) {
                        interval.end = now;
                    }
                    ++record;
                }
            }
        } else {
            const PresenterCutInterval* right = FirstStartingAt(previous);
            if (right && right->interval.end <= now) {
                collapsed = true;
                // The mirror case: marker 30 moved to 80 in the same list leaves 0-80 and 80-100.
                for (auto record = intervals.begin(); record != intervals.end();) {
                    auto& interval = record->interval;
                    if (interval.end == previous) {
                        interval.end = now;
                    } else if (previous < interval.end && interval.end <= now) {
                        record = intervals.erase(record);
                        continue;
                    } else if (previous < interval.start && interval.start <= now) {
                        interval.start = now;
                    }
                    ++record;
                }
            }
        }
        if (!collapsed) {
            return false;
        }
        // Collected first, because erasing from the map inside the loop over it would invalidate
        // the iterator in use. The range includes the new position, so a marker that was landed on
        // goes as well.
        std::vector<std::uint16_t> swallowed;
        for (const auto& [otherId, other] : markers) {
            if (other == marker) {
                continue;
            }
            const std::int64_t time = other->GetTime();
            if ((now <= time && time < previous) || (previous < time && time <= now)) {
                swallowed.push_back(otherId);
            }
        }
        for (std::uint16_t otherId : swallowed) {
            const auto found = markers.find(otherId);
            if (found == markers.end()) {
                continue;
            }
            ITimelineMarker* other = found->second;
            markers.erase(found);
            markerTimes.erase(otherId);
            Unsubscribe(other);
            if (timeline) {
                timeline->RemoveMarker(other);
            }
        }
        return !swallowed.empty();
    }

    // Step H.
    void OnPlaybackMoved(std::int64_t time)
    {
        if (time == lastPlaybackTime) {
            return;
        }
        lastPlaybackTime = time;
        if (playerState == 0 && !pausing) {
            // A deleted segment 30000000-60000000 is found from 29930000 on, and the playhead
            // jumps to the start of the next kept segment, 60000000 if the following one is kept.
            const PresenterCutInterval* ahead = SegmentAt(time + SkipLookAhead);
            if (ahead && ahead->interval.deleted) {
                const std::uint32_t number = ahead->interval.number;
                const auto next
                    = std::find_if(intervals.begin(), intervals.end(), [number](const PresenterCutInterval& r) {
                          return r.interval.number > number && !r.interval.deleted;
                      });
                if (next != intervals.end()) {
                    time = next->interval.start;
                } else {
                    // Until the player reports its pause, the jump back to the start must not be
                    // skipped forward again, or the two jumps would call each other for ever.
                    pausing = true;
                    observers.Notify(&ITimelinePresenterEventObserver::OnPauseRequested);
                    time = 0;
                }
                if (playbackMarker) {
                    playbackMarker->SetTime(time);
                }
                // The nested report may have skipped further on; the position it chose stands.
                if (lastPlaybackTime != time) {
                    return;
                }
                if (timeline) {
                    timeline->SetPlaybackPosition(time);
                }
            }
        }
        if (!intervals.empty() && !markers.empty()) {
            const std::int64_t playbackTime = PlaybackMarkerTime();
            // A playhead dragged along by a cut marker lies on an edge, where a lookup by time
            // would pick the right-hand segment; mode 2 keeps the former selection instead.
            const bool onMarker = std::any_of(markers.begin(), markers.end(),
                [playbackTime](const auto& entry) { return entry.second->GetTime() == playbackTime; });
            Select(time, markerMoving && onMarker ? 2 : 1);
            GiveListToTimeline();
            NotifyChanged();
        }
        if (zoomPresenter) {
            zoomPresenter->SetPlaybackTime(time);
            zoomPresenter->UpdateMarkerVisibility(playbackMarker);
        }
        if (timeline && timeline->GetPlaybackPosition() != time) {
            timeline->SetPlaybackPosition(time);
        }
        markerMoving = false;
        UpdateButtons();
    }

    // Step I.
    void OnCutMarkerMoved(std::int64_t previous, std::int64_t now, std::uint16_t id)
    {
        markerMoving = true;
        const std::int64_t shift = now - previous;
        // Copies, because SetTime below may report back at once and let a nested call replace the
        // list the pointers refer to.
        std::optional<PresenterCutInterval> growing;
        std::optional<PresenterCutInterval> shrinking;
        const PresenterCutInterval* startingHere = FirstStartingAt(previous);
        const PresenterCutInterval* endingHere = FirstEndingAt(previous);
        // Moving left lengthens the segment that starts at the marker and shortens the one that
        // ends there; moving right does the reverse.
        const PresenterCutInterval* grow = shift < 0 ? startingHere : endingHere;
        const PresenterCutInterval* shrink = shift < 0 ? endingHere : startingHere;
        if (grow) {
            growing = *grow;
        }
        if (shrink) {
            shrinking = *shrink;
        }
        const bool shrinkingKept = !shrinking || !shrinking->interval.deleted;
        const bool growingKept = !growing || !growing->interval.deleted;
        // A deleted segment may not grow until the deleted total reaches the limit: with 90
        // deleted, a limit of 100 and a shift of 10 the marker goes back. If both neighbours are
        // deleted the total does not change, so the move is let through.
        if (growing && growing->interval.deleted && std::llabs(shift) + deletedDuration >= deletedLimit
            && shrinkingKept) {
            if (ITimelineMarker* marker = timeline ? timeline->GetMarker(id) : nullptr) {
                marker->SetTime(previous);
            }
        }
        // A deleted segment next to a kept one is held at minimalLength: for 30-40 and a minimum
        // of 10, a dragged end is put back to 30 + 10 and a dragged start to 40 - 10.
        if (shrinking && shrinking->interval.deleted && shrinking->Length() <= minimalLength && growingKept) {
            if (ITimelineMarker* marker = timeline ? timeline->GetMarker(id) : nullptr) {
                marker->SetTime(
                    shift < 0 ? shrinking->interval.start + minimalLength : shrinking->interval.end - minimalLength);
            }
        }
        const auto found = markers.find(id);
        ITimelineMarker* moved = found == markers.end() ? nullptr : found->second;
        if (moved) {
            // Must precede Rebuild, which would otherwise find the markers passed over still in
            // place and make segments for them.
            CollapseCutIntervals(moved);
        }
        Rebuild(moved);
        Select(PlaybackMarkerTime(), 2);
        if (zoomPresenter && moved) {
            zoomPresenter->UpdateMarkerVisibility(moved);
        }
        // This method publishes nothing itself; the list goes out from OnPlaybackMoved once the
        // playhead reports its move to the new time.
        if (playbackMarker) {
            playbackMarker->SetTime(now);
        }
        if (timeline) {
            timeline->SetPlaybackPosition(now);
        }
        UpdateButtons();
    }

    // Step N.
    void AddCutMarkerAtPlayback()
    {
        CreateCutMarker(PlaybackMarkerTime());
        RebuildAndPublish();
        UpdateButtons();
    }

    // ITimelineMarkerEventObserver
    void OnPositionChanged(std::int64_t previous, std::int64_t now, MarkerType type, std::uint16_t id) override
    {
        ++depth;
        if (type == MarkerType::Playback) {
            OnPlaybackMoved(now);
        } else if (type == MarkerType::Cut) {
            OnCutMarkerMoved(previous, now, id);
        } else {
            UpdateButtons();
        }
        // Only the outermost report clears the flag; a nested one returns while the jump that set
        // it may still be under way.
        if (--depth == 0) {
            pausing = false;
        }
    }

    void OnDragStarted(MarkerType type, std::uint16_t) override
    {
        UpdateButtons();
        if (type == MarkerType::Cut) {
            observers.Notify(&ITimelinePresenterEventObserver::OnMarkerDragStarted);
        }
    }

    void OnDragFinished(MarkerType type, std::uint16_t) override
    {
        UpdateButtons();
        if (type == MarkerType::Cut) {
            observers.Notify(&ITimelinePresenterEventObserver::OnMarkerDragFinished);
        }
    }

    void OnMarkerCutClicked() override { AddCutMarkerAtPlayback(); }

    // Step O.
    void OnDeleteClicked(std::uint16_t id) override
    {
        const auto found = markers.find(id);
        if (found != markers.end()) {
            ITimelineMarker* marker = found->second;
            markers.erase(found);
            markerTimes.erase(id);
            Unsubscribe(marker);
            if (timeline) {
                timeline->RemoveMarker(marker);
            }
        }
        RebuildAndPublish();
        UpdateButtons();
        observers.Notify(&ITimelinePresenterEventObserver::OnMarkerDeleted);
    }

    void OnTimeEdited(std::int64_t time) override
    {
        if (playbackMarker) {
            playbackMarker->SetTime(time);
        }
    }

    // IPlayerCutControlsEventObserver
    void OnSetCutMarkerClicked() override { AddCutMarkerAtPlayback(); }

    // Step P.
    void OnControlsCutClicked() override
    {
        if (!intervals.empty()) {
            if (PresenterCutInterval* segment = SegmentAt(selectedInterval.start)) {
                // Set in the old list, from which Rebuild copies it. The comparison there may then
                // find no difference, which is why the list is published again below without a
                // condition.
                segment->interval.deleted = true;
            }
        }
        RebuildAndPublish();
        GiveListToTimeline();
        UpdateButtons();
        NotifyChanged();
        // The observers get each deleted segment, earlier ones included, not just the one cut now.
        Intervals deleted;
        std::copy_if(intervals.begin(), intervals.end(), std::back_inserter(deleted),
            [](const PresenterCutInterval& record) { return record.interval.deleted; });
        observers.Notify(&ITimelinePresenterEventObserver::OnIntervalsDeleted, deleted);
    }

    // IZoomPresenterEventObserver
    void OnWindowMovedByUser() override { observers.Notify(&ITimelinePresenterEventObserver::OnPauseRequested); }

    std::int32_t mode = 1;
    std::shared_ptr<IZoomPresenter> zoomPresenter;
    std::shared_ptr<ITimeline> timeline;
    std::shared_ptr<IPlayerCutControls> cutControls;
    // Initialised from the timeline member, so it must stay declared after it.
    ITimelineMarker* playbackMarker;
    std::map<std::uint16_t, ITimelineMarker*> markers;
    std::map<std::uint16_t, std::int64_t> markerTimes;
    Intervals intervals;
    Entities::CutInterval selectedInterval;
    bool markerMoving = false;
    std::int64_t lowerBound = 0;
    std::int64_t upperBound = 0;
    std::int64_t minimalLength = 0;
    std::int64_t deletedLimit = 0;
    std::int64_t deletedDuration = 0;
    std::int64_t lastPlaybackTime = 0;
    // The skip over deleted segments works in state 0 alone; the initial 1 keeps it off until
    // SetPlayerState is called.
    std::int32_t playerState = 1;
    // Set while a pause asked for by the skip over deleted segments has not reached the player.
    bool pausing = false;
    int depth = 0;
    Core::EventHandlerList<ITimelinePresenterEventObserver, Core::SyncExecutePolicy>& observers;
};

TimelinePresenter::TimelinePresenter(std::shared_ptr<IZoomPresenter> zoomPresenter, std::shared_ptr<ITimeline> timeline,
    std::shared_ptr<IPlayerCutControls> cutControls)
    : m_impl(std::make_unique<Impl>(this, std::move(zoomPresenter), std::move(timeline), std::move(cutControls)))
{
}

TimelinePresenter::~TimelinePresenter() = default;

void TimelinePresenter::RegisterEventHandler(ITimelinePresenterEventObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void TimelinePresenter::UnregisterEventHandler(ITimelinePresenterEventObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void TimelinePresenter::SetTimeBounds(std::int64_t start, std::int64_t end)
{
    Impl& impl = *m_impl;
    if (start == impl.lowerBound && end == impl.upperBound) {
        return;
    }
    // Neither the markers nor the list are rebuilt here, so new bounds reach the segments with the
    // next marker change or SetIntervals.
    impl.lowerBound = start;
    impl.upperBound = end;
    if (impl.zoomPresenter) {
        impl.zoomPresenter->SetTimeBounds(start, end);
    }
    if (ITimelineMarker* marker = impl.timeline ? impl.timeline->GetPlaybackMarker() : nullptr) {
        // Exactly one hour already gets the form with hours.
        marker->SetTimeFormat(end - start >= OneHour ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("mm:ss.zzz"));
    }
}

void TimelinePresenter::SetMinimalIntervalLength(std::int64_t length)
{
    m_impl->minimalLength = length;
}

void TimelinePresenter::SetDeletedDurationLimit(std::int64_t limit)
{
    m_impl->deletedLimit = limit;
}

void TimelinePresenter::SetMode(std::int32_t mode)
{
    Impl& impl = *m_impl;
    if (mode == impl.mode) {
        return;
    }
    impl.mode = mode;
    if (impl.zoomPresenter) {
        impl.zoomPresenter->SetZoomEnabled(mode == 1);
        impl.zoomPresenter->SetZoomLevelControlVisible(mode == 1);
    }
    if (mode == 0) {
        impl.RemoveAllCutMarkers();
        if (impl.zoomPresenter) {
            impl.zoomPresenter->ResetZoom();
        }
        impl.UpdateButtons();
    } else if (mode == 1) {
        // The segments given while the timeline was the player's come back as markers.
        if (impl.intervals.empty()) {
            return;
        }
        impl.RecreateMarkers();
        impl.RebuildAndPublish();
        impl.UpdateButtons();
    } else {
        impl.UpdateButtons();
    }
}

bool TimelinePresenter::IsControlEnabled(PlayerCutControl control) const
{
    if (!m_impl->cutControls) {
        return false;
    }
    return m_impl->cutControls->IsEnabled(
        control == PlayerCutControl::Cut ? PlayerCutControl::Cut : PlayerCutControl::SetCutMarker);
}

void TimelinePresenter::SetControlEnabled(PlayerCutControl control, bool enabled)
{
    if (m_impl->cutControls) {
        // Holds only until the next UpdateButtons, which sets both controls from the current
        // state.
        m_impl->cutControls->SetEnabled(
            control == PlayerCutControl::Cut ? PlayerCutControl::Cut : PlayerCutControl::SetCutMarker, enabled);
    }
}

void TimelinePresenter::SetIntervals(const std::vector<PresenterCutInterval>& intervals)
{
    Impl& impl = *m_impl;
    // The presenter's own list may be passed in; then there is nothing to copy.
    if (&intervals != &impl.intervals) {
        impl.intervals = intervals;
    }
    if (impl.mode != 1) {
        // Kept for trim mode: the player's timeline shows neither markers nor segments.
        impl.UpdateButtons();
        return;
    }
    // The markers come from the given spans, and the list is then built again from the markers,
    // with the flags taken over by edge. A single segment that spans the whole file makes no
    // marker and so ends as an empty list.
    impl.RecreateMarkers();
    impl.RebuildAndPublish();
    impl.UpdateButtons();
}

void TimelinePresenter::ClearIntervals()
{
    Impl& impl = *m_impl;
    impl.intervals.clear();
    impl.RemoveAllCutMarkers();
    if (impl.zoomPresenter) {
        impl.zoomPresenter->ResetZoom();
    }
}

void TimelinePresenter::SetMarkersEnabled(bool enabled)
{
    Impl& impl = *m_impl;
    if (impl.playbackMarker) {
        // Enabled is separate from Visible, which UpdateButtons controls.
        impl.playbackMarker->SetButtonState(
            ITimelineMarker::MarkerButton::Cut, ITimelineMarker::ButtonProperty::Enabled, enabled);
    }
    for (auto& [id, marker] : impl.markers) {
        marker->SetButtonState(
            ITimelineMarker::MarkerButton::Delete, ITimelineMarker::ButtonProperty::Enabled, enabled);
    }
}

void TimelinePresenter::SetPlayerState(std::int32_t state)
{
    m_impl->playerState = state;
}

void TimelinePresenter::SetPlaybackTime(std::int64_t time)
{
    Impl& impl = *m_impl;
    if (impl.playbackMarker) {
        impl.playbackMarker->SetTime(time);
        // Playing, the marker may have skipped a deleted segment meanwhile; the slider goes where
        // the marker went, not back to where it was asked to start.
        time = impl.playbackMarker->GetTime();
    }
    if (impl.timeline) {
        impl.timeline->SetPlaybackPosition(time);
    }
}

bool TimelinePresenter::IsCutAllowed() const
{
    return m_impl->IsCutAllowed();
}

void TimelinePresenter::UpdateControls()
{
    m_impl->UpdateButtons();
}

} // namespace Zelmar::Ostrel::Adapters
