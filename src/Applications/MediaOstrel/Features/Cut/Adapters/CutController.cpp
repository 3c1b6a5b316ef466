/*
 * Keeps the deleted pieces of one item in its cut filter, with undo and redo over the pieces added
 * here. Adding, reverting and reapplying work alike: the in-memory lists are edited, WriteFilter
 * builds the filter anew from the written list, and observers get the resulting duration. The undo
 * stack is history with position, while written can also hold pieces read from a filter the item
 * already had. GetIntervals reads the filter itself rather than these lists.
 */
#include "Features/Cut/Adapters/CutController.h"

#include "Features/AIUpscaling/Entities/IItem.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"

#include <algorithm>

namespace Zelmar::Ostrel::Adapters {

namespace {

using Interval = UseCases::ICutController::Interval;
using CutFilter = Proc::SettingsFilterCutController;

// From the start of time to 30 days: the kept range a new filter starts with, so that only the
// deleted pieces added to it decide what is left out.
constexpr std::int64_t WholeRangeEnd = 2592000000000;

// Null for an invalid item, an item without a model, and settings that are absent or of another
// type, so one null check covers them all.
std::shared_ptr<CutFilter> FilterOf(Entities::IItem& item)
{
    if (!item.IsValid()) {
        return nullptr;
    }
    const Proc::ModelItemWithStreamsPtr model = item.GetModelItemWithStreams();
    return model ? std::dynamic_pointer_cast<CutFilter>(model->GetSettings(CutFilter::CLASS_ID)) : nullptr;
}

// An unset offset means the entry is not shifted; subtracting the smallest integer would overflow.
std::int64_t OffsetValue(std::int64_t offset)
{
    return offset == UseCases::ICutController::Unset ? 0 : offset;
}

} // namespace

class CutController::Impl {
public:
    Impl(const std::shared_ptr<Entities::IItem>& item, Core::EventHandlerList<UseCases::ICutControllerObserver>* observers)
        : item(item)
        , observers(observers)
    {
    }

    bool HasItem() const { return item && item->IsValid(); }

    std::int64_t Duration() const { return HasItem() ? item->GetDestinationDuration(false) : Unset; }

    // The old filter goes even when nothing is left to write, so reverting the only piece leaves
    // the item without a cut filter.
    void WriteFilter()
    {
        if (!HasItem()) {
            return;
        }
        const Proc::ModelItemWithStreamsPtr model = item->GetModelItemWithStreams();
        if (!model) {
            return;
        }
        model->RemoveSettings(CutFilter::CLASS_ID);
        for (const Interval& piece : written) {
            // Looked up again for each piece: the first pass finds none after the removal and sets
            // a fresh filter, which later passes find and extend.
            const auto filter = FilterOf(*item);
            if (filter && filter->IsEnabled()) {
                filter->AddInterval(piece.start, piece.end, Unset, true);
            } else {
                auto fresh = std::make_shared<CutFilter>(0, WholeRangeEnd, Unset, false);
                fresh->AddInterval(piece.start, piece.end, Unset, true);
                model->SetSettings(fresh);
            }
        }
    }

    // Appends, so it is meant for an empty written list; on a filled one the same pieces would
    // stand twice. Nothing loaded enters history.
    void LoadWritten()
    {
        const auto filter = item ? FilterOf(*item) : nullptr;
        if (!filter || !filter->IsEnabled()) {
            return;
        }
        for (const CutFilter::Interval& entry : filter->GetIntervals()) {
            if (entry.deleted) {
                written.push_back({ entry.start, entry.end, entry.offset });
            }
        }
    }

    static constexpr std::int64_t Unset = UseCases::ICutController::Unset;

