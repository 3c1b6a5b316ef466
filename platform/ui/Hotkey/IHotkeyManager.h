#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <memory>
#include <string>

class QWidget;

namespace Zelmar::Core {
class Property;
}

namespace Zelmar::App {

class HotkeyListener;

// Keyboard shortcuts by command. A command has an id ("Convert"), a display name, its default key
// sequences and the objects it triggers: actions and buttons found in a widget tree through their
// dynamic properties actionId, hotkey and name, and listeners registered by code.
class IHotkeyManager {
public:
    virtual ~IHotkeyManager() = default;

    // Registers every action and widget in root's tree (root included) that carries an actionId
    // property; hotkey gives the default keys (Qt's portable text, several separated by "; ")
    // and name the display name. The keys then work anywhere in root's window.
    virtual void InitHotkeysFromQWidget(QWidget* root) = 0;
    // Registers a listener for a command; its triggered() is emitted when the command's keys are
    // pressed in a window the manager serves. The manager keeps the listener.
    virtual void AddAction(
        const std::string& actionId, const std::shared_ptr<HotkeyListener>& listener, const QString& description)
        = 0;
    virtual void RemoveAction(const std::string& actionId, const HotkeyListener* listener) = 0;
    // Adds a default key sequence to a command (made when unknown).
    virtual void AddSequence(const std::string& actionId, const QString& sequence) = 0;

    // Sets the keys of the commands the tree names. The tree is an array of entries with the
    // string children "actionId" and "hotkey" (portable text, several keys separated by "; ",
    // empty for none). With resetOthers, commands the tree does not name go back to their
    // default keys; without it they keep their current keys. A malformed tree throws
    // std::invalid_argument and changes nothing.
    virtual void SetHotkeys(const Core::Property& tree, bool resetOthers) = 0;
    // The current keys of every command, in the form SetHotkeys reads.
    virtual Core::Property GetHotkeys() const = 0;

    virtual QList<QKeySequence> GetSequences(const std::string& actionId) const = 0;
    virtual QString GetName(const std::string& actionId) const = 0;

    virtual void Enable(bool enable) = 0;
    virtual bool IsEnabled() const = 0;

    // Runs the command as its keys would: the first registered target that can take it (an
    // enabled action, an enabled visible button, a listener). False when none could.
    virtual bool Trigger(const std::string& actionId) = 0;
};

} // namespace Zelmar::App
