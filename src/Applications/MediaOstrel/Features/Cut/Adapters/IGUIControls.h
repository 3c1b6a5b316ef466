#pragma once

#include "base/Core/EventPublisher.h"

#include <QWidget>

#include <memory>

namespace Zelmar::Ostrel::Adapters {

template <class E> class IGUIControlsObserver {
public:
    virtual void OnControlClicked(E id) = 0;
    virtual ~IGUIControlsObserver() = default;
};

// A set of child controls numbered by the enumeration E, shown, hidden, enabled and clicked by
// number. Only button controls report clicks.
template <class E> class IGUIControls : public Core::EventPublisher<IGUIControlsObserver<E>> {
public:
    using Enum = E;

    ~IGUIControls() override = default;
    virtual bool IsEnabled(E id) const = 0;
    virtual bool IsVisible(E id) const = 0;
    virtual void SetEnabled(E id, bool enabled) = 0;
    virtual void SetVisible(E id, bool visible) = 0;
    // Clicks a button control as the mouse would (a disabled one does nothing).
    virtual void Click(E id) = 0;
    virtual std::shared_ptr<QWidget> GetControl(E id) const = 0;

    // The same operations under the names some callers use.
    bool IsControlEnabled(E id) const { return IsEnabled(id); }
    bool IsControlVisible(E id) const { return IsVisible(id); }
    void SetControlEnabled(E id, bool enabled) { SetEnabled(id, enabled); }
    void SetControlVisible(E id, bool visible) { SetVisible(id, visible); }
    void ClickControl(E id) { Click(id); }

    // Empty when no control has the id or it is no T.
    template <class T> std::shared_ptr<T> GetControlAs(E id) const
    {
        return std::dynamic_pointer_cast<T>(GetControl(id));
    }
};

} // namespace Zelmar::Ostrel::Adapters
