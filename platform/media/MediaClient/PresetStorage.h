#pragma once

#include "base/RefCount/IRefCountable.h"

#include "base/Core/EventHandlerList.h"
#include "base/FilePath/ioPath.h"
#include "base/PropertyTree/Property.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/IPresetStorageEvent.h"
#include "media/MediaClient/PresetOrderer.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Zelmar {
namespace ClientAPI {

// The catalogue of output presets: the standard presets shipped with the program and the user's own,
// grouped by tags. Each identifier maps to one preset object, and a reload keeps the object of every
// preset whose description did not change, so holders of a preset can compare by identity.
//
// Standard presets file: {"version": 1, "groups": {"<group kind>": [{"tag": "...", "name": "..."}]},
// "presets": [<preset node>, ...]}. User presets file: {"version": 1, "presets": [...]}. A preset node
// is the preset's description (see Conf::IPreset) in plain JSON.
class PresetStorage : public virtual IRefCountable {
public:
    // Translation context of preset and group names.
    static const std::string MESSAGE_DOMAIN;
    static const std::string PresetGroupDevice;
    static const std::string PresetGroupFormat;
    static const std::string PresetGroupImages;
    static const std::string PresetGroupCustom;

    static boost::intrusive_ptr<PresetStorage> Create();
    ~PresetStorage();

    void SetPresetOrderer(const boost::intrusive_ptr<PresetOrderer>& orderer);
    Core::EventPublisher<IPresetStorageEvent>& GetEventPublisher();

    // Replaces the content with the presets of both files. Throws Core::IOException when the
    // standard file is missing, cannot be read or is not a catalogue, and when the user file exists
    // but cannot be read. A missing user file is an empty list. A corrupt user file is logged and
    // left as it is; the next save first copies it aside, to "<file>.corrupt". Presets whose muxer
    // or encoders this FFmpeg lacks are left out and logged; user presets left out that way are
    // kept in the file by the next save.
    void LoadPresets(const ioPath& standardPresets, const ioPath& userPresets);
    // The user presets file that the last load found unreadable; empty when it was read or absent.
    std::string GetDamagedUserFile() const;
    // Writes the user presets, and the standard ones when standardPresets is not empty, each file
    // replaced whole or not at all. Throws Core::IOException when a file cannot be written.
    void SavePresets(const ioPath& standardPresets, const ioPath& userPresets);

    std::vector<Conf::IPresetPtr> GetPresets() const;
    // Null for an unknown identifier.
    Conf::IPresetPtr GetPreset(const std::string& id) const;
    // Replaces the content of out with the presets that carry the tag, in the storage's order.
    void GetPresetsByTag(const std::string& tag, std::vector<Conf::IPresetPtr>& out) const;
    std::vector<Conf::IPresetPtr> GetPresetsByTag(const std::string& tag) const;
    // The tags of one group kind that hold at least one preset, in display order.
    std::list<std::string> GetGroupTags(const std::string& groupKind) const;

    // UTF-8 display names in the current language; a user preset's name is the user's own text.
    std::string LocalizedName(const Conf::IPresetPtr& preset) const;
    std::string LocalizedName(const std::string& tag) const;

    // Makes a user preset from parent with another name and format node, adds it and tells the
    // observers (OnPresetAdded). Throws std::invalid_argument for a null parent or an empty name,
    // Conf::PresetException for an unusable format node or one this FFmpeg cannot write.
    Conf::IPresetPtr AddUserPreset(
        const Conf::IPresetPtr& parent, const std::string& name, const Core::Property& formatNode);
    // Removes a user preset and tells the observers (OnPresetDeleted); false, and no notification, for
    // a standard or unknown preset.
    bool DeletePreset(const Conf::IPresetPtr& preset);

protected:
    PresetStorage();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace ClientAPI
} // namespace Zelmar
