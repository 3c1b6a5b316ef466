/*
 * Passes subtitle changes, identified by item uid, to the registered observers through the
 * inherited Notify.
 */
#include "media/OstrelCore/Items/ItemControllerProxy.h"

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace Adapters {

ItemControllerProxy& ItemControllerProxy::GetInstance()
{
    // Built on the first call and shared by all later ones, so observers and editors meet in the
    // same list.
    static ItemControllerProxy proxy;
    return proxy;
}

void ItemControllerProxy::NotifyApplySubtitleSettings(unsigned int itemUid)
{
    Notify(&IItemControllerProxyEventObserver::ApplySubtitleSettings, itemUid);
}

void ItemControllerProxy::NotifyRefreshSubtitleSettings(unsigned int itemUid)
{
    Notify(&IItemControllerProxyEventObserver::RefreshSubtitleSettings, itemUid);
}

} // namespace Adapters
} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
