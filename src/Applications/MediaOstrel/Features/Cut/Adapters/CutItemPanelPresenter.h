/*
 * Declares the presenter between the cut panel and its observers: pieces are addressed by number,
 * and calls naming a number without a row do nothing, except SelectItem, which then unchecks the
 * rows it knows.
 */
#pragma once

#include "Features/Cut/Adapters/ICutItemCollectionPanel.h"
#include "Features/Cut/Adapters/ICutItemPanelPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar::Ostrel::Adapters {

class CutItemPanelPresenter : public ICutItemPanelPresenter {
public:
    explicit CutItemPanelPresenter(std::shared_ptr<ICutItemCollectionPanel> panel);
    ~CutItemPanelPresenter() override;
    CutItemPanelPresenter(const CutItemPanelPresenter&) = delete;
    CutItemPanelPresenter& operator=(const CutItemPanelPresenter&) = delete;

    void RegisterEventHandler(ICutItemPanelPresenterObserver* observer) override;
    void UnregisterEventHandler(ICutItemPanelPresenterObserver* observer) override;

    void AddItem(const std::uint32_t& number, const std::int64_t& start, const std::int64_t& end) override;
    void SetItemState(const std::uint32_t& number, const SegmentState& state) override;
    void SetItemProgress(const std::uint32_t& number, int percent) override;
    // Checks one row at a time; it also runs after each click in a row, so callers need not select
    // the clicked one themselves.
    void SelectItem(const std::uint32_t& number) override;
    void SetItemButtonEnabled(const std::uint32_t& number, SegmentButton button, bool enabled) override;
    int GetSaveMode() const override;
    void SetSaveMode(int mode) override;
    void Clear() override;
    void SetItemEnabled(const std::uint32_t& number, bool enabled) override;
    void SetItemsEnabled(bool enabled) override;
    void SetPanelEnabled(bool enabled) override;

private:
    class Impl;
    // Must stay above m_impl: Impl keeps a pointer to this list, which therefore has to outlive
    // it.
    Core::EventHandlerList<ICutItemPanelPresenterObserver> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Adapters
