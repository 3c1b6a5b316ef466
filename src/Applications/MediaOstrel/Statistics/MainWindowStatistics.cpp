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

namespace {

const char* const PresetTabNames[] = { "POPULAR_TAB_CLICKED", "DEVICES_TAB_CLICKED", "VIDEO_TAB_CLICKED",
    "AUDIO_TAB_CLICKED", "IMAGES_TAB_CLICKED", "CUSTOM_TAB_CLICKED" };
constexpr std::size_t MaxRecorded = 10;

void Record(std::map<std::string, std::string>& entries, const char* prefix, const std::string& value)
{
    if (entries.size() < MaxRecorded) {
        entries[prefix + std::to_string(entries.size() + 1)] = value;
    }
}

} // namespace

void MainWindowStatistics::SetPresetTabClicked(unsigned tab)
{
    if (tab < sizeof(PresetTabNames) / sizeof(PresetTabNames[0])) {
        m_presetTabs |= 1u << tab;
    }
}

void MainWindowStatistics::AddChangedPreset(const std::string& presetId)
{
    Record(m_changedPresets, "PRESET_CHANGED_", presetId);
}

void MainWindowStatistics::AddClickedPresetGroup(const std::string& groupId)
{
    Record(m_clickedGroups, "PRESET_GROUP_CLICKED_", groupId);
}

void MainWindowStatistics::SetSearchedPreset(const std::string& text)
{
    if (m_searchedPreset.empty()) {
        m_searchedPreset = text;
    }
}

std::map<std::string, std::string> MainWindowStatistics::TakeProperties()
{
    std::map<std::string, std::string> properties;
    for (unsigned tab = 0; tab < sizeof(PresetTabNames) / sizeof(PresetTabNames[0]); ++tab) {
        if (m_presetTabs & (1u << tab)) {
            properties[PresetTabNames[tab]] = "YES";
        }
    }
    properties.insert(m_changedPresets.begin(), m_changedPresets.end());
    properties.insert(m_clickedGroups.begin(), m_clickedGroups.end());
    if (!m_searchedPreset.empty()) {
        properties["PRESET_SEARCHED"] = m_searchedPreset;
    }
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
