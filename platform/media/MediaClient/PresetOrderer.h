#pragma once

#include "base/FilePath/ioPath.h"
#include "media/FormatConfig/IPreset.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace Zelmar {
namespace ClientAPI {

// The display order of presets and of the group tags of each group kind, read from an order file:
//   {"presets": ["id", ...], "groups": {"<group kind>": ["tag", ...], ...}}
// Named entries come first, in the file's order; the others follow in the order they had. A missing
// or unreadable order file orders nothing: the catalogue's own order stands.
class PresetOrderer : public boost::intrusive_ref_counter<PresetOrderer, boost::thread_safe_counter> {
public:
    static boost::intrusive_ptr<PresetOrderer> Create(const ioPath& orderFile);

    void OrderPresets(std::vector<Conf::IPresetPtr>& presets) const;
    void OrderGroupTags(const std::string& groupKind, std::list<std::string>& tags) const;

private:
    PresetOrderer() = default;

    std::map<std::string, std::size_t> m_presetRanks;
    std::map<std::string, std::map<std::string, std::size_t>> m_groupRanks;
};

} // namespace ClientAPI
} // namespace Zelmar
