/*
 * Looks up a tool's view rules by key; a key missing from the table gets DefaultToolViewModes.
 */
#include "Constants/ToolViewModes.h"

namespace Zelmar {
namespace Ostrel {

ToolViewModes FindToolViewModes(const std::string& toolKey)
{
    const auto found = ToolViewModesTable.find(toolKey);
    return found == ToolViewModesTable.end() ? DefaultToolViewModes : found->second;
}

} // namespace Ostrel
} // namespace Zelmar
