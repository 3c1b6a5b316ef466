#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Zelmar {

class DataItem;

namespace Ostrel {

// Which editing tools left settings on an item, by the group its row in the file list shows
// them under ("Trim", "Crop", "AdjustAudio" ...), each with the tool ids of the group.
std::map<std::string, std::set<std::string>> FindAppliedEffectGroups(const DataItem& item);

// Takes off the item every setting the tool leaves (the trim tool's segments included): the
// removal for tools whose panel cannot do it itself.
void RemoveToolSettings(DataItem& item, const std::string& toolId);

} // namespace Ostrel
} // namespace Zelmar
