#pragma once

#include "ui/Hotkey/IHotkeyManager.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QShortcut;

namespace Zelmar::App {

// Shortcuts work in two ways. Each widget tree given to InitHotkeysFromQWidget gets one
// QShortcut per command key, bound to the tree's window, so a key works wherever the focus is
// in that window (unless the focused widget claims the key itself, as a text field does with
// Ctrl+A). Objects the manager is installed on as event filter also run a command when a key
// press reaches them unclaimed, which serves windows no tree was given for (the full-screen
// player).
class HotkeyManager : public QObject, public IHotkeyManager {
    Q_OBJECT
public:
    explicit HotkeyManager(QWidget* parent = nullptr);
    ~HotkeyManager() override;

    void InitHotkeysFromQWidget(QWidget* root) override;
    void AddAction(const std::string& actionId, const std::shared_ptr<HotkeyListener>& listener,
        const QString& description) override;
    void RemoveAction(const std::string& actionId, const HotkeyListener* listener) override;
    void AddSequence(const std::string& actionId, const QString& sequence) override;
    void SetHotkeys(const Core::Property& tree, bool resetOthers) override;
    Core::Property GetHotkeys() const override;
    QList<QKeySequence> GetSequences(const std::string& actionId) const override;
    QString GetName(const std::string& actionId) const override;
    void Enable(bool enable) override;
    bool IsEnabled() const override;
    bool Trigger(const std::string& actionId) override;

    // The key sequences of a hotkey text ("Ctrl+O; Ctrl+Shift+O"); throws std::invalid_argument
    // when a part is no key sequence.
    static QList<QKeySequence> ParseSequences(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Command {
        QString name;
        QList<QKeySequence> defaultSequences;
        QList<QKeySequence> sequences;
        // Explicit keys from SetHotkeys win over defaults added later by forms and code.
        bool configured = false;
        std::vector<QPointer<QObject>> targets;
        std::vector<std::shared_ptr<HotkeyListener>> listeners;
    };

    Command& GetCommand(const std::string& actionId);
    void AddTarget(QObject* object);
    void RebuildShortcuts();
    // Runs the command's first available target; with a window, only targets in that window
    // (listeners belong to no window and always qualify).
    bool Fire(Command& command, const QWidget* window = nullptr);

    std::map<std::string, Command> m_commands;
    std::vector<QPointer<QWidget>> m_roots;
    std::vector<QPointer<QShortcut>> m_shortcuts;
    bool m_enabled = true;
};

} // namespace Zelmar::App
