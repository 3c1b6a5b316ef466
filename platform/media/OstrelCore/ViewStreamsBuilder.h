#pragma once

#include "media/ProcessingApi/PlayMode.h"
#include "media/ProcessingApi/ViewStreams.h"

#include <set>
#include <string>
#include <vector>

namespace Zelmar {

class DataItem;

namespace OstrelCore {

// Makes the preview's sources of an item, with the processing chains the conversion would build
// (ProcessingFilterMapper), so the preview shows what the conversion makes.
// - Source views (play modes 1 and 17): the source's own timeline and picture, with only the
//   settings of the visible tools applied (see ToolSettingsClasses).
// - Output views (2, 3 and 18): the item as it will be converted: the kept cut ranges one after
//   the other, every processing setting, the preset's frame box and stream kinds.
// In both, the settings classes excluded for the play mode on the edit stream are left out.
// A picture item gives a one-frame picture source, a still picture preset a one-frame output.
class ViewStreamsBuilder {
public:
    // Throws Core::IOException when the item's source is gone or cannot be read, EngineFailure
    // when its processing cannot be set up (a crop outside the picture, say).
    static Proc::ViewStreams Build(
        const DataItem& item, Proc::PlayMode mode, const std::set<std::string>& visibleEffectIds);

    // The settings classes a tool of the item editor writes; empty for an unknown tool.
    static std::vector<std::string> ToolSettingsClasses(const std::string& toolId);
};

} // namespace OstrelCore
} // namespace Zelmar
