#pragma once

#include "Presets/PresetItemCreator.h"
#include "Presets/PresetsHistoryManager.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/PresetStorage.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace Zelmar {

namespace App {
class ISettingsManager;
}

// Fills the lists of the preset browser from the catalogue: the Popular tab with the presets the
// user converted with and then the featured ones, the group tabs with one tile per group (the
// group map says which presets open under each), the Users tab with the user's own presets and
// the popup lists with one row per preset. Every fill starts by clearing its list.
class PresetsFiller {
public:
    using GroupMap = std::map<std::string, std::vector<std::string>>;

    PresetsFiller(
        boost::intrusive_ptr<ClientAPI::PresetStorage> storage, std::shared_ptr<App::ISettingsManager> settings);

    // Makes the items of the lists this filler fills.
    const PresetItemCreator& ItemCreator() const { return m_creator; }

    // Adds a preset item to a pop-up list as a row widget that shows the preset's name, format,
    // resolution and codecs; the item's own text and icon are blanked under it.
    static void AddPresetRow(QListWidget* list, QListWidgetItem* item, const Conf::IPresetPtr& preset);
    // Fills the row widgets of a pop-up list again from their items (after the acceleration
    // marks changed).
    static void RefreshPresetRows(QListWidget* list);

    // The history, most recent first, then the given presets, then featured ones up to the limit.
    void FillRecentPresets(QListWidget* list, std::vector<Conf::IPresetPtr> presets);
    void AddFeaturedPresets(std::vector<Conf::IPresetPtr>& presets) const;
    // Tabs 1 to 4 get group tiles and a fresh group map; tab 5 gets the user presets and leaves
    // the map alone.
    void FillTabList(
        QListWidget* list, GroupMap& groups, int tab, const std::function<bool(const std::string&)>& acceptGroup);
    void FillGroupList(QListWidget* list, const std::vector<Conf::IPresetPtr>& presets);
    // Appends the rows of presets[first, first + count) (clipped to the vector) to a pop-up list,
    // so a long list can be built a part at a time; returns the index after the last one added.
    std::size_t AppendGroupRows(
        QListWidget* list, const std::vector<Conf::IPresetPtr>& presets, std::size_t first, std::size_t count);

    PresetsHistoryManager& History() { return m_history; }

    // Group tags shown on the Video and Audio tabs: those that begin with one of these prefixes.
    static bool IsVideoGroup(const std::string& tag);
    static bool IsAudioGroup(const std::string& tag);

private:
    int FeaturedLength() const;

    boost::intrusive_ptr<ClientAPI::PresetStorage> m_storage;
    std::shared_ptr<App::ISettingsManager> m_settings;
    PresetsHistoryManager m_history;
    PresetItemCreator m_creator;
};

} // namespace Zelmar
