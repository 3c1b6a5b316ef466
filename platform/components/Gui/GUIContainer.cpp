/*
 * Keeps one entry per key: Set overwrites an earlier one, and Get locks the weak pointer, so a
 * caller shares ownership of a live object while holding the result.
 */
#include "components/Gui/GUIContainer.h"

namespace Zelmar {
namespace Ostrel {
namespace Gui {

void GUIContainer::Set(const std::string& key, const std::string& text, const std::weak_ptr<void>& object)
{
    m_entries[key] = std::make_pair(text, object);
}

std::optional<std::pair<std::string, std::shared_ptr<void>>> GUIContainer::Get(const std::string& key) const
{
    const auto entry = m_entries.find(key);
    if (entry == m_entries.end()) {
        return std::nullopt;
    }
    return std::make_pair(entry->second.first, entry->second.second.lock());
}

} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar
