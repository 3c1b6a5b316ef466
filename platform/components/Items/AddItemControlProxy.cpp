/*
 * Passes additions and removals on to the model by item uid, and does nothing while the model or
 * the item is missing.
 */
#include "components/Items/AddItemControlProxy.h"

#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace Details {

AddItemControlProxy& AddItemControlProxy::GetInstance()
{
    // Created on the first call and shared by all later ones.
    static AddItemControlProxy instance;
    return instance;
}

void AddItemControlProxy::AddItem(const std::shared_ptr<DataItem>& item, const std::shared_ptr<DataItem>& reference)
{
    if (m_model && item) {
        // A null reference is passed on as uid 0.
        m_model->InsertItem(item, reference ? reference->GetUid() : 0);
    }
}

void AddItemControlProxy::RemoveItem(const std::shared_ptr<DataItem>& item)
{
    if (m_model && item) {
        m_model->RemoveItem(item->GetUid());
    }
}

} // namespace Details
} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
