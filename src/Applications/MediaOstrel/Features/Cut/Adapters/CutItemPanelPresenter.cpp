/*
 * Fills the panel of cut pieces with rows and turns clicks in them into events for the presenter's
 * observers. AddItem has the panel make a row, listens to it and files it under its number; later
 * calls find the row by that number and pass the change on. Clicks come back through Impl, which
 * tells the observers and selects the row. The rows are plain pointers, so they must be dropped
 * through ForgetRows before the panel clears them.
 */
#include "Features/Cut/Adapters/CutItemPanelPresenter.h"

#include <map>

namespace Zelmar::Ostrel::Adapters {

class CutItemPanelPresenter::Impl : public ICutItemCollectionPanelObserver, public ICutItemCollectionDelegateObserver {
public:
    Impl(CutItemPanelPresenter* owner, std::shared_ptr<ICutItemCollectionPanel> panel,
        Core::EventHandlerList<ICutItemPanelPresenterObserver>* observers)
        : owner(owner)
        , panel(std::move(panel))
        , observers(observers)
    {
        // The member is meant, not the parameter of the same name: that one was moved from above
        // and is null by now.
        this->panel->RegisterEventHandler(this);
    }

    // Both registrations are undone here, as the panel and its rows would otherwise keep a pointer
    // to a destroyed observer.
    ~Impl() override
    {
        ForgetRows();
        panel->UnregisterEventHandler(this);
    }

    // Null for a number without a row, which lets the setters ignore numbers that are unknown or
    // already cleared.
    ICutItemCollectionDelegate* Row(std::uint32_t number) const
    {
        const auto found = rows.find(number);
        return found == rows.end() ? nullptr : found->second;
    }

    void ForgetRows()
    {
        for (auto& entry : rows) {
            entry.second->UnregisterEventHandler(this);
        }
        rows.clear();
        // A second row under a number is observed but not mapped.
        for (ICutItemCollectionDelegate* row : unmapped) {
            row->UnregisterEventHandler(this);
        }
        unmapped.clear();
    }

    void OnItemClicked(const unsigned int& number) override
    {
        // A plain click selects before the observers are told, so they find the row already
        // checked; the button clicks below do it the other way round.
        owner->SelectItem(number);
        observers->Notify(&ICutItemPanelPresenterObserver::OnItemClicked, std::uint32_t(number));
        // Looked up only after the observers ran, since they may have cleared the rows in the
        // meantime.
        if (ICutItemCollectionDelegate* row = Row(number)) {
            panel->EnsureItemVisible(row);
        }
    }
    void OnCutClicked(const unsigned int& number) override
    {
        // The observers act first and the selection follows on whatever rows remain; if they
        // cleared the list, SelectItem has nothing to check.
        observers->Notify(&ICutItemPanelPresenterObserver::OnItemDeleteClicked, std::uint32_t(number));
        owner->SelectItem(number);
    }
    void OnSaveClicked(const unsigned int& number) override
    {
        observers->Notify(&ICutItemPanelPresenterObserver::OnItemSaveClicked, std::uint32_t(number));
        owner->SelectItem(number);
    }
    void OnRestoreClicked(const unsigned int& number) override
    {
        observers->Notify(&ICutItemPanelPresenterObserver::OnItemRestoreClicked, std::uint32_t(number));
        owner->SelectItem(number);
    }
    void OnCancelClicked(const unsigned int& number) override
    {
        observers->Notify(&ICutItemPanelPresenterObserver::OnItemCancelClicked, std::uint32_t(number));
        owner->SelectItem(number);
    }

