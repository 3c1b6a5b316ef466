#pragma once

#include "IPC/IIPCControllerObserver.h"
#include "base/Core/EventPublisher.h"
#include "ipc/IpcUtil/ApiVersion.h"

#include <memory>

class QWidget;

namespace Zelmar {
class PresetsTabSwitcher;
namespace App {
class IPCBaseProtocol;
}
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {

// This program's endpoint among the product's programs on the same machine.
class IIPCController : public virtual Core::EventPublisher<IIPCControllerObserver> {
public:
    ~IIPCController() override = default;
    virtual UniqueIPC::ApiVersion GetApiVersion() const = 0;
    virtual void SetMainWindow(QWidget* window) = 0;
    virtual void StartCommunication() = 0;
    virtual void SetPresetsController(std::shared_ptr<PresetsTabSwitcher> controller) = 0;
    // Empty when the controller could not set up its protocol.
    virtual std::shared_ptr<App::IPCBaseProtocol> GetProtocol() const = 0;
};

} // namespace Ostrel
} // namespace Zelmar
