#pragma once

#include "app/AppFramework/IGateway.h"

#include <set>
#include <string>
#include <vector>

namespace Zelmar { namespace ExternalStimulus {

// Pending actions by name, with names that may be blocked. A second action of the same name
// takes the place of the first.
class ActionStorage {
public:
    void Add(const Action& action);
    bool IsBlocked(const std::string& name) const;
    // True while an action of this storage runs.
    bool IsBusy() const { return m_busy > 0; }
    // Runs the pending action of that name, if any; it is no longer pending afterwards.
    void Exec(const std::string& name);
    void ExecAll();
    void Remove(const std::string& name);
    void Clear();
    // Blocking keeps the pending actions; they run once unblocked and executed.
    void SetBlock(const std::vector<std::string>& names, bool block);
    std::vector<Action> GetActions() const { return m_actions; }

private:
    void Run(const Action& action);

    std::vector<Action> m_actions;
    std::set<std::string> m_blocked;
    int m_busy = 0;
};

}} // namespace Zelmar::ExternalStimulus
