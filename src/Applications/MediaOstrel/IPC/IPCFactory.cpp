/*
 * Keeps one replaceable factory for the process, and in it the IPC controller and the links
 * decorator. Initialize has to come first, since Instance returns null until then.
 * CreateLinksDecorator belongs before CreateIPCController, because the decorator is passed to the
 * controller's constructor and receives the protocol there. The factory holds both objects by
 * shared_ptr and hands out weak_ptr, so callers must lock the result and expect it to be empty.
 */
#include "IPC/IPCFactory.h"

#include "IPC/IIPCLinksDecorator.h"
#include "IPC/IPCController.h"
#include "IPC/IPCLinksDecorator.h"
#include "app/AppRegistry/IApplicationRegistryProvider.h"
#include "base/Exception/Exception.h"

#include <glog/logging.h>

namespace Zelmar {
namespace Ostrel {

namespace {

std::unique_ptr<IPCFactory>& FactoryStorage()
{
    // A function-local static is built on first use, so it does not depend on the initialisation
    // order of other files.
    static std::unique_ptr<IPCFactory> factory;
    return factory;
}

} // namespace

struct IPCFactory::Impl {
    std::shared_ptr<IIPCController> controller;
    std::shared_ptr<IIPCLinksDecorator> linksDecorator;
    std::shared_ptr<App::IApplicationRegistryProvider> registryProvider;
};

void IPCFactory::Initialize(const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider)
{
    LOG(INFO) << "Initializing IPCFactory";
    // The constructor is private, so std::make_unique cannot call it. The new factory is complete
    // before the swap; if building it throws, the old one stays installed.
    std::unique_ptr<IPCFactory> previous(new IPCFactory(registryProvider));
    FactoryStorage().swap(previous);
    // previous, now the old factory if there was one, is destroyed here.
}

IPCFactory* IPCFactory::Instance()
{
    return FactoryStorage().get();
}

IPCFactory::IPCFactory(const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider)
    : m_impl(std::make_unique<Impl>(Impl { nullptr, nullptr, registryProvider }))
{
}

IPCFactory::~IPCFactory()
{
    LOG(INFO) << "Destoying IPCFactory";
}

void IPCFactory::CreateIPCController(const std::shared_ptr<App::ICustomizationManager>& customization,
    const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel, const std::shared_ptr<App::ILinksManager>& links,
    const std::shared_ptr<App::IProductSettingsManager>& productSettings)
{
    // A decorator created while a controller is already kept gets no protocol from this call,
    // which ends here.
    if (m_impl->controller) {
        return;
    }
    try {
        // The decorator may be null here; SetUp then skips the hand-over.
        auto controller = std::make_shared<IPCController>(
            customization, lookAndFeel, links, productSettings, m_impl->linksDecorator, m_impl->registryProvider);
        // A controller that could not make its endpoint (it logged why) serves nobody: it is not
        // kept, so start-up goes on without IPC and a later call with the managers tries again.
        if (controller->GetProtocol()) {
            m_impl->controller = std::move(controller);
        }
    } catch (const Zelmar::Exception& error) {
        // InitIPCControllerException lands here, being a Zelmar::Exception. Nothing is stored on
        // this path, so GetIPCController stays empty.
        LOG(WARNING) << error.Diagnostic();
    } catch (...) {
        LOG(WARNING) << "Error init IPC";
    }
}

void IPCFactory::CreateLinksDecorator(const std::shared_ptr<App::ILinksManager>& links)
{
    if (m_impl->linksDecorator) {
        return;
    }
    m_impl->linksDecorator = std::make_shared<IPCLinksDecorator>(links);
}

std::weak_ptr<App::ILinksManager> IPCFactory::GetLinksDecorator() const
{
    // An empty shared_ptr converts to an empty weak_ptr, so lock() gives null when no decorator is
    // held.
    return m_impl->linksDecorator;
}

void IPCFactory::ResetLinksDecorator()
{
    // Drops only the factory's share: a controller built with this decorator holds its own, and
    // the decorator lives at least as long as that controller.
    m_impl->linksDecorator.reset();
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
