#pragma once

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Zelmar {

class DataItem;

// The group's name as the pop-up shows it; empty for an unknown key.
QString EffectGroupDisplayName(const QString& groupKey);

namespace Ostrel {

// Which editing tools left settings on an item, by the group its row in the file list shows
// them under ("Trim", "Crop", "AdjustAudio" ...), each with the tool ids of the group.
std::map<std::string, std::set<std::string>> FindAppliedEffectGroups(const DataItem& item);

// Takes off the item every setting the tool leaves (the trim tool's segments included): the
// removal for tools whose panel cannot do it itself.
void RemoveToolSettings(DataItem& item, const std::string& toolId);

// The editor's tools each own a part of an item's settings: the objects of their classes under
// their owner on the streams, and for the trim tool the segments, for the subtitles tool the
// subtitle choice. These copy and compare one tool's part and leave every other part as it is,
// so that applying one tool never writes another's from an older copy.
void CopyToolSettings(const DataItem& from, DataItem& to, const std::string& toolId);
bool HaveSameToolSettings(const DataItem& a, const DataItem& b, const std::string& toolId);

} // namespace Ostrel
} // namespace Zelmar
