#include "components/Items/AddItemControlProxy.h"

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace Details {

AddItemControlProxy& AddItemControlProxy::GetInstance()
{
    static AddItemControlProxy instance;
    return instance;
}

} // namespace Details
} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
