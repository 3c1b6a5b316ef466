/*
 * Defines the contract of a single segment row: the owner pushes number, times, state and progress
 * into it, and the row reports clicks with its segment number. It offers no getters for these, so
 * the owner has to keep whatever it needs to read back.
 */
#pragma once

#include "base/Core/EventPublisher.h"

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

// The values run parallel to SegmentState, where 3 is called Saved instead of Completed.
enum class CutItemState : std::int32_t { Active = 0, Deleted = 1, Saving = 2, Completed = 3 };
// Parallel to SegmentButton, whose value 1 is called Delete.
enum class CutItemButton : std::int32_t { Save = 0, Cut = 1, Restore = 2 };

// Each click carries the segment number, so one observer can serve many rows.
class ICutItemCollectionDelegateObserver {
public:
    virtual void OnItemClicked(const unsigned int& number) = 0;
    virtual void OnCutClicked(const unsigned int& number) = 0;
    virtual void OnSaveClicked(const unsigned int& number) = 0;
    virtual void OnRestoreClicked(const unsigned int& number) = 0;
    virtual void OnCancelClicked(const unsigned int& number) = 0;
    virtual ~ICutItemCollectionDelegateObserver() = default;
};

// One row of the segment list. Times are microseconds.
class ICutItemCollectionDelegate : public Core::EventPublisher<ICutItemCollectionDelegateObserver> {
public:
    ~ICutItemCollectionDelegate() override = default;
    virtual void SetState(const CutItemState& state) = 0;
    virtual void SetNumber(const unsigned int& number) = 0;
    virtual void SetStart(const std::int64_t& start) = 0;
    virtual void SetEnd(const std::int64_t& end) = 0;
    virtual void SetProgress(int percentage) = 0;
    virtual void SetChecked(bool checked) = 0;
    virtual void SetCheckable(bool checkable) = 0;
    virtual void SetCompletedVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetButtonEnabled(CutItemButton button, bool enabled) = 0;
    virtual void DeleteLater() = 0;
};

} // namespace Zelmar::Ostrel::Adapters
