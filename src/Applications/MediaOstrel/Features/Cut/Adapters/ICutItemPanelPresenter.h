#pragma once

#include "base/Core/EventPublisher.h"

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

class ICutItemPanelPresenterObserver;

enum class SegmentState { Active = 0, Deleted = 1, Saving = 2, Saved = 3 };
enum class SegmentButton { Save = 0, Delete = 1, Restore = 2 };

// Drives the segment rows of the trim panel by segment number and reports the clicks on a row
// with its number. Operations for a number without a row do nothing.
class ICutItemPanelPresenter : public Core::EventPublisher<ICutItemPanelPresenterObserver> {
public:
    ~ICutItemPanelPresenter() override = default;

    virtual void AddItem(const std::uint32_t& number, const std::int64_t& start, const std::int64_t& end) = 0;
    virtual void SetItemState(const std::uint32_t& number, const SegmentState& state) = 0;
    virtual void SetItemProgress(const std::uint32_t& number, int percent) = 0;
    // Checks that row only and scrolls it into view.
    virtual void SelectItem(const std::uint32_t& number) = 0;
    virtual void SetItemButtonEnabled(const std::uint32_t& number, SegmentButton button, bool enabled) = 0;
    // 1: separate files, 0: one file.
    virtual int GetSaveMode() const = 0;
    virtual void SetSaveMode(int mode) = 0;
    virtual void Clear() = 0;
    virtual void SetItemEnabled(const std::uint32_t& number, bool enabled) = 0;
    virtual void SetItemsEnabled(bool enabled) = 0;
    virtual void SetPanelEnabled(bool enabled) = 0;
};

class ICutItemPanelPresenterObserver {
public:
    virtual void OnItemClicked(const std::uint32_t& number) = 0;
    virtual void OnItemDeleteClicked(const std::uint32_t& number) = 0;
    virtual void OnItemSaveClicked(const std::uint32_t& number) = 0;
    virtual void OnItemRestoreClicked(const std::uint32_t& number) = 0;
    virtual void OnItemCancelClicked(const std::uint32_t& number) = 0;
    virtual ~ICutItemPanelPresenterObserver() = default;
};

} // namespace Zelmar::Ostrel::Adapters
