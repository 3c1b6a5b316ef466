/*
 * Holds three editor-wide flags and passes each event on to the registered observers. GetParams
 * renders the flags as text, and ResetFlags clears the two that mark a visit.
 */
#include "Statistics/EditorCommonStatisticsHandler.h"

#include "Constants/StatisticsNames.h"

namespace Zelmar::Ostrel {

namespace {

std::string YesNo(bool value)
{
    return value ? StatisticsNames::YES : StatisticsNames::NO;
}

} // namespace

EditorCommonStatisticsHandler& EditorCommonStatisticsHandler::GetInstance()
{
    static EditorCommonStatisticsHandler instance;
    return instance;
}

void EditorCommonStatisticsHandler::OnChangesApplied()
{
    // Set before Notify, so an observer that calls GetParams from its callback already sees the
    // new state. The other methods that change a flag and notify keep the same order.
    m_changesApplied = true;
    Notify(&IEditorCommonStatisticsHandlerEventObserver::OnChangesApplied);
}

void EditorCommonStatisticsHandler::OnResetClicked()
{
    m_resetClicked = true;
    m_changesApplied = false;
    Notify(&IEditorCommonStatisticsHandlerEventObserver::OnResetClicked);
}

void EditorCommonStatisticsHandler::OnChangesDiscarded()
{
    Notify(&IEditorCommonStatisticsHandlerEventObserver::OnChangesDiscarded);
}

void EditorCommonStatisticsHandler::SetApplyToAll(bool applyToAll)
{
    // Observers are told on every call, even when the value stays the same.
    m_applyToAll = applyToAll;
    Notify(&IEditorCommonStatisticsHandlerEventObserver::OnApplyToAllChanged);
}

std::map<std::string, std::string> EditorCommonStatisticsHandler::GetParams() const
{
    return { { StatisticsNames::CHANGES_APPLIED, YesNo(m_changesApplied) },
        { StatisticsNames::RESET_CLICKED, YesNo(m_resetClicked) },
        { StatisticsNames::PARAM_APPLY_TO_ALL, YesNo(m_applyToAll) } };
}

// Clears silently: no observer is notified.
void EditorCommonStatisticsHandler::ResetFlags()
{
    m_resetClicked = false;
    m_changesApplied = false;
}

} // namespace Zelmar::Ostrel
