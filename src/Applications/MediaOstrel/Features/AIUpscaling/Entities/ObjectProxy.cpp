#include "Features/AIUpscaling/Entities/ObjectProxy.h"

namespace Zelmar {
namespace Ostrel {
namespace Entities {

ObjectProxy* ObjectProxy::Instance()
{
    static ObjectProxy instance;
    return &instance;
}

} // namespace Entities
} // namespace Ostrel
} // namespace Zelmar
