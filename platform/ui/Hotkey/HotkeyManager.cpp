/*
 * Maps command ids to key sequences and to the actions, buttons and listeners that carry the
 * commands out. InitHotkeysFromQWidget collects targets from a widget tree, AddAction registers
 * listeners, and SetHotkeys applies configured keys. A change of trees or keys ends in
 * RebuildShortcuts, which replaces the shortcuts. Keys reach Fire through a shortcut or
 * eventFilter, and code reaches it through Trigger; Fire runs at most one target or listener. Each
 * command has default keys and current keys, and once it is configured, new defaults no longer
 * enter the current ones.
 */
#include "ui/Hotkey/HotkeyManager.h"

#include "base/PropertyTree/Property.h"
#include "ui/Hotkey/HotkeyListener.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Zelmar::App {

namespace {

const char* const ActionIdProperty = "actionId";
const char* const HotkeyProperty = "hotkey";
const char* const NameProperty = "name";
const QString SequenceSeparator = QStringLiteral("; ");

QString JoinSequences(const QList<QKeySequence>& sequences)
{
    QStringList texts;
    for (const QKeySequence& sequence : sequences) {
        // Portable text does not depend on the interface language, and it is the format
        // ParseSequences reads.
        texts.append(sequence.toString(QKeySequence::PortableText));
    }
    return texts.join(SequenceSeparator);
}

void AppendUnique(QList<QKeySequence>& list, const QKeySequence& sequence)
{
    if (!list.contains(sequence)) {
        list.append(sequence);
    }
}

// Whether object belongs to the widget tree of root (root itself included). Actions belong
// where their parent widget does.
bool IsInTree(QObject* object, QWidget* root)
{
    for (QObject* current = object; current; current = current->parent()) {
        if (current == root) {
            return true;
        }
    }
    return false;
}

// The top-level window an action or widget belongs to, or null.
const QWidget* WindowOf(const QObject* object)
{
    for (const QObject* current = object; current; current = current->parent()) {
        if (current->isWidgetType()) {
            return static_cast<const QWidget*>(current)->window();
        }
    }
    return nullptr;
}

QKeySequence SequenceOf(const QKeyEvent* event)
{
    const int key = event->key();
    // A modifier pressed alone is no command yet; the empty sequence tells eventFilter to pass the
    // event on.
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt
        || key == Qt::Key_Meta || key == Qt::Key_AltGr) {
        return QKeySequence();
    }
    // Other flags, such as the keypad one, are masked off, so a 5 on the keypad matches the same
    // sequence as a 5 on the main row.
    const Qt::KeyboardModifiers modifiers
        = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeySequence(static_cast<int>(modifiers) | key);
}

} // namespace

HotkeyManager::HotkeyManager(QWidget* parent)
    : QObject(parent)
{
}

HotkeyManager::~HotkeyManager()
{
    // The shortcuts are children of the root widgets, not of the manager, so they would outlive it
    // and keep claiming their keys. Those already deleted with their widget are null here.
    for (const QPointer<QShortcut>& shortcut : m_shortcuts) {
        delete shortcut.data();
    }
}

// Reads a list such as "Ctrl+D; Del; Ctrl+D" into Ctrl+D and Del: duplicates and blank parts drop
// out, and an empty text gives an empty list. One unreadable part throws for the whole text.
QList<QKeySequence> HotkeyManager::ParseSequences(const QString& text)
{
    QList<QKeySequence> sequences;
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& rawPart : parts) {
        const QString part = rawPart.trimmed();
        if (part.isEmpty()) {
            continue;
        }
        const QKeySequence sequence = QKeySequence::fromString(part, QKeySequence::PortableText);
        // fromString gives an empty or unknown key for what it cannot read ("Ctrl+", "Foo+K").
        bool readable = !sequence.isEmpty();
        for (int index = 0; readable && index < sequence.count(); ++index) {
            // Clearing the modifier bits leaves the key alone to be judged. In a sequence of
            // several strokes every stroke has to pass.
            const int key = sequence[index] & ~static_cast<int>(Qt::KeyboardModifierMask);
            readable = key != 0 && key != Qt::Key_unknown;
        }
        if (!readable) {
            // SetHotkeys puts this message after its own words "the hotkey of ... is", so the text
            // has to read on from there.
            throw std::invalid_argument("not a key sequence: \"" + part.toStdString() + "\"");
        }
        AppendUnique(sequences, sequence);
    }
    return sequences;
}

