#pragma once

#include "stats/GeneralStats/IDataFiller.h"

#include <map>
#include <memory>
#include <string>

namespace Zelmar {
namespace Tracking {
class GeneralZelmarTracker;
}
namespace Ostrel {

// Supplies the main window's recorded actions to the "MAIN_WINDOW" event; the event's own
// properties win.
class MainWindowStatisticsFiller : public Tracking::IDataFiller {
public:
    void appendParams(std::map<std::string, std::string>& params) override;
    void SetParams(std::map<std::string, std::string> params) { m_params = std::move(params); }

private:
    std::map<std::string, std::string> m_params;
};

// What the user did in the main window between two sends: ways of adding files, the settings
// menu, the preset browser, file removals and select-all clicks. SendAndReset reports it as one
// "MAIN_WINDOW" event, when a conversion starts and when the program quits. GUI thread only.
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
    void SetAddMediaClicked() { m_addMedia = true; }
    void SetAddVideoClicked() { SetFlag(AddVideo); }
    void SetAddAudioClicked() { SetFlag(AddAudio); }
    void SetAddImagesClicked() { SetFlag(AddImages); }
    void SetAddFolderClicked() { SetFlag(AddFolder); }
    void SetAddDvdClicked() { SetFlag(AddDvd); }
    void SetFilesDropped() { SetFlag(FilesDropped); }
    void SetAddFilesPlusClicked() { SetFlag(AddFilesPlus); }
    void SetSettingsClicked() { m_settings = true; }
    void SetPreferencesClicked() { SetFlag(Preferences); }
    void SetUserManualClicked() { SetFlag(UserManual); }
    void SetLeaveFeedbackClicked() { SetFlag(LeaveFeedback); }

    // Sends "MAIN_WINDOW" when a tracker is set and anything was recorded; starts afresh either way.
    void SendAndReset();
    void SetTracker(std::shared_ptr<Tracking::GeneralZelmarTracker> tracker);
    void ResetTracker();

    // The properties a send would carry, and a fresh start. The search text itself is the user's
    // typing and never leaves the program: "PRESET_SEARCHED" carries its length in characters.
    std::map<std::string, std::string> TakeProperties();
    bool HasRecords() const;
    int GetFilesRemoved() const { return int(m_filesRemoved); }
    int GetRemovalWay() const { return m_removalWay; }

private:
    enum Flag : unsigned {
        AddVideo,
        AddAudio,
        AddImages,
        AddFolder,
        AddDvd,
        FilesDropped,
        AddFilesPlus,
        Preferences,
        UserManual,
        LeaveFeedback,
        FlagCount,
    };

    MainWindowStatistics() = default;
    void SetFlag(Flag flag) { m_flags |= 1u << flag; }
    void Clear();

    bool m_addMedia = false;
    bool m_settings = false;
    unsigned m_flags = 0;
    unsigned m_presetTabs = 0;
    unsigned long long m_selectAllChecked = 0;
    unsigned long long m_selectAllUnchecked = 0;
    unsigned long long m_filesRemoved = 0;
    std::map<std::string, std::string> m_changedPresets;
    std::map<std::string, std::string> m_clickedGroups;
    bool m_searched = false;
    std::size_t m_searchedLength = 0;
    // The hotkey's way is 0, so "nothing recorded yet" needs a value of its own.
    int m_removalWay = RemovalWayNone;
    std::shared_ptr<MainWindowStatisticsFiller> m_filler = std::make_shared<MainWindowStatisticsFiller>();
    std::shared_ptr<Tracking::GeneralZelmarTracker> m_tracker;
    // The filler is registered once with each tracker it serves.
    bool m_fillerRegistered = false;
};

} // namespace Ostrel
} // namespace Zelmar