    std::vector<Interval> history;
    // Entries of history before position are in force; those from position on are reverted and can
    // be applied again.
    std::size_t position = 0;
    std::shared_ptr<Entities::IItem> item;
    std::vector<Interval> written;
    Core::EventHandlerList<UseCases::ICutControllerObserver>* observers;
};

CutController::CutController(const std::shared_ptr<Entities::IItem>& item)
    : m_impl(std::make_unique<Impl>(item, &m_observers))
{
}

CutController::~CutController() = default;

void CutController::RegisterEventHandler(UseCases::ICutControllerObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CutController::UnregisterEventHandler(UseCases::ICutControllerObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void CutController::AddIntervals(const std::vector<Interval>& intervals)
{
    if (!m_impl->HasItem()) {
        m_observers.Notify(&UseCases::ICutControllerObserver::OnIntervalsAdded, Status::NoItem, intervals, Impl::Unset,
            Impl::Unset);
        return;
    }
    // WriteFilter replaces the whole filter, so deleted pieces already in the item are taken over
    // first, or they would be lost.
    if (m_impl->written.empty()) {
        m_impl->LoadWritten();
    }
    // With A, B and C added and two reverted, position is 1; adding D cuts history down to A, then
    // makes it A, D with position 2.
    for (const Interval& piece : intervals) {
        m_impl->written.push_back(piece);
        // A new piece after reverted ones drops them, as an undo stack drops its redo part.
        if (m_impl->position < m_impl->history.size()) {
            m_impl->history.resize(m_impl->position);
        }
        m_impl->history.push_back(piece);
        ++m_impl->position;
    }
    // Measured before the filter is written, so it is still the old duration although the list has
    // the new pieces.
    const std::int64_t before = m_impl->Duration();
    m_impl->WriteFilter();
    const std::int64_t after = m_impl->Duration();
    m_observers.Notify(&UseCases::ICutControllerObserver::OnIntervalsAdded, Status::Success, intervals, before, after);
}

void CutController::RevertLastInterval()
{
    if (m_impl->history.empty()) {
        return;
    }
    if (m_impl->position > 0) {
        --m_impl->position;
    }
    // After the step back, position is the index of the reverted piece, which stays in history for
    // ApplyNextInterval.
    const Interval entry = m_impl->history[m_impl->position];
    auto& written = m_impl->written;
    // Pieces are matched by start and end alone, so equal ones all leave at once.
    written.erase(std::remove_if(written.begin(), written.end(),
                      [&](const Interval& piece) { return piece.start == entry.start && piece.end == entry.end; }),
        written.end());
    m_impl->WriteFilter();
    m_observers.Notify(&UseCases::ICutControllerObserver::OnLastIntervalReverted,
        m_impl->HasItem() ? Status::Success : Status::NoItem, m_impl->Duration());
}

void CutController::ApplyNextInterval()
{
    if (m_impl->position >= m_impl->history.size()) {
        return;
    }
    const Interval entry = m_impl->history[m_impl->position++];
    m_impl->written.push_back(entry);
    m_impl->WriteFilter();
    m_observers.Notify(&UseCases::ICutControllerObserver::OnNextIntervalApplied,
        m_impl->HasItem() ? Status::Success : Status::NoItem, m_impl->Duration());
}

std::int64_t CutController::GetMinIntervalDuration() const
{
    return MinIntervalDuration;
}

// Bounds come back with the entry's offset taken off: 5000000 to 8000000 with an offset of 1000000
// gives 4000000 to 7000000. A disabled filter counts as no cuts.
std::vector<CutController::Interval> CutController::GetIntervals() const
{
    std::vector<Interval> result;
    const auto filter = m_impl->item ? FilterOf(*m_impl->item) : nullptr;
    if (!filter || !filter->IsEnabled()) {
        return result;
    }
    for (const CutFilter::Interval& entry : filter->GetIntervals()) {
        if (entry.deleted) {
            const std::int64_t offset = OffsetValue(entry.offset);
            result.push_back({ entry.start - offset, entry.end - offset, Impl::Unset });
        }
    }
    return result;
}

void CutController::Reset()
{
    Clear();
    if (m_impl->HasItem()) {
        if (const Proc::ModelItemWithStreamsPtr model = m_impl->item->GetModelItemWithStreams()) {
            model->RemoveSettings(CutFilter::CLASS_ID);
        }
    }
}

// The item's filter stays, so the next AddIntervals reads its deleted pieces back, but with no
// undo history for them. Reset removes the filter as well.
void CutController::Clear()
{
    m_impl->written.clear();
    m_impl->history.clear();
    m_impl->position = 0;
}

} // namespace Zelmar::Ostrel::Adapters
