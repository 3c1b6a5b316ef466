#include "Statistics/MainWindowStatistics.h"

namespace Zelmar::Ostrel {

MainWindowStatistics& MainWindowStatistics::GetInstance()
{
    static MainWindowStatistics instance;
    return instance;
}

void MainWindowStatistics::CountFilesRemoved()
{
    ++m_filesRemoved;
}

void MainWindowStatistics::SetFileRemovalOption(int way)
{
    if (m_removalWay == RemovalWayNone) {
        m_removalWay = way;
    }
}

void MainWindowStatistics::CountSelectAllChecked()
{
    ++m_selectAllChecked;
}

void MainWindowStatistics::CountSelectAllUnchecked()
{
    ++m_selectAllUnchecked;
}

std::map<std::string, std::string> MainWindowStatistics::TakeProperties()
{
    std::map<std::string, std::string> properties;
    if (m_selectAllChecked > 0) {
        properties["SELECT_ALL_FILES_CHECKED"] = std::to_string(m_selectAllChecked);
    }
    if (m_selectAllUnchecked > 0) {
        properties["SELECT_ALL_FILES_UNCHECKED"] = std::to_string(m_selectAllUnchecked);
    }
    if (m_filesRemoved > 0) {
        properties["FILES_REMOVED"] = std::to_string(m_filesRemoved);
    }
    static const char* const names[] = { "REMOVE_BY_HOTKEY", "REMOVE_BY_CLOSE_BUTTON", "REMOVE_SELECTED",
        "REMOVE_FROM_CONTEXT_MENU", "REMOVE_ALL_FROM_CONTEXT_MENU" };
    if (m_removalWay >= 0 && m_removalWay < int(sizeof(names) / sizeof(names[0]))) {
        properties["FILE_REMOVAL_OPTION"] = names[m_removalWay];
    }
    for (const std::string& flag : m_flags) {
        properties[flag] = "true";
    }
    *this = MainWindowStatistics();
    return properties;
}

} // namespace Zelmar::Ostrel