    CutItemPanelPresenter* owner;
    std::shared_ptr<ICutItemCollectionPanel> panel;
    std::map<std::uint32_t, ICutItemCollectionDelegate*> rows;
    std::vector<ICutItemCollectionDelegate*> unmapped;
    Core::EventHandlerList<ICutItemPanelPresenterObserver>* observers;
};

CutItemPanelPresenter::CutItemPanelPresenter(std::shared_ptr<ICutItemCollectionPanel> panel)
    : m_impl(std::make_unique<Impl>(this, std::move(panel), &m_observers))
{
}

CutItemPanelPresenter::~CutItemPanelPresenter() = default;

void CutItemPanelPresenter::RegisterEventHandler(ICutItemPanelPresenterObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CutItemPanelPresenter::UnregisterEventHandler(ICutItemPanelPresenterObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void CutItemPanelPresenter::AddItem(const std::uint32_t& number, const std::int64_t& start, const std::int64_t& end)
{
    ICutItemCollectionDelegate* row = m_impl->panel->AddItem(number, start, end);
    if (row) {
        row->RegisterEventHandler(m_impl.get());
        // emplace never overwrites: when number 3 is added twice, the first row stays under 3 and
        // SetItemState(3) keeps reaching that one, while the second goes to unmapped.
        if (!m_impl->rows.emplace(number, row).second) {
            m_impl->unmapped.push_back(row);
        }
    }
    // Done even when the panel gave no row, and undone by Clear, which goes back to the tips.
    m_impl->panel->SetPanelMode(ICutItemCollectionPanel::SegmentsMode);
}

void CutItemPanelPresenter::SetItemState(const std::uint32_t& number, const SegmentState& state)
{
    if (ICutItemCollectionDelegate* row = m_impl->Row(number)) {
        // The cast carries the bare number over, so both enums must give the same value to the
        // same state; a state added to one has to be added to the other.
        row->SetState(static_cast<CutItemState>(state));
    }
}

void CutItemPanelPresenter::SetItemProgress(const std::uint32_t& number, int percent)
{
    if (ICutItemCollectionDelegate* row = m_impl->Row(number)) {
        row->SetProgress(percent);
    }
}

void CutItemPanelPresenter::SelectItem(const std::uint32_t& number)
{
    // Every mapped row is visited so that the former selection is unchecked: with rows 1, 2 and 3,
    // selecting 2 sets false, true, false. An unknown number unchecks them all.
    for (auto& [rowNumber, row] : m_impl->rows) {
        row->SetChecked(rowNumber == number);
        if (rowNumber == number) {
            m_impl->panel->EnsureItemVisible(row);
        }
    }
}

void CutItemPanelPresenter::SetItemButtonEnabled(const std::uint32_t& number, SegmentButton button, bool enabled)
{
    ICutItemCollectionDelegate* row = m_impl->Row(number);
    if (!row) {
        return;
    }
    // Any button other than Save and Restore ends up as Cut.
    CutItemButton target = CutItemButton::Cut;
    if (button == SegmentButton::Save) {
        target = CutItemButton::Save;
    } else if (button == SegmentButton::Restore) {
        target = CutItemButton::Restore;
    }
    row->SetButtonEnabled(target, enabled);
}

// The panel holds the mode; no copy is kept here that could differ from what it shows.
int CutItemPanelPresenter::GetSaveMode() const
{
    return m_impl->panel->GetSavingOption();
}

void CutItemPanelPresenter::SetSaveMode(int mode)
{
    m_impl->panel->SetSavingOption(mode);
}

void CutItemPanelPresenter::Clear()
{
    // Has to come before ClearItems, so that no row is unregistered from or reached after the
    // panel dropped it.
    m_impl->ForgetRows();
    m_impl->panel->ClearItems();
    m_impl->panel->SetPanelMode(ICutItemCollectionPanel::TipsMode);
}

void CutItemPanelPresenter::SetItemEnabled(const std::uint32_t& number, bool enabled)
{
    if (ICutItemCollectionDelegate* row = m_impl->Row(number)) {
        row->SetEnabled(enabled);
    }
}

void CutItemPanelPresenter::SetItemsEnabled(bool enabled)
{
    for (auto& entry : m_impl->rows) {
        entry.second->SetEnabled(enabled);
    }
    // Rows sharing a number with an earlier one are missing from the map, so they need their own
    // pass to follow the switch.
    for (ICutItemCollectionDelegate* row : m_impl->unmapped) {
        row->SetEnabled(enabled);
    }
}

void CutItemPanelPresenter::SetPanelEnabled(bool enabled)
{
    m_impl->panel->SetControlsEnabled(enabled);
}

} // namespace Zelmar::Ostrel::Adapters
