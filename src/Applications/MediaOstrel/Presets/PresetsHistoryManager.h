#pragma once

#include <deque>
#include <memory>
#include <string>

namespace Zelmar {
namespace App {
class ISettingsManager;
}

namespace Gui {
namespace Settings {
// The presets the user converted with, oldest first, as a JSON array of identifiers.
inline const std::string lastUsedPresetsHistory = "lastUsedPresetsHistory";
// The preset that was current when the program last closed.
inline const std::string lastUsedPresetId = "lastUsedPresetId";
} // namespace Settings
} // namespace Gui

// The presets the user has converted with, most recent last, kept in the settings so that the
// Popular tab shows them first. Every change is written at once; the length is limited by the
// setting that also limits the Popular tab.
class PresetsHistoryManager {
public:
    explicit PresetsHistoryManager(std::shared_ptr<App::ISettingsManager> settings);

    // Replaces the history with the stored one. An empty stored text leaves the history as it is;
    // a text that is not a list of identifiers is logged and gives an empty history.
    void LoadHistory();
    const std::deque<std::string>& GetHistory() const { return m_history; }
    // Makes id the most recent entry, drops the oldest past the limit and stores.
    void AddPreset(const std::string& id);
    // Removes id and stores; nothing is written when it is absent.
    void RemovePreset(const std::string& id);

    std::string GetLastUsedPresetId() const;
    void SetLastUsedPresetId(const std::string& id);

private:
    void SaveHistory();

    std::shared_ptr<App::ISettingsManager> m_settings;
    std::deque<std::string> m_history;
};

} // namespace Zelmar
