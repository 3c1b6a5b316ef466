#pragma once

#include "IPC/IIPCController.h"
#include "base/Core/EventHandlerList.h"
#include "ipc/IpcController/IPCPlatformController.h"
#include "ipc/IpcInvoker/Invoker.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <string>

namespace Zelmar {
namespace App {
class IApplicationRegistryProvider;
class ICustomizationManager;
class ILinksManager;
class ILookAndFeelManager;
class IPCPlatformProtocol;
class IProductSettingsManager;
} // namespace App
namespace Util {
class FunctorExecutionForwarder;
}
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {

class IIPCLinksDecorator;

// The program's IPC API version: the version of its protocol and of its commands' keys.
UniqueIPC::ApiVersion ProgramIpcApiVersion();

// The program's endpoint: the protocol under the application's interaction id, the platform
// controller on it, and the command "OnSwitchPresetTab". Made and used on the GUI thread; the
// command arrives on the IPC thread and its work is posted to the GUI thread.
class IPCController : public QObject, public IIPCController {
    Q_OBJECT
public:
    // Throws InitIPCControllerException when the set-up fails. Without the customisation, look
    // and feel or links manager it exists without an endpoint.
    IPCController(const std::shared_ptr<App::ICustomizationManager>& customization,
        const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel, const std::shared_ptr<App::ILinksManager>& links,
        const std::shared_ptr<App::IProductSettingsManager>& productSettings,
        const std::shared_ptr<IIPCLinksDecorator>& linksDecorator,
        const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider);
    ~IPCController() override;

    void RegisterEventHandler(IIPCControllerObserver* observer) override { m_observers.RegisterEventHandler(observer); }
    void UnregisterEventHandler(IIPCControllerObserver* observer) override
    {
        m_observers.UnregisterEventHandler(observer);
    }

    UniqueIPC::ApiVersion GetApiVersion() const override;
    void SetMainWindow(QWidget* window) override;
    void StartCommunication() override;
    void SetPresetsController(std::shared_ptr<PresetsTabSwitcher> controller) override;
    std::shared_ptr<App::IPCBaseProtocol> GetProtocol() const override;

    // Stops handling remote calls: from here on nothing reaches this program's handlers.
    void StopCommunication();

private:
    class Base : public App::IPCPlatformController {
    public:
        Base(const std::shared_ptr<App::IPCBaseProtocol>& protocol,
            const std::shared_ptr<App::ICustomizationManager>& customization,
            const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
            const std::shared_ptr<App::IProductSettingsManager>& productSettings)
            : IPCPlatformController(protocol, customization, lookAndFeel, productSettings, nullptr)
        {
        }
        ~Base() override = default;
    };

    void SetUp(const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
        const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider);
    bool OnSwitchPresetTabCall(const UniqueIPC::Arguments& arguments);
    bool OnSwitchPresetsTab(const QString& name);

    Core::EventHandlerList<IIPCControllerObserver, Core::SyncExecutePolicy> m_observers;
    std::shared_ptr<App::ICustomizationManager> m_customization;
    std::shared_ptr<App::ILinksManager> m_links;
    std::shared_ptr<App::IProductSettingsManager> m_productSettings;
    std::shared_ptr<PresetsTabSwitcher> m_presetsController;
    // Read on the IPC thread, so that a caller hears whether there is anything to switch.
    std::atomic<bool> m_hasPresetsController { false };
    std::unique_ptr<Util::FunctorExecutionForwarder> m_forwarder;
    QPointer<QWidget> m_mainWindow;
    std::shared_ptr<App::IPCBaseProtocol> m_protocol;
    std::shared_ptr<IIPCLinksDecorator> m_linksDecorator;
    std::unique_ptr<Base> m_platformController;
    std::string m_switchTabInvokerId;
};

} // namespace Ostrel
} // namespace Zelmar
