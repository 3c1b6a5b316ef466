#pragma once

#include "media/FormatConfig/IPreset.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <memory>
#include <string>

class QListWidgetItem;

namespace Zelmar {

namespace Core {
class ILocalizationDomain;
}

class AccelerationCapabilitiesHandler;

// Turns presets and preset groups into the items of the preset lists. Everything the tiles, the
// pop-up rows and the window's bottom panel show about a preset travels on the item's roles:
//   preset item: 0 name, 1 icon, 257 id, 259 name, 260 icon, 261 pressed icon, 262 disabled icon,
//                263 list kind, 264 format (upper case), 265 resolution text, 266 video codec text
//                (or "No video"), 267 audio codec text, 273 acceleration kind (268 at creation);
//   group item:  0 name, 1 icon, 261 pressed icon, 262 disabled icon, 258 tag, 274 current mark.
// Both also carry what a screen reader says for them (Qt::AccessibleTextRole and
// Qt::AccessibleDescriptionRole), which stays when a list blanks role 0 under a row widget.
// Icons come from the resources under ":/PresetsWidget/PresetIcons/", trying ever shorter
// underscore-separated parts of the name, then the group's picture, then the default pictures,
// and finally the desktop theme's icon of the kind of file.
class PresetItemCreator {
public:
    // Roles beside the table: the preset's tags, for the search.
    static constexpr int TagsRole = 280;

    PresetItemCreator();
    ~PresetItemCreator();

    // The handler that sets role 273 of every new preset item; none leaves 268.
    void SetAccelerationCapabilitiesHandler(AccelerationCapabilitiesHandler* handler) { m_acceleration = handler; }

    // Throws std::invalid_argument for a null preset.
    QListWidgetItem* CreatePresetItem(const Conf::IPresetPtr& preset, const std::string& name, int listKind) const;
    QListWidgetItem* CreateGroupItem(const std::string& groupTag, const std::string& groupName) const;

    // Throws std::invalid_argument for a null preset.
    static QIcon PresetIcon(
        const Conf::IPresetPtr& preset, const std::string& groupTag = std::string(), const QString& suffix = QString());
    // Throws std::invalid_argument for an empty tag.
    static QIcon PresetGroupIcon(const std::string& groupTag, const QString& suffix = QString());
    // The picture of pattern (%1 the name, %2 the suffix) for the name or, failing that, for the
    // name cut back at its last run of underscores, again and again; null when none is found.
    static QPixmap FindIconPixmap(const QString& pattern, const QString& name, const QString& suffix);

    // The texts of a preset's streams: resolution, video codec, audio codec.
    struct StreamTexts {
        QString resolution;
        QString videoCodec;
        QString audioCodec;
    };
    StreamTexts ReadStreamTexts(const Conf::IPresetPtr& preset) const;

private:
    std::string Translate(const std::string& text) const;

    std::shared_ptr<Core::ILocalizationDomain> m_localization;
    AccelerationCapabilitiesHandler* m_acceleration = nullptr;
};

} // namespace Zelmar
