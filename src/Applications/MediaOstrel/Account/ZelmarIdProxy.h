#pragma once

#include "Account/IZelmarIdController.h"
#include "app/WebAccount/IAccountController.h"
#include "base/Core/EventHandlerList.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace Zelmar { namespace Ostrel {

// Tells the proxy's observers when the watched panel shows or hides; never consumes the event.
class ShowCloseFilter : public QObject {
public:
    ShowCloseFilter(QObject* watched, Core::EventHandlerList<IZelmarIdControllerObserver>* observers);
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QObject* m_watched;
    Core::EventHandlerList<IZelmarIdControllerObserver>* m_observers;
};

// The account panel on the program's account layer: the signed-in user's name with "Sign Out",
// or "Sign In". Only the most recent panel reports its showing and hiding.
class ZelmarIdProxy : public IZelmarIdController, public Core::EventHandlerList<IZelmarIdControllerObserver> {
public:
    ZelmarIdProxy(std::shared_ptr<App::Web::IAccountController> account, QWidget* parent);
    ~ZelmarIdProxy() override;

    QWidget* CreateZelmarIdWidget() override;

private:
    std::shared_ptr<App::Web::IAccountController> m_account;
    QPointer<QWidget> m_parent;
    std::unique_ptr<ShowCloseFilter> m_filter;
};

// One proxy per process.
class ZelmarIdProxyHolder {
public:
    static void Create(std::shared_ptr<App::Web::IAccountController> account, QWidget* parent);
    static std::shared_ptr<ZelmarIdProxy> Get();
    static void Reset();
};

}} // namespace Zelmar::Ostrel
