#pragma once

#include "base/Core/EventHandlerList.h"
#include "media/OstrelCore/Items/IItemControllerProxyEventObserver.h"

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace Adapters {

// The process-wide meeting point of whoever edits an item's subtitles and the panels that show
// them: the editor announces a change, every registered panel hears it. GUI thread only.
class ItemControllerProxy : public Core::EventHandlerList<IItemControllerProxyEventObserver> {
public:
    static ItemControllerProxy& GetInstance();

    // The item's subtitle settings are to be applied from the editor.
    void NotifyApplySubtitleSettings(unsigned int itemUid);
    // The item's subtitle settings have changed; panels showing it reload them.
    void NotifyRefreshSubtitleSettings(unsigned int itemUid);

private:
    ItemControllerProxy() = default;
};

} // namespace Adapters
} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
