/*
 * Keeps actions in a list, one per name and in order of arrival, and runs them on request. Exec
 * and ExecAll take actions out of the list before handing them to Run, which counts the running
 * ones for IsBusy. Blocked names are a separate set that neither consults, so a caller asks
 * IsBlocked first.
 */
#include "app/AppUtil/ActionStorage.h"

#include <algorithm>

namespace Zelmar { namespace ExternalStimulus {

namespace {
auto NameIs(const std::string& name)
{
    // Holds a reference to the name, so the predicate must not outlive the string passed in.
    return [&name](const Action& action) { return action.name == name; };
}
} // namespace

void ActionStorage::Add(const Action& action)
{
    auto held = std::find_if(m_actions.begin(), m_actions.end(), NameIs(action.name));
    if (held != m_actions.end()) {
        *held = action;
    } else {
        m_actions.push_back(action);
    }
}

bool ActionStorage::IsBlocked(const std::string& name) const
{
    return m_blocked.count(name) > 0;
}

void ActionStorage::Exec(const std::string& name)
{
    auto held = std::find_if(m_actions.begin(), m_actions.end(), NameIs(name));
    if (held == m_actions.end()) {
        return;
    }
    // Taken out before it runs, so an action that stores new ones leaves the list consistent.
    Action action = std::move(*held);
    m_actions.erase(held);
    Run(action);
}

void ActionStorage::ExecAll()
{
    std::vector<Action> actions;
    // Actions added while these run land in the emptied member list and stay pending for a later
    // call.
    actions.swap(m_actions);
    for (const Action& action : actions) {
        Run(action);
    }
}

void ActionStorage::Remove(const std::string& name)
{
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(), NameIs(name)), m_actions.end());
}

void ActionStorage::Clear()
{
    m_actions.clear();
}

void ActionStorage::SetBlock(const std::vector<std::string>& names, bool block)
{
    for (const std::string& name : names) {
        if (block) {
            m_blocked.insert(name);
        } else {
            m_blocked.erase(name);
        }
    }
}

void ActionStorage::Run(const Action& action)
{
    // A count rather than a flag, because an action may itself call Exec; the destructor lowers it
    // even when an action throws.
    struct BusyGuard {
        int& busy;
        explicit BusyGuard(int& value) : busy(value) { ++busy; }
        ~BusyGuard() { --busy; }
    } guard(m_busy);
    if (action.perform) {
        action.perform();
    }
}

}} // namespace Zelmar::ExternalStimulus
