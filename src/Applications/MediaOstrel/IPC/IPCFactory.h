#pragma once

#include "IPC/IIPCController.h"

#include <memory>

namespace Zelmar {
namespace App {
class IApplicationRegistryProvider;
class ICustomizationManager;
class ILinksManager;
class ILookAndFeelManager;
class IProductSettingsManager;
} // namespace App
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {

// The process-wide maker and keeper of the IPC controller. GUI thread only.
class IPCFactory {
public:
    // Installs a new factory holding the registry provider and no controller; a factory installed
    // before is destroyed, and its controller released with it.
    static void Initialize(const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider);
    // Null before the first Initialize.
    static IPCFactory* Instance();

    ~IPCFactory();
    IPCFactory(const IPCFactory&) = delete;
    IPCFactory& operator=(const IPCFactory&) = delete;

    // Nothing happens while a controller is kept. A controller that cannot set up its endpoint is
    // logged and not kept, so a later call tries again; start-up goes on without IPC meanwhile.
    void CreateIPCController(const std::shared_ptr<App::ICustomizationManager>& customization,
        const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel, const std::shared_ptr<App::ILinksManager>& links,
        const std::shared_ptr<App::IProductSettingsManager>& productSettings);
    // Empty when there is no controller.
    std::weak_ptr<IIPCController> GetIPCController() const;
    // The controller goes when its last other holder lets go of it.
    void ResetIPCController();

    // A links manager that opens links over IPC, handed the protocol by a later
    // CreateIPCController. Only the first call makes one.
    void CreateLinksDecorator(const std::shared_ptr<App::ILinksManager>& links);
    std::weak_ptr<App::ILinksManager> GetLinksDecorator() const;
    void ResetLinksDecorator();

private:
    explicit IPCFactory(const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Ostrel
} // namespace Zelmar
