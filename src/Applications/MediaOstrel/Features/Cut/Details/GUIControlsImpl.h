/*
 * Implements the enable, visibility, click and lookup calls of a controls interface over one map
 * from enum value to widget. A derived class fills the map through SetControls, which also wires
 * the buttons so that a click reaches the registered observers with the control's enum value.
 * Lookups go through Find, and an id missing from the map is ignored or answered with false or
 * null.
 */
#pragma once

#include "Features/Cut/Adapters/IGUIControls.h"
#include "Utils/HotkeyManagerInstance.h"
#include "base/Core/EventHandlerList.h"
#include "base/Core/SyncExecutePolicy.h"
#include "ui/Hotkey/HotkeyManager.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

namespace Zelmar::Ostrel::Details {

// The widget side of IGUIControls: a map of controls by number, whose buttons report clicks.
// The controls are Qt children of their bar for layout, but the shared pointers own them: the
// destructor takes them out of the parent tree first, so Qt never deletes them a second time.
template <class I, class E = typename I::Enum> class GUIControlsImpl : public I {
public:
    using Observer = Adapters::IGUIControlsObserver<E>;

    // The owner is the context object of the click connections: when it is destroyed, Qt drops
    // them.
    explicit GUIControlsImpl(QObject* owner)
        : m_owner(owner)
        , m_hotkeyManager(Ostrel::GetHotkeyManager())
    {
    }

    ~GUIControlsImpl() override
    {
        // All controls leave their parents before the map lets go of the first one, because one
        // control may be the parent of another.
        for (auto& entry : m_controls) {
            if (entry.second) {
                entry.second->setParent(nullptr);
            }
        }
        m_controls.clear();
    }

    void RegisterEventHandler(Observer* observer) override { m_observers.RegisterEventHandler(observer); }
    void UnregisterEventHandler(Observer* observer) override { m_observers.UnregisterEventHandler(observer); }

    bool IsEnabled(E id) const override
    {
        const auto control = Find(id);
        return control && control->isEnabled();
    }
    bool IsVisible(E id) const override
    {
        const auto control = Find(id);
        // Qt counts a widget as visible only if its ancestors are too, so this can be false right
        // after SetVisible(id, true).
        return control && control->isVisible();
    }
    void SetEnabled(E id, bool enabled) override
    {
        if (const auto control = Find(id)) {
            control->setEnabled(enabled);
        }
    }
    void SetVisible(E id, bool visible) override
    {
        if (const auto control = Find(id)) {
            control->setVisible(visible);
        }
    }
    void Click(E id) override
    {
        // The cast gives null for a missing id and for a control that is not a button. click()
        // does nothing on a disabled button; otherwise observers hear of it as of a user's click.
        if (auto* button = qobject_cast<QAbstractButton*>(Find(id).get())) {
            button->click();
        }
    }
    std::shared_ptr<QWidget> GetControl(E id) const override { return Find(id); }

protected:
    // Call it once for a set of buttons: a second call connects them again, and one click would
    // then be reported twice.
    void SetControls(const std::map<E, std::shared_ptr<QWidget>>& controls)
    {
        if (&controls != &m_controls) {
            m_controls = controls;
        }
        for (auto& [id, control] : m_controls) {
            auto* button = qobject_cast<QAbstractButton*>(control.get());
            if (!button) {
                continue;
            }
            const E clicked = id;
            QObject::connect(button, &QAbstractButton::clicked, m_owner.data(),
                [this, clicked](bool) { m_observers.Notify(&Observer::OnControlClicked, clicked); });
            button->setFocusPolicy(Qt::NoFocus);
        }
    }

private:
    std::shared_ptr<QWidget> Find(E id) const
    {
        const auto found = m_controls.find(id);
        return found == m_controls.end() ? std::shared_ptr<QWidget>() : found->second;
    }

    Core::EventHandlerList<Observer, Core::SyncExecutePolicy> m_observers;
    QPointer<QObject> m_owner;
    std::shared_ptr<App::HotkeyManager> m_hotkeyManager;
    std::map<E, std::shared_ptr<QWidget>> m_controls;
};

} // namespace Zelmar::Ostrel::Details
