#pragma once

#include "base/Core/EventPublisher.h"

class QWidget;

namespace Zelmar { namespace Ostrel {

class IZelmarIdControllerObserver {
public:
    virtual void OnZelmarIdShown() { }
    virtual void OnZelmarIdHidden() { }
    virtual ~IZelmarIdControllerObserver() = default;
};

// The account panel as the main window sees it: a panel widget on demand, and news of its
// showing and hiding.
class IZelmarIdController : public virtual Core::EventPublisher<IZelmarIdControllerObserver> {
public:
    ~IZelmarIdController() override = default;
    // The panel, ready to be placed and shown; null when there is none.
    virtual QWidget* CreateZelmarIdWidget() = 0;
};

}} // namespace Zelmar::Ostrel
