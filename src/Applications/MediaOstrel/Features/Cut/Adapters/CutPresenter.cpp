/*
 * Keeps one list of cut segments in step between the timeline, the rows of the segment panel and
 * the registered observers. Changes come from two sides: marker edits arrive through the
 * timeline's events, and clicks on a row change the local copy, which is then pushed to the
 * timeline. Either way rows and Delete buttons are refreshed and the plain list goes out through
 * NotifyList. Saving is a mode that starts with a click on a row's save button, locks the other
 * controls and ends by MarkSegmentSaved, CancelSegmentSaving or a cancel click.
 */
#include "Features/Cut/Adapters/CutPresenter.h"

namespace Zelmar::Ostrel::Adapters {

using UseCases::ICutPresenterEventObserver;

class CutPresenter::Impl : public ITimelinePresenterEventObserver, public ICutItemPanelPresenterObserver {
public:
    Impl(std::shared_ptr<ITimelinePresenter> timeline, std::shared_ptr<ICutItemPanelPresenter> panel,
        Core::EventHandlerList<ICutPresenterEventObserver>* observers)
        : timelinePresenter(std::move(timeline))
        , itemPanelPresenter(std::move(panel))
        , observers(observers)
    {
        timelinePresenter->RegisterEventHandler(this);
        itemPanelPresenter->RegisterEventHandler(this);
    }

    // Both presenters are shared and may outlive this object, so the raw pointers registered in
    // the constructor have to be withdrawn here.
    ~Impl() override
    {
        timelinePresenter->UnregisterEventHandler(this);
        itemPanelPresenter->UnregisterEventHandler(this);
    }

    // A miss returns a scratch entry instead of failing, so callers that write must check
    // IsValid() first. The entry is reset on each miss so that nothing written to it earlier shows
    // up again. A hit refers into the vector and must not be used after the list is replaced.
    PresenterCutInterval& Lookup(std::uint32_t number)
    {
        for (PresenterCutInterval& interval : intervals) {
            if (interval.interval.number == number) {
                return interval;
            }
        }
        notFound = PresenterCutInterval();
        return notFound;
    }

    std::vector<Entities::CutInterval> Plain() const
    {
        std::vector<Entities::CutInterval> list;
        list.reserve(intervals.size());
        for (const PresenterCutInterval& interval : intervals) {
            list.push_back(interval.interval);
        }
        return list;
    }

    void NotifyList()
    {
        ++notifications;
        // Recorded before the observers run: one that hands the same list back through
        // SetIntervals from its handler compares equal there.
        lastNotified = Plain();
        observers->Notify(&ICutPresenterEventObserver::OnIntervalsChanged, lastNotified);
    }

    // The deleted flag wins over the saved one, so a segment with both is shown as Deleted.
    static SegmentState StateOf(const Entities::CutInterval& interval)
    {
        if (interval.deleted) {
            return SegmentState::Deleted;
        }
        return interval.saved ? SegmentState::Saved : SegmentState::Active;
    }

    // Adds the rows first and sets selection and state in a second pass, because the panel ignores
    // operations for a number without a row. Clearing drops the button states too, so callers that
    // need them follow with UpdateDeleteButtons.
    void RebuildRows()
    {
        itemPanelPresenter->Clear();
        for (const PresenterCutInterval& interval : intervals) {
            itemPanelPresenter->AddItem(interval.interval.number, interval.interval.start, interval.interval.end);
        }
        for (const PresenterCutInterval& interval : intervals) {
            if (interval.selected) {
                itemPanelPresenter->SelectItem(interval.interval.number);
            }
            itemPanelPresenter->SetItemState(interval.interval.number, StateOf(interval.interval));
        }
    }

    // Takes the list as a parameter so that OnIntervalsDeleted can refresh only the rows it was
    // given. Delete is enabled when the timeline allows a cut and the segment is not deleted
    // already.
    void UpdateDeleteButtons(const std::vector<PresenterCutInterval>& list)
    {
        const bool canDelete = timelinePresenter->IsCutAllowed();
        for (const PresenterCutInterval& interval : list) {
            itemPanelPresenter->SetItemButtonEnabled(
                interval.interval.number, SegmentButton::Delete, canDelete && !interval.interval.deleted);
        }
    }

    void EndSavingMode()
    {
        itemPanelPresenter->SetItemsEnabled(true);
        itemPanelPresenter->SetPanelEnabled(true);
        timelinePresenter->SetMarkersEnabled(true);
    }

    // Shared by the delete and restore clicks; an unknown number changes nothing. The flag is set
    // before the list goes to the timeline, and the reference is not touched afterwards, since the
    // timeline's answer may replace the vector.
    void SetDeleted(std::uint32_t number, bool deleted)
    {
        PresenterCutInterval& interval = Lookup(number);
        if (!interval.IsValid()) {
            return;
        }
        interval.interval.deleted = deleted;
        itemPanelPresenter->SetItemState(number, deleted ? SegmentState::Deleted : SegmentState::Active);
        timelinePresenter->SetIntervals(intervals);
        timelinePresenter->UpdateControls();
        UpdateDeleteButtons(intervals);
        NotifyList();
    }

