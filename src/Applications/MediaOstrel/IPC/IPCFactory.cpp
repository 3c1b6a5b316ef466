#include "IPC/IPCFactory.h"

#include "app/AppRegistry/IApplicationRegistryProvider.h"

#include <glog/logging.h>

namespace Zelmar {
namespace Ostrel {

namespace {

std::unique_ptr<IPCFactory>& FactoryStorage()
{
    static std::unique_ptr<IPCFactory> factory;
    return factory;
}

} // namespace

struct IPCFactory::Impl {
    std::shared_ptr<IIPCController> controller;
    std::shared_ptr<App::IApplicationRegistryProvider> registryProvider;
};

void IPCFactory::Initialize(const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider)
{
    LOG(INFO) << "Initializing IPCFactory";
    std::unique_ptr<IPCFactory> previous(new IPCFactory(registryProvider));
    FactoryStorage().swap(previous);
    // previous, now the old factory if there was one, is destroyed here.
}

IPCFactory* IPCFactory::Instance()
{
    return FactoryStorage().get();
}

IPCFactory::IPCFactory(const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider)
    : m_impl(std::make_unique<Impl>(Impl { nullptr, registryProvider }))
{
}

IPCFactory::~IPCFactory()
{
    LOG(INFO) << "Destoying IPCFactory";
}

void IPCFactory::CreateIPCController(const std::shared_ptr<App::ICustomizationManager>&,
    const std::shared_ptr<App::ILookAndFeelManager>&, const std::shared_ptr<App::ILinksManager>&,
    const std::shared_ptr<App::IProductSettingsManager>&)
{
    if (m_impl->controller) {
        return;
    }
}

std::weak_ptr<IIPCController> IPCFactory::GetIPCController() const
{
    return m_impl->controller;
}

void IPCFactory::ResetIPCController()
{
    m_impl->controller.reset();
}

} // namespace Ostrel
} // namespace Zelmar
