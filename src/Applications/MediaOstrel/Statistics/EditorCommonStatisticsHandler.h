#pragma once

#include "base/Core/EventHandlerList.h"

#include <map>
#include <memory>
#include <string>

namespace Zelmar {
namespace Tracking {
class GeneralZelmarTracker;
}
namespace Ostrel {

// What the handler of the open editor tab hears from the editor-wide flags.
class IEditorCommonStatisticsHandlerEventObserver {
public:
    virtual void OnResetClicked() = 0;
    virtual void OnChangesDiscarded() = 0;
    virtual void OnChangesApplied() = 0;
    virtual void OnApplyToAllChanged() = 0;
    virtual ~IEditorCommonStatisticsHandlerEventObserver() = default;
};

// The flags that every editor tab reports with its own statistics: whether changes were applied,
// whether a reset was clicked, whether apply-to-all was on. The handler of the open tab observes
// it, so that an apply or a discard does not split the tab's visit. GUI thread only.
class EditorCommonStatisticsHandler : public Core::EventHandlerList<IEditorCommonStatisticsHandlerEventObserver> {
public:
    static EditorCommonStatisticsHandler& GetInstance();

    void OnChangesApplied();
    // Also takes back an earlier CHANGES_APPLIED.
    void OnResetClicked();
    // The unapplied changes of a tool were thrown away; no flag changes.
    void OnChangesDiscarded();
    void SetApplyToAll(bool applyToAll);
    // "CHANGES_APPLIED", "RESET_CLICKED" and "PARAM_APPLY_TO_ALL", each "YES" or "NO".
    std::map<std::string, std::string> GetParams() const;
    // Apply-to-all is the switch's state, not a mark of the visit: it stays.
    void ResetFlags();

    // Kept for the statistics' lifetime; this object sends nothing itself.
    void SetTracker(std::shared_ptr<Tracking::GeneralZelmarTracker> tracker) { m_tracker = std::move(tracker); }
    void ResetTracker() { m_tracker.reset(); }

private:
    EditorCommonStatisticsHandler() = default;

    bool m_changesApplied = false;
    bool m_resetClicked = false;
    bool m_applyToAll = false;
    std::shared_ptr<Tracking::GeneralZelmarTracker> m_tracker;
};

} // namespace Ostrel
} // namespace Zelmar
