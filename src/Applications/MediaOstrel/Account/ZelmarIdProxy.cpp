/*
 * Connects the account panel to the rest of the program. Create on the holder builds the single
 * proxy, whose constructor assembles the account logic from the given services. Each request for a
 * panel then creates one over that shared logic and puts an event filter on it, which turns the
 * panel's show and hide events into calls on the observers registered with the proxy. The holder's
 * state is guarded by one mutex.
 */
#include "Account/ZelmarIdProxy.h"

#include "IPC/IIPCController.h"
#include "app/AccountUi/ZelmarIdLogic.h"
#include "app/AccountUi/ZelmarIdPanel.h"
#include "app/AppRegistry/IApplicationRegistryProvider.h"
#include "app/DistributionInfo/DistribProviderFactory.h"
#include "app/WebAccount/JWTValidator.h"
#include "base/Clock/ClockFactory.h"
#include "ipc/IpcProtocol/IPCPlatformProtocol.h"

#include <QEvent>
#include <QWidget>

#include <mutex>

namespace Zelmar { namespace Ostrel {

namespace {

// The mutex guards both other fields, which change together.
struct HolderState {
    std::mutex mutex;
    std::shared_ptr<ZelmarIdProxy> proxy;
    bool created = false;
};

// A local static is made on first use, and the language makes that initialisation safe between
// threads.
HolderState& Holder()
{
    static HolderState state;
    return state;
}

// The provider is only asked for the registry during this call; the logic receives the shared
// registry. A null ipc is allowed and leaves the protocol empty, as a protocol of another type
// does.
std::shared_ptr<Gui::IZelmarIdLogic> MakeLogic(const std::shared_ptr<IIPCController>& ipc,
    const std::shared_ptr<App::IInternetConnectionChecker>& internet, const std::shared_ptr<App::ILinksManager>& links,
    const std::shared_ptr<App::ICustomizationManager>& customization,
    const App::IApplicationRegistryProvider& registryProvider)
{
    const std::shared_ptr<App::IApplicationRegistry> registry = registryProvider.GetApplicationRegistry();
    const App::DistribProviderFactory distribution(internet, customization, nullptr);
    // Empty when the programs of the product speak another protocol.
    const auto protocol = std::dynamic_pointer_cast<App::IPCPlatformProtocol>(ipc ? ipc->GetProtocol() : nullptr);
    const Time::ClockFactory clocks;
    auto validator = std::make_shared<App::Web::JWTValidator>(clocks.CreateSystemClock());
    return std::make_shared<Gui::ZelmarIdLogic>(registry, links, distribution, customization, protocol, validator);
}

} // namespace

ShowCloseFilter::ShowCloseFilter(QObject* watched, Core::EventHandlerList<IZelmarIdControllerObserver>* observers)
    : m_watched(watched)
    , m_observers(observers)
{
}

bool ShowCloseFilter::eventFilter(QObject* object, QEvent* event)
{
    // The watched pointer is only compared, never followed, so it may outlive the panel.
    if (object == m_watched) {
        if (event->type() == QEvent::Show) {
            m_observers->Notify(&IZelmarIdControllerObserver::OnZelmarIdShown);
        } else if (event->type() == QEvent::Hide) {
            m_observers->Notify(&IZelmarIdControllerObserver::OnZelmarIdHidden);
        }
    }
    return QObject::eventFilter(object, event);
}

ZelmarIdProxy::ZelmarIdProxy(std::shared_ptr<IIPCController> ipc,
    std::shared_ptr<App::IInternetConnectionChecker> internet, std::shared_ptr<App::ILinksManager> links,
    std::shared_ptr<App::ICustomizationManager> customization,
    const App::IApplicationRegistryProvider& registryProvider, QWidget* parent)
    : m_logic(MakeLogic(ipc, internet, links, customization, registryProvider))
    , m_ipc(std::move(ipc))
    , m_internet(std::move(internet))
    , m_links(std::move(links))
    , m_customization(std::move(customization))
    , m_parent(parent)
{
}

// The service members stay null here, since the given logic is already assembled.
ZelmarIdProxy::ZelmarIdProxy(std::shared_ptr<Gui::IZelmarIdLogic> logic, QWidget* parent)
    : m_logic(std::move(logic))
    , m_parent(parent)
{
}

ZelmarIdProxy::~ZelmarIdProxy() = default;

QWidget* ZelmarIdProxy::CreateZelmarIdWidget()
{
    // The parent is held in a QPointer, so once it has been destroyed a null parent is passed on.
    QWidget* panel = Gui::createZelmarId(m_logic, m_parent);
    if (!panel) {
        return nullptr;
    }
    auto filter = std::make_unique<ShowCloseFilter>(panel, this);
    panel->installEventFilter(filter.get());
    // Replacing the filter deletes the previous one, and Qt drops a deleted filter from the object
    // it watched; this is what silences the earlier panel. When no panel could be made, the
    // function has already returned and the old filter stays in place. The proxy owns the filter,
    // so a panel that outlives the proxy stops reporting.
    m_filter = std::move(filter);
    return panel;
}

void ZelmarIdProxyHolder::Create(std::shared_ptr<IIPCController> ipc,
    std::shared_ptr<App::IInternetConnectionChecker> internet, std::shared_ptr<App::ILinksManager> links,
    std::shared_ptr<App::ICustomizationManager> customization,
    const App::IApplicationRegistryProvider& registryProvider, QWidget* parent)
{
    HolderState& state = Holder();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Later calls are ignored and their arguments dropped until Reset. The lock is held while the
    // proxy is built, so two threads cannot build one each and Get cannot see a half-made state.
    // The mutex is not recursive: nothing run by the constructor may call the holder.
    if (!state.created) {
        state.created = true;
        state.proxy = std::make_shared<ZelmarIdProxy>(
            std::move(ipc), std::move(internet), std::move(links), std::move(customization), registryProvider, parent);
    }
}

void ZelmarIdProxyHolder::Create(std::shared_ptr<Gui::IZelmarIdLogic> logic, QWidget* parent)
{
    HolderState& state = Holder();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.created) {
        state.created = true;
        state.proxy = std::make_shared<ZelmarIdProxy>(std::move(logic), parent);
    }
}

std::shared_ptr<ZelmarIdProxy> ZelmarIdProxyHolder::Get()
{
    HolderState& state = Holder();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The caller gets a share of its own, so the proxy stays alive for it even if Reset runs
    // meanwhile.
    return state.proxy;
}

void ZelmarIdProxyHolder::Reset()
{
    HolderState& state = Holder();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Only the holder's share is released. If it is the last one, the proxy is destroyed under the
    // lock, so its destruction must not call back into the holder. Clearing the flag as well lets
    // the next Create build a new proxy.
    state.proxy.reset();
    state.created = false;
}

}} // namespace Zelmar::Ostrel
