#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Zelmar {
namespace Ostrel {
namespace Gui {

// Named places of the interface that this library's parts look each other up by: a key gives a
// text and the object that fills the place. The objects are not kept alive by the container, so
// a widget that is gone leaves its entry without an object. GUI thread only.
class GUIContainer {
public:
    void Set(const std::string& key, const std::string& text, const std::weak_ptr<void>& object);
    // The text and the object (empty when it is gone) under key; nothing for an unknown key.
    std::optional<std::pair<std::string, std::shared_ptr<void>>> Get(const std::string& key) const;
    bool IsEmpty() const { return m_entries.empty(); }

private:
    std::map<std::string, std::pair<std::string, std::weak_ptr<void>>> m_entries;
};

} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar
