#include "components/Items/ItemCollectionViewProxy.h"

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace Details {

ItemCollectionViewProxy& ItemCollectionViewProxy::GetInstance()
{
    static ItemCollectionViewProxy instance;
    return instance;
}

} // namespace Details
} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