    // Timeline presenter events.
    void OnIntervalsChanged(const std::vector<PresenterCutInterval>& list) override
    {
        // Drops the echo of a list this class has just sent. An empty list passes even when the
        // copy is empty too.
        if (!list.empty() && list == intervals) {
            return;
        }
        const bool countChanged = list.size() != intervals.size();
        intervals = list;
        // Rows are rebuilt only when their number changes: going from 3 segments to 4 rebuilds,
        // while moving a marker between the same 3 keeps the rows until OnMarkerDragFinished.
        if (countChanged) {
            RebuildRows();
        }
        for (const PresenterCutInterval& interval : intervals) {
            if (interval.selected) {
                itemPanelPresenter->SelectItem(interval.interval.number);
            }
        }
        UpdateDeleteButtons(intervals);
        // During a drag the list may change at each step; observers hear the result once, when the
        // drag ends.
        if (!markerMoving) {
            NotifyList();
        }
    }

    void OnIntervalsDeleted(const std::vector<PresenterCutInterval>& list) override
    {
        for (const PresenterCutInterval& interval : list) {
            itemPanelPresenter->SetItemState(interval.interval.number, SegmentState::Deleted);
        }
        UpdateDeleteButtons(list);
    }

    void OnMarkerDragStarted() override { markerMoving = true; }

    void OnMarkerDragFinished() override
    {
        RebuildRows();
        UpdateDeleteButtons(intervals);
        if (markerMoving) {
            NotifyList();
            markerMoving = false;
        }
    }

    void OnMarkerDeleted() override { }

    void OnPauseRequested() override { observers->Notify(&ICutPresenterEventObserver::OnPauseRequested); }

    // Segment list events.
    void OnItemClicked(const std::uint32_t& number) override
    {
        // An unknown number leaves the playback position alone.
        for (const PresenterCutInterval& interval : intervals) {
            if (interval.interval.number == number) {
                timelinePresenter->SetPlaybackTime(interval.interval.start);
            }
        }
        UpdateDeleteButtons(intervals);
    }

    void OnItemDeleteClicked(const std::uint32_t& number) override { SetDeleted(number, true); }

    void OnItemRestoreClicked(const std::uint32_t& number) override { SetDeleted(number, false); }

    void OnItemSaveClicked(const std::uint32_t& number) override
    {
        // Remembered because SetSaveProgress, MarkSegmentSaved and CancelSegmentSaving are called
        // without a number.
        savingNumber = number;
        itemPanelPresenter->SelectItem(number);
        itemPanelPresenter->SetItemState(number, SegmentState::Saving);
        itemPanelPresenter->SetItemsEnabled(false);
        // Must follow the call that disables all rows, so that the row being saved stays usable
        // and can be cancelled.
        itemPanelPresenter->SetItemEnabled(number, true);
        itemPanelPresenter->SetPanelEnabled(false);
        timelinePresenter->SetMarkersEnabled(false);
        observers->Notify(
            &ICutPresenterEventObserver::OnSaveRequested, std::vector<Entities::CutInterval> { Lookup(number).interval });
    }

    void OnItemCancelClicked(const std::uint32_t& number) override
    {
        PresenterCutInterval& interval = Lookup(number);
        if (!interval.IsValid()) {
            return;
        }
        interval.interval.saved = false;
        EndSavingMode();
        itemPanelPresenter->SetItemState(number, SegmentState::Active);
        observers->Notify(&ICutPresenterEventObserver::OnSaveCancelled);
        NotifyList();
    }