HotkeyManager::Command& HotkeyManager::GetCommand(const std::string& actionId)
{
    // An unknown id gets a new empty command here, so methods that just look something up use find
    // instead.
    return m_commands[actionId];
}

// Objects without an id are passed over. Several objects may share one, such as a menu action and
// a button for the same command; their default keys add up.
void HotkeyManager::AddTarget(QObject* object)
{
    const std::string actionId = object->property(ActionIdProperty).toString().toStdString();
    if (actionId.empty()) {
        return;
    }
    Command& command = GetCommand(actionId);
    const QString name = object->property(NameProperty).toString();
    if (!name.isEmpty()) {
        command.name = name;
    }
    const QString hotkey = object->property(HotkeyProperty).toString();
    if (!hotkey.isEmpty()) {
        QList<QKeySequence> sequences;
        try {
            sequences = ParseSequences(hotkey);
        } catch (const std::invalid_argument&) {
            // A bad key in a form is only reported, whereas AddSequence and SetHotkeys throw, so
            // the rest of the tree still gets registered.
            qWarning("Hotkeys: ignored the unreadable key \"%s\" of the command \"%s\"", qUtf8Printable(hotkey),
                actionId.c_str());
        }
        for (const QKeySequence& sequence : sequences) {
            AppendUnique(command.defaultSequences, sequence);
            // Configured keys are not extended: if the command was set to Ctrl+E, a form's Ctrl+D
            // enters the defaults alone and comes into use after a reset.
            if (!command.configured) {
                AppendUnique(command.sequences, sequence);
            }
        }
    }
    // The same tree may be scanned again, and its objects must not be listed twice.
    const bool known = std::any_of(command.targets.begin(), command.targets.end(),
        [object](const QPointer<QObject>& target) { return target.data() == object; });
    if (!known) {
        command.targets.emplace_back(object);
    }
}

void HotkeyManager::InitHotkeysFromQWidget(QWidget* root)
{
    if (!root) {
        return;
    }
    // findChildren leaves out the root itself, which may be the command's own button.
    AddTarget(root);
    const QList<QObject*> objects = root->findChildren<QObject*>();
    for (QObject* object : objects) {
        if (qobject_cast<QAction*>(object) || object->isWidgetType()) {
            AddTarget(object);
        }
    }
    // Roots deleted since the last call have left null pointers behind.
    m_roots.erase(
        std::remove_if(m_roots.begin(), m_roots.end(), [](const QPointer<QWidget>& known) { return known.isNull(); }),
        m_roots.end());
    if (std::none_of(
            m_roots.begin(), m_roots.end(), [root](const QPointer<QWidget>& known) { return known.data() == root; })) {
        m_roots.emplace_back(root);
    }
    RebuildShortcuts();
}

void HotkeyManager::AddAction(
    const std::string& actionId, const std::shared_ptr<HotkeyListener>& listener, const QString& description)
{
    if (actionId.empty() || !listener) {
        return;
    }
    Command& command = GetCommand(actionId);
    // The description just fills a gap; a name from a form or an earlier call stays.
    if (command.name.isEmpty()) {
        command.name = description;
    }
    if (std::find(command.listeners.begin(), command.listeners.end(), listener) == command.listeners.end()) {
        // No rebuild follows, because shortcuts are made for targets in widget trees. A command
        // with listeners alone is run by eventFilter or Trigger.
        command.listeners.push_back(listener);
    }
}

void HotkeyManager::RemoveAction(const std::string& actionId, const HotkeyListener* listener)
{
    const auto found = m_commands.find(actionId);
    if (found == m_commands.end()) {
        return;
    }
    // The command stays with its keys and targets, so configured keys are still there if a
    // listener is added again later.
    auto& listeners = found->second.listeners;
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                        [listener](const std::shared_ptr<HotkeyListener>& held) { return held.get() == listener; }),
        listeners.end());
}

void HotkeyManager::AddSequence(const std::string& actionId, const QString& sequence)
{
    if (actionId.empty()) {
        return;
    }
    // Parsed before the command is looked up, so an unreadable text throws without leaving an
    // empty command behind.
    const QList<QKeySequence> sequences = ParseSequences(sequence);
    Command& command = GetCommand(actionId);
    for (const QKeySequence& parsed : sequences) {
        AppendUnique(command.defaultSequences, parsed);
        if (!command.configured) {
            AppendUnique(command.sequences, parsed);
        }
    }
    RebuildShortcuts();
}

