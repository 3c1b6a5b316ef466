#pragma once

#include "Account/IZelmarIdController.h"
#include "base/Core/EventHandlerList.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace Zelmar {
namespace App {
class IApplicationRegistryProvider;
class ICustomizationManager;
class IInternetConnectionChecker;
class ILinksManager;
} // namespace App
namespace Gui {
class IZelmarIdLogic;
} // namespace Gui
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {

class IIPCController;

// Tells the proxy's observers when the watched panel shows or hides; never consumes the event.
class ShowCloseFilter : public QObject {
public:
    ShowCloseFilter(QObject* watched, Core::EventHandlerList<IZelmarIdControllerObserver>* observers);
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QObject* m_watched;
    Core::EventHandlerList<IZelmarIdControllerObserver>* m_observers;
};

// The program's side of the account panel: it assembles the account logic once, with the
// program's services, hands out a new panel on every press of the account button and tells its
// observers when the newest panel shows and hides. Earlier panels no longer report.
class ZelmarIdProxy : public IZelmarIdController, public Core::EventHandlerList<IZelmarIdControllerObserver> {
public:
    // The registry provider is used here only.
    ZelmarIdProxy(std::shared_ptr<IIPCController> ipc, std::shared_ptr<App::IInternetConnectionChecker> internet,
        std::shared_ptr<App::ILinksManager> links, std::shared_ptr<App::ICustomizationManager> customization,
        const App::IApplicationRegistryProvider& registryProvider, QWidget* parent);
    // Over a logic of the caller's.
    ZelmarIdProxy(std::shared_ptr<Gui::IZelmarIdLogic> logic, QWidget* parent);
    ~ZelmarIdProxy() override;

    QWidget* CreateZelmarIdWidget() override;
    const std::shared_ptr<Gui::IZelmarIdLogic>& GetLogic() const { return m_logic; }

private:
    std::shared_ptr<Gui::IZelmarIdLogic> m_logic;
    std::shared_ptr<IIPCController> m_ipc;
    std::shared_ptr<App::IInternetConnectionChecker> m_internet;
    std::shared_ptr<App::ILinksManager> m_links;
    std::shared_ptr<App::ICustomizationManager> m_customization;
    QPointer<QWidget> m_parent;
    std::unique_ptr<ShowCloseFilter> m_filter;
};

// One proxy per process, made by the first Create and kept until Reset.
class ZelmarIdProxyHolder {
public:
    static void Create(std::shared_ptr<IIPCController> ipc, std::shared_ptr<App::IInternetConnectionChecker> internet,
        std::shared_ptr<App::ILinksManager> links, std::shared_ptr<App::ICustomizationManager> customization,
        const App::IApplicationRegistryProvider& registryProvider, QWidget* parent);
    // The same over a logic of the caller's.
    static void Create(std::shared_ptr<Gui::IZelmarIdLogic> logic, QWidget* parent);
    // Empty before Create and after Reset.
    static std::shared_ptr<ZelmarIdProxy> Get();
    static void Reset();
};

}} // namespace Zelmar::Ostrel
