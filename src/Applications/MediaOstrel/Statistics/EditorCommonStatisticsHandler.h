#pragma once

#include <map>
#include <string>

namespace Zelmar::Ostrel {

// The flags that every editor tab reports with its own statistics: whether changes were applied,
// whether a reset was clicked, whether apply-to-all was on. GUI thread only.
class EditorCommonStatisticsHandler {
public:
    static EditorCommonStatisticsHandler& GetInstance();

    void OnChangesApplied();
    // Also takes back an earlier CHANGES_APPLIED.
    void OnResetClicked();
    void SetApplyToAll(bool applyToAll);
    // "CHANGES_APPLIED", "RESET_CLICKED" and "PARAM_APPLY_TO_ALL", each "YES" or "NO".
    std::map<std::string, std::string> GetParams() const;
    void ResetFlags();

private:
    EditorCommonStatisticsHandler() = default;

    bool m_changesApplied = false;
    bool m_resetClicked = false;
    bool m_applyToAll = false;
};

} // namespace Zelmar::Ostrel