void HotkeyManager::SetHotkeys(const Core::Property& tree, bool resetOthers)
{
    // Everything is read before anything changes, so a bad entry leaves the keys as they were.
    std::vector<std::pair<std::string, QList<QKeySequence>>> entries;
    for (const Core::Property& entry : tree) {
        if (!entry.ChildExists("actionId") || !entry.Child("actionId").IsString()) {
            throw std::invalid_argument("a hotkey entry has no \"actionId\" text");
        }
        const std::string actionId = entry.Child("actionId").GetString();
        if (actionId.empty()) {
            throw std::invalid_argument("a hotkey entry has an empty \"actionId\"");
        }
        QList<QKeySequence> sequences;
        if (entry.ChildExists("hotkey")) {
            const Core::Property& hotkey = entry.Child("hotkey");
            // An entry without a value is read as an empty text, which takes all keys from the
            // command. A missing "hotkey" is an error instead.
            if (hotkey.HasValue() && !hotkey.IsString()) {
                throw std::invalid_argument("the \"hotkey\" of \"" + actionId + "\" is not a text");
            }
            try {
                sequences = ParseSequences(QString::fromStdString(hotkey.HasValue() ? hotkey.GetString() : ""));
            } catch (const std::invalid_argument& error) {
                throw std::invalid_argument("the hotkey of \"" + actionId + "\" is " + error.what());
            }
        } else {
            throw std::invalid_argument("the hotkey entry of \"" + actionId + "\" has no \"hotkey\"");
        }
        entries.emplace_back(actionId, sequences);
    }
    // The reset runs before the entries are applied, so commands in the tree get their new keys
    // and the others return to their defaults. Without it the others keep the keys they have.
    if (resetOthers) {
        for (auto& [actionId, command] : m_commands) {
            command.sequences = command.defaultSequences;
            command.configured = false;
        }
    }
    for (auto& [actionId, sequences] : entries) {
        Command& command = GetCommand(actionId);
        // The list is replaced, not extended, and an empty one still counts as configured. An id
        // that no form has registered yet gets its command here, so the keys wait for its targets.
        // If an id occurs twice, the later entry wins.
        command.sequences = sequences;
        command.configured = true;
    }
    RebuildShortcuts();
}

Core::Property HotkeyManager::GetHotkeys() const
{
    Core::Property tree("Hotkeys");
    tree.SetArrayType(true);
    // Commands on their default keys are written too, so passing the result back to SetHotkeys
    // marks them all as configured.
    for (const auto& [actionId, command] : m_commands) {
        Core::Property entry;
        entry.AddChild("actionId", actionId);
        entry.AddChild("hotkey", JoinSequences(command.sequences).toStdString());
        tree.AddChild(std::move(entry));
    }
    return tree;
}

QList<QKeySequence> HotkeyManager::GetSequences(const std::string& actionId) const
{
    const auto found = m_commands.find(actionId);
    // An unknown command and one without keys both give an empty list.
    return found == m_commands.end() ? QList<QKeySequence>() : found->second.sequences;
}

QString HotkeyManager::GetName(const std::string& actionId) const
{
    const auto found = m_commands.find(actionId);
    if (found == m_commands.end()) {
        return QString();
    }
    // The forms set name on every retranslation: the live text follows the language.
    for (const QPointer<QObject>& target : found->second.targets) {
        if (target) {
            const QString name = target->property(NameProperty).toString();
            if (!name.isEmpty()) {
                return name;
            }
        }
    }
    // Reached when no living target has a name, as for a command that has listeners alone.
    return found->second.name;
}

void HotkeyManager::Enable(bool enable)
{
    // Remembered as well as applied, because RebuildShortcuts gives the state to new shortcuts and
    // eventFilter asks for it. Trigger works regardless.
    m_enabled = enable;
    for (const QPointer<QShortcut>& shortcut : m_shortcuts) {
        if (shortcut) {
            shortcut->setEnabled(enable);
        }
    }
}

bool HotkeyManager::IsEnabled() const
{
    return m_enabled;
}

bool HotkeyManager::Trigger(const std::string& actionId)
{
    const auto found = m_commands.find(actionId);
    return found != m_commands.end() && Fire(found->second);
}

