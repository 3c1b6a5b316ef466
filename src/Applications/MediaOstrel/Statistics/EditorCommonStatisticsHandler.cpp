#include "Statistics/EditorCommonStatisticsHandler.h"

namespace Zelmar::Ostrel {

namespace {

std::string YesNo(bool value)
{
    return value ? "YES" : "NO";
}

} // namespace

EditorCommonStatisticsHandler& EditorCommonStatisticsHandler::GetInstance()
{
    static EditorCommonStatisticsHandler instance;
    return instance;
}

void EditorCommonStatisticsHandler::OnChangesApplied()
{
    m_changesApplied = true;
}

void EditorCommonStatisticsHandler::OnResetClicked()
{
    m_resetClicked = true;
    m_changesApplied = false;
}

void EditorCommonStatisticsHandler::SetApplyToAll(bool applyToAll)
{
    m_applyToAll = applyToAll;
}

std::map<std::string, std::string> EditorCommonStatisticsHandler::GetParams() const
{
    return { { "CHANGES_APPLIED", YesNo(m_changesApplied) }, { "RESET_CLICKED", YesNo(m_resetClicked) },
        { "PARAM_APPLY_TO_ALL", YesNo(m_applyToAll) } };
}

void EditorCommonStatisticsHandler::ResetFlags()
{
    m_resetClicked = false;
    m_changesApplied = false;
}

} // namespace Zelmar::Ostrel
