/*
 * Stores each incoming action and runs it at once if its name is not blocked, the filters accept
 * it and the storage is not busy. Otherwise the action stays stored, and a later Flush runs it
 * when nothing holds it back any more.
 */
#include "ExternalStimulus/ExternalStimulusGateway.h"

#include "app/AppUtil/ActionStorage.h"

#include <list>

namespace Zelmar { namespace Ostrel {

using ExternalStimulus::Action;

struct ExternalStimulusGateway::Impl {
    ExternalStimulus::ActionStorage storage;
    std::list<std::pair<const void*, std::function<bool(const Action&)>>> filters;
    std::list<std::pair<const void*, std::function<void(const Action&)>>> listeners;

    bool PassesFilters(const Action& action) const
    {
        for (const auto& filter : filters) {
            if (!filter.second(action)) {
                return false;
            }
        }
        return true;
    }

    // Runs the stored actions that are free to run by now. While the storage is busy it does
    // nothing and leaves them for a later call.
    void Flush()
    {
        if (storage.IsBusy()) {
            return;
        }
        for (const Action& action : storage.GetActions()) {
            if (PassesFilters(action) && !storage.IsBlocked(action.name)) {
                storage.Exec(action.name);
            }
        }
    }
};

ExternalStimulusGateway::ExternalStimulusGateway()
    : m_impl(std::make_unique<Impl>())
{
}

ExternalStimulusGateway::~ExternalStimulusGateway() = default;

void ExternalStimulusGateway::Stimulate(const Action& action)
{
    // Added before the checks, so that a held-back action is kept, and because Exec finds it by
    // name.
    m_impl->storage.Add(action);
    if (m_impl->storage.IsBlocked(action.name) || !m_impl->PassesFilters(action)) {
        m_impl->Flush();
        return;
    }
    for (const auto& listener : m_impl->listeners) {
        listener.second(action);
    }
    if (m_impl->storage.IsBusy()) {
        m_impl->Flush();
        return;
    }
    try {
        m_impl->storage.Exec(action.name);
    } catch (...) {
        // A failing action does not keep the others waiting: they are flushed before the exception
        // goes on to the caller.
        m_impl->Flush();
        throw;
    }
    m_impl->Flush();
}

bool ExternalStimulusGateway::IsBlocked(const std::string& name)
{
    return m_impl->storage.IsBlocked(name);
}

ExternalStimulus::ActionStorage& ExternalStimulusGateway::Storage()
{
    return m_impl->storage;
}

}} // namespace Zelmar::Ostrel
