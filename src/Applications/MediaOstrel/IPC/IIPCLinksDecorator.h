#pragma once

#include "app/AppCore/ILinksManager.h"

#include <memory>

namespace Zelmar {
namespace App {
class IPCBaseProtocol;
}
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {

// A links manager that opens its links by way of the inter-process protocol it is handed.
class IIPCLinksDecorator : public virtual App::ILinksManager {
public:
    ~IIPCLinksDecorator() override = default;
    virtual void SetProtocol(const std::shared_ptr<App::IPCBaseProtocol>& protocol) = 0;
};

} // namespace Ostrel
} // namespace Zelmar
