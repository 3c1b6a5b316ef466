/*
 * Attaches keys to buttons and widgets in one of two ways. A named button gets dynamic properties
 * and goes to the hotkey manager if one is alive; other keys become shortcuts owned by their
 * widget. SetHotkeyManager has to come before the named buttons are set up, because a button set
 * up without a manager gets a plain shortcut. The pointer to the manager is shared by the whole
 * program and guarded by a mutex.
 */
#include "ui/GuiToolkit/Hotkeys.h"

#include "ui/Hotkey/IHotkeyManager.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShortcut>
#include <QVariant>
#include <QWidget>

#include <mutex>

namespace Zelmar::Hotkeys {

namespace {

// Made at first use, so a call during static initialization finds the mutex ready; ManagerSlot
// works the same way.
std::mutex& ManagerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::weak_ptr<App::IHotkeyManager>& ManagerSlot()
{
    static std::weak_ptr<App::IHotkeyManager> manager;
    return manager;
}

QShortcut* NewWindowShortcut(const QKeySequence& sequence, QWidget* parent)
{
    auto* shortcut = new QShortcut(sequence, parent);
    shortcut->setContext(Qt::WindowShortcut);
    // Holding the key down must not repeat the click or the action.
    shortcut->setAutoRepeat(false);
    return shortcut;
}

} // namespace

void SetHotkeyManager(const std::shared_ptr<App::IHotkeyManager>& manager)
{
    const std::lock_guard<std::mutex> lock(ManagerMutex());
    ManagerSlot() = manager;
}

std::shared_ptr<App::IHotkeyManager> GetHotkeyManager()
{
    const std::lock_guard<std::mutex> lock(ManagerMutex());
    // The caller gets a strong pointer that keeps the manager alive while in use; it is empty when
    // none was set or its last holder let go.
    return ManagerSlot().lock();
}

void SetButtonHotkey(QAbstractButton* button, const WinHotkey& windows, const MacHotkey& mac, const QString& name,
    const QString& description)
{
    Q_UNUSED(mac);
    SetButtonHotkey(button, static_cast<const HotkeyData&>(windows), name, description);
}

void SetButtonHotkey(QAbstractButton* button, const HotkeyData& hotkey, const QString& name, const QString& description)
{
    if (!button || hotkey.sequence.isEmpty()) {
        return;
    }
    button->setProperty("hotkeyText", hotkey.text);
    const std::shared_ptr<App::IHotkeyManager> manager = name.isEmpty() ? nullptr : GetHotkeyManager();
    if (manager) {
        // The manager finds the command through these properties and keeps the user's own keys
        // for that name; the shortcut it makes clicks the button only while it is shown and enabled.
        button->setProperty("actionId", name);
        button->setProperty("hotkey", hotkey.sequence.toString(QKeySequence::PortableText));
        button->setProperty("name", description.isEmpty() ? name : description);
        // The manager reads the properties during this call, so they have to be set first.
        manager->InitHotkeysFromQWidget(button);
        return;
    }
    QShortcut* shortcut = NewWindowShortcut(hotkey.sequence, button);
    QPointer<QAbstractButton> target(button);
    // Copied into the connection, since the caller's HotkeyData need not outlive this call.
    const std::function<void()> action = hotkey.action;
    QObject::connect(shortcut, &QShortcut::activated, button, [target, action] {
        if (action) {
            action();
        } else if (target && target->isEnabled()) {
            target->click();
        }
    });
}

void SetAdditionalControlHotkeys(QWidget* widget, const std::vector<HotkeyData>& hotkeys)
{
    if (!widget) {
        return;
    }
    for (const HotkeyData& hotkey : hotkeys) {
        // There is no button to click instead, so an entry without an action is left out rather
        // than claiming its key for nothing.
        if (hotkey.sequence.isEmpty() || !hotkey.action) {
            continue;
        }
        QShortcut* shortcut = NewWindowShortcut(hotkey.sequence, widget);
        const std::function<void()> action = hotkey.action;
        QObject::connect(shortcut, &QShortcut::activated, widget, [action] { action(); });
    }
}

void SetSeparateHotkeysString(QWidget* widget, const QString& first, const QString& second)
{
    if (!widget) {
        return;
    }
    widget->setProperty("hotkeyText", first);
    widget->setProperty("secondHotkeyText", second);
}

} // namespace Zelmar::Hotkeys