    std::shared_ptr<ITimelinePresenter> timelinePresenter;
    std::shared_ptr<ICutItemPanelPresenter> itemPanelPresenter;
    std::int64_t startBound = 0;
    std::int64_t endBound = 0;
    std::int64_t minIntervalDuration = 0;
    std::int64_t maxMarkerTime = 0;
    std::vector<PresenterCutInterval> intervals;
    std::uint32_t savingNumber = 0;
    PresenterCutInterval notFound;
    // Points to the list inside the owning CutPresenter, which is declared before m_impl and so is
    // destroyed after it.
    Core::EventHandlerList<ICutPresenterEventObserver>* observers;
    bool markerMoving = false;
    // Counts the list notifications, so SetIntervals can tell whether the timeline already
    // reported the new list through it.
    std::uint64_t notifications = 0;
    // What the observers last heard: a Clear is not reported, so they may still hold this list.
    std::vector<Entities::CutInterval> lastNotified;
};

CutPresenter::CutPresenter(
    std::shared_ptr<ITimelinePresenter> timelinePresenter, std::shared_ptr<ICutItemPanelPresenter> itemPanelPresenter)
    : m_impl(std::make_unique<Impl>(std::move(timelinePresenter), std::move(itemPanelPresenter), &m_observers))
{
}

CutPresenter::~CutPresenter() = default;

void CutPresenter::RegisterEventHandler(ICutPresenterEventObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CutPresenter::UnregisterEventHandler(ICutPresenterEventObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

// The bounds are kept here as well as forwarded, since ITimelinePresenter has no getter for them.
void CutPresenter::SetTimeBounds(std::int64_t start, std::int64_t end)
{
    m_impl->startBound = start;
    m_impl->endBound = end;
    m_impl->timelinePresenter->SetTimeBounds(start, end);
}

std::int64_t CutPresenter::GetStartBound() const
{
    return m_impl->startBound;
}

std::int64_t CutPresenter::GetEndBound() const
{
    return m_impl->endBound;
}

std::int64_t CutPresenter::GetMinIntervalDuration() const
{
    return m_impl->minIntervalDuration;
}

void CutPresenter::SetMinIntervalDuration(std::int64_t duration)
{
    m_impl->minIntervalDuration = duration;
    m_impl->timelinePresenter->SetMinimalIntervalLength(duration);
}

std::int64_t CutPresenter::GetMaxMarkerTime() const
{
    return m_impl->maxMarkerTime;
}

// The timeline takes this value as its limit on deleted duration, not as a position.
void CutPresenter::SetMaxMarkerTime(std::int64_t time)
{
    m_impl->maxMarkerTime = time;
    m_impl->timelinePresenter->SetDeletedDurationLimit(time);
}

// The panel holds the mode; no copy is kept here that could differ from the user's choice.
int CutPresenter::GetSaveMode() const
{
    return m_impl->itemPanelPresenter->GetSaveMode();
}

void CutPresenter::SetSaveMode(int mode)
{
    m_impl->itemPanelPresenter->SetSaveMode(mode);
}

// A list put in from outside (an undo, a redo, the item's stored segments) is reported when it
// differs from what the observers last heard: otherwise the history and the item would keep the
// list from before whenever the timeline does not echo it back.
void CutPresenter::SetIntervals(const std::vector<Entities::CutInterval>& intervals)
{
    // The timeline may answer inside its SetIntervals call. If that led to a notification, the
    // counter has moved, say from 7 to 8, and nothing more is sent. If the answer was dropped as
    // equal, it is still 7 and the comparison with lastNotified decides.
    const std::uint64_t notificationsBefore = m_impl->notifications;
    m_impl->intervals.assign(intervals.begin(), intervals.end());
    m_impl->timelinePresenter->SetIntervals(m_impl->intervals);
    m_impl->RebuildRows();
    m_impl->UpdateDeleteButtons(m_impl->intervals);
    if (m_impl->notifications == notificationsBefore && m_impl->Plain() != m_impl->lastNotified) {
        m_impl->NotifyList();
    }
}

void CutPresenter::SetSaveProgress(int percent)
{
    m_impl->itemPanelPresenter->SetItemProgress(m_impl->savingNumber, percent);
}

void CutPresenter::MarkSegmentSaved()
{
    m_impl->EndSavingMode();
    m_impl->itemPanelPresenter->SetItemState(m_impl->savingNumber, SegmentState::Saved);
    // Observers hear of the saved segment before its flag is set and before the list goes out. The
    // lookup comes after this call, so it works on the list as the observers left it.
    m_observers.Notify(&ICutPresenterEventObserver::OnSegmentSaved, m_impl->savingNumber);
    if (!m_impl->intervals.empty()) {
        PresenterCutInterval& interval = m_impl->Lookup(m_impl->savingNumber);
        if (interval.IsValid()) {
            interval.interval.saved = true;
        }
    }
    // Sent explicitly, because the timeline's echo of the same list would be dropped in
    // OnIntervalsChanged.
    m_impl->NotifyList();
    m_impl->timelinePresenter->SetIntervals(m_impl->intervals);
    m_impl->RebuildRows();
}

// Ends the saving mode from the caller's side: unlike a cancel click on the row, it notifies no
// observer and leaves the saved flag as it was.
void CutPresenter::CancelSegmentSaving()
{
    m_impl->EndSavingMode();
    m_impl->itemPanelPresenter->SetItemState(m_impl->savingNumber, SegmentState::Active);
}

void CutPresenter::SetPlayerState(Entities::IPlayer::State state)
{
    // The cast relies on the numbering of IPlayer::State agreeing with the timeline, which reads 0
    // as playing.
    m_impl->timelinePresenter->SetPlayerState(static_cast<std::int32_t>(state));
}

// Leaves lastNotified alone on purpose. If observers last heard list A, then Clear followed by
// SetIntervals(A) needs no report, while Clear followed by an empty SetIntervals does.
void CutPresenter::Clear()
{
    m_impl->intervals.clear();
    m_impl->savingNumber = 0;
    m_impl->timelinePresenter->ClearIntervals();
    m_impl->itemPanelPresenter->Clear();
}

// For changes that alter whether cutting is allowed without altering the list; the rows themselves
// stay as they are.
void CutPresenter::RefreshSegments()
{
    m_impl->UpdateDeleteButtons(m_impl->intervals);
}

} // namespace Zelmar::Ostrel::Adapters