// Runs the first target able to act, in the order of registration, and turns to the listeners if
// there is none. With a window given, targets in other windows are skipped; without one, all
// windows qualify. False means that nothing ran.
bool HotkeyManager::Fire(Command& command, const QWidget* window)
{
    // Copies: a triggered action may close a window, register or remove commands.
    const std::vector<QPointer<QObject>> targets = command.targets;
    const std::vector<std::shared_ptr<HotkeyListener>> listeners = command.listeners;
    for (const QPointer<QObject>& target : targets) {
        // A deleted target has no window and is skipped here; without a window given, both casts
        // below turn it into null.
        if (window && WindowOf(target.data()) != window) {
            continue;
        }
        if (auto* action = qobject_cast<QAction*>(target.data())) {
            // A disabled action does not end the search, so a later target of the same command can
            // still run.
            if (action->isEnabled()) {
                action->trigger();
                return true;
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(target.data())) {
            // A button on a page that is not shown (Convert while a batch runs) is not pressed.
            if (button->isEnabled() && button->isVisible()) {
                button->click();
                return true;
            }
        }
    }
    // Listeners belong to no window, so the window filter does not apply to them.
    for (const std::shared_ptr<HotkeyListener>& listener : listeners) {
        emit listener->triggered();
        return true;
    }
    return false;
}

void HotkeyManager::RebuildShortcuts()
{
    // Everything is deleted and made anew, one shortcut for each root, command and key: a command
    // with two keys and targets in two roots gets four. Deleted shortcuts also free their keys for
    // the new ones.
    for (const QPointer<QShortcut>& shortcut : m_shortcuts) {
        delete shortcut.data();
    }
    m_shortcuts.clear();
    for (const QPointer<QWidget>& root : m_roots) {
        if (!root) {
            continue;
        }
        for (auto& [actionId, command] : m_commands) {
            // Deleted targets do not count, so a command whose widgets are gone gets no shortcut
            // in this root.
            const bool inRoot = std::any_of(command.targets.begin(), command.targets.end(),
                [&root](const QPointer<QObject>& target) { return target && IsInTree(target.data(), root.data()); });
            if (!inRoot) {
                continue;
            }
            for (const QKeySequence& sequence : command.sequences) {
                auto* shortcut = new QShortcut(sequence, root.data());
                shortcut->setContext(Qt::WindowShortcut);
                // One press, one command: a held Ctrl+D must not duplicate the list many times over.
                shortcut->setAutoRepeat(false);
                // A rebuild while the manager is disabled must not switch the keys back on.
                shortcut->setEnabled(m_enabled);
                shortcut->setObjectName(QStringLiteral("hotkey_") + QString::fromStdString(actionId));
                // The shortcut holds the id, not the command, and looks the command up when the
                // key is pressed.
                const std::string id = actionId;
                QShortcut* raw = shortcut;
                auto run = [this, id, raw] {
                    const auto found = m_commands.find(id);
                    if (found != m_commands.end()) {
                        // The window is asked for at the key press, since the root may have moved
                        // into another window after the shortcut was made.
                        Fire(found->second, raw->parentWidget() ? raw->parentWidget()->window() : nullptr);
                    }
                };
                connect(shortcut, &QShortcut::activated, this, run);
                // Two trees of one window may hold the same command; the key still runs it once.
                connect(shortcut, &QShortcut::activatedAmbiguously, this, run);
                m_shortcuts.emplace_back(shortcut);
            }
        }
    }
}

bool HotkeyManager::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_enabled || event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    // A held key counts once, as with the shortcuts; its repeats go on to the watched object.
    if (keyEvent->isAutoRepeat()) {
        return QObject::eventFilter(watched, event);
    }
    const QKeySequence pressed = SequenceOf(keyEvent);
    if (pressed.isEmpty()) {
        return QObject::eventFilter(watched, event);
    }
    // A key pressed in one window never runs another window's command (Del in the editor must not
    // remove files from the main list).
    const QWidget* window = watched->isWidgetType() ? static_cast<QWidget*>(watched)->window() : nullptr;
    for (auto& [actionId, command] : m_commands) {
        // The pressed key is a single stroke, so sequences of several strokes do not match here.
        // When Fire finds nothing to run, the search goes on, and another command with the same
        // key gets its turn.
        if (command.sequences.contains(pressed) && Fire(command, window)) {
            return true;
        }
    }
    // A key that ran nothing is not swallowed and reaches the watched object as usual.
    return QObject::eventFilter(watched, event);
}

} // namespace Zelmar::App
