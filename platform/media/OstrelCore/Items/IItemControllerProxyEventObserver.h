#pragma once

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace Adapters {

// Hears of changes to an item's subtitle settings, by the item's uid. Called on the GUI thread.
class IItemControllerProxyEventObserver {
public:
    virtual ~IItemControllerProxyEventObserver() = default;
    virtual void ApplySubtitleSettings(unsigned int itemUid) = 0;
    virtual void RefreshSubtitleSettings(unsigned int itemUid) = 0;
};

} // namespace Adapters
} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
