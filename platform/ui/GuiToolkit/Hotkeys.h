#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QWidget;

namespace Zelmar::App {
class IHotkeyManager;
}

namespace Zelmar::Hotkeys {

struct HotkeyData {
    QKeySequence sequence;
    QString text;
    // Run instead of clicking, for additional keys.
    std::function<void()> action;
};
struct WinHotkey : HotkeyData {
    WinHotkey(QKeySequence sequence, QString text, std::function<void()> action = {})
        : HotkeyData { std::move(sequence), std::move(text), std::move(action) }
    {
    }
};
struct MacHotkey : HotkeyData {
    MacHotkey(QKeySequence sequence, QString text, std::function<void()> action = {})
        : HotkeyData { std::move(sequence), std::move(text), std::move(action) }
    {
    }
};

// The manager that named hotkeys register with; the program sets it when it makes one. Kept
// weakly: whoever needs the keys to keep working holds the manager.
void SetHotkeyManager(const std::shared_ptr<App::IHotkeyManager>& manager);
std::shared_ptr<App::IHotkeyManager> GetHotkeyManager();

// Pressing the key clicks the button (while it is shown and enabled in the active window).
// A named hotkey goes through the hotkey manager, so the user's key choice for that name applies;
// an unnamed one is a plain shortcut on the button. The Windows keys are used here.
void SetButtonHotkey(QAbstractButton* button, const WinHotkey& windows, const MacHotkey& mac, const QString& name,
    const QString& description);
void SetButtonHotkey(
    QAbstractButton* button, const HotkeyData& hotkey, const QString& name, const QString& description);
// Extra keys that run their actions while the widget is shown in the active window.
void SetAdditionalControlHotkeys(QWidget* widget, const std::vector<HotkeyData>& hotkeys);
// Key texts to show for a control that has two keys.
void SetSeparateHotkeysString(QWidget* widget, const QString& first, const QString& second);

} // namespace Zelmar::Hotkeys
