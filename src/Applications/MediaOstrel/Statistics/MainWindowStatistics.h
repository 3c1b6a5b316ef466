#pragma once

#include <map>
#include <set>
#include <string>

namespace Zelmar::Ostrel {

// What the main window counts for the usage statistics between two sends: clicks of the list
// header's select-all box in either direction, removed files and the way the first removal was
// made. The statistics sender takes the values with TakeProperties. GUI thread only.
class MainWindowStatistics {
public:
    enum RemovalWay {
        RemovalWayNone = -1,
        RemoveByHotkey = 0,
        RemoveByCloseButton = 1,
        RemoveSelected = 2,
        RemoveFromContextMenu = 3,
        RemoveAllFromContextMenu = 4,
    };

    static MainWindowStatistics& GetInstance();

    void CountFilesRemoved();
    // Keeps only the first way recorded since the last send.
    void SetFileRemovalOption(int way);
    void CountSelectAllChecked();
    void CountSelectAllUnchecked();
    // The preset browser: a tab clicked (0 popular, 1 devices, 2 video, 3 audio, 4 images,
    // 5 custom; others ignored); the first ten presets chosen and groups opened; the first search.
    void SetPresetTabClicked(unsigned tab);
    void AddChangedPreset(const std::string& presetId);
    void AddClickedPresetGroup(const std::string& groupId);
    void SetSearchedPreset(const std::string& text);
    // Marks that the user did this since the last send.
    void SetAddMediaClicked() { m_flags.insert("ADD_MEDIA_CLICKED"); }
    void SetSettingsClicked() { m_flags.insert("SETTINGS_CLICKED"); }
    void SetUserManualClicked() { m_flags.insert("SETTINGS_USER_MANUAL"); }
    void SetPreferencesClicked() { m_flags.insert("SETTINGS_PREFERENCES"); }
    void SetLeaveFeedbackClicked() { m_flags.insert("SETTINGS_LEAVE_FEEDBACK"); }

    // The values to send ("SELECT_ALL_FILES_CHECKED", "SELECT_ALL_FILES_UNCHECKED", "FILES_REMOVED",
    // "FILE_REMOVAL_OPTION", and "true" for each flag set), and a fresh start.
    std::map<std::string, std::string> TakeProperties();
    int GetFilesRemoved() const { return m_filesRemoved; }
    int GetRemovalWay() const { return m_removalWay; }

private:
    MainWindowStatistics() = default;

    int m_selectAllChecked = 0;
    int m_selectAllUnchecked = 0;
    int m_filesRemoved = 0;
    unsigned m_presetTabs = 0;
    std::map<std::string, std::string> m_changedPresets;
    std::map<std::string, std::string> m_clickedGroups;
    std::string m_searchedPreset;
    // The hotkey's way is 0, so "nothing recorded yet" needs a value of its own.
    int m_removalWay = RemovalWayNone;
    std::set<std::string> m_flags;
};

} // namespace Zelmar::Ostrel
