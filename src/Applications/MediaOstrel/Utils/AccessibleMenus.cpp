/*
 * Makes menu entries and the tool buttons that open menus readable and usable through
 * accessibility. ExposeMenuEntries installs a factory that wraps an action held by a menu or menu
 * bar in a MenuEntry, which works out the menu drawing it anew at each call.
 * MakeMenuButtonReachable marks one button, gives it keyboard access through a MenuKeys filter and
 * has a second factory build its MenuButton interface. Actions asked for by a screen reader are
 * queued with a zero timer, so the request returns before a menu or dialog can open, and
 * conditions are checked again when the timer fires.
 */
#include "Utils/AccessibleMenus.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

#include <mutex>

namespace Zelmar::Util {

namespace {

// "&Open" reads "Open"; "R&&D" reads "R&D".
QString WithoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            // Of a pair, the first ampersand is kept and the second skipped; a single one is
            // dropped, also at the end. "A&&&B" gives "A&B": the pair yields one ampersand, and
            // the third only marks the B.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                plain.append(QLatin1Char('&'));
                ++i;
            }
            continue;
        }
        plain.append(text.at(i));
    }
    return plain;
}

// The menu or menu bar that draws the entry: an open one before any other that holds it.
QWidget* DrawingMenu(const QAction* action)
{
    if (!action) {
        return nullptr;
    }
    QWidget* first = nullptr;
    for (QWidget* widget : action->associatedWidgets()) {
        // An action may also sit in tool bars or other widgets; those do not draw it as a menu
        // entry.
        if (!qobject_cast<QMenu*>(widget) && !qobject_cast<QMenuBar*>(widget)) {
            continue;
        }
        if (widget->isVisible()) {
            return widget;
        }
        if (!first) {
            first = widget;
        }
    }
    // Either a menu that is not open at present, or null when no menu or menu bar holds the
    // action.
    return first;
}

// What a click on the entry does, done once the screen reader has its answer: a click may open a
// dialog with a loop of its own.
void Activate(QAction* action)
{
    // This runs from a timer, so the action may have been destroyed or disabled since the request.
    if (!action || !action->isEnabled() || action->isSeparator()) {
        return;
    }
    QWidget* owner = DrawingMenu(action);
    if (auto* menu = qobject_cast<QMenu*>(owner); menu && menu->isVisible()) {
        // As the keyboard does it: the entry becomes the menu's current one and Enter takes it,
        // which closes the open menus before the entry runs, or opens the entry's submenu.
        menu->setActiveAction(action);
        // sendEvent delivers the event before it returns and takes no ownership of it, so the
        // event can live on the stack.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
        return;
    }
    // Making an entry of a visible menu bar active opens its submenu. A bar entry without a
    // submenu goes on to trigger() below.
    if (auto* bar = qobject_cast<QMenuBar*>(owner); bar && bar->isVisible() && action->menu()) {
        bar->setActiveAction(action);
        return;
    }
    // An entry of a menu that is not open has no place to open a submenu from; a plain one still
    // does its work.
    if (!action->menu()) {
        action->trigger();
    }
}

// One menu entry. An action is no widget, so nothing can be inherited from QAccessibleWidget, and
// place, window and parent are taken from the menu that DrawingMenu finds. The action is held
// weakly: once it is destroyed or leaves its last menu, the interface turns invalid.
class MenuEntry : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuEntry(QAction* action)
        : m_action(action)
    {
    }

    bool isValid() const override { return m_action && DrawingMenu(m_action); }
    QObject* object() const override { return m_action; }

    QWindow* window() const override
    {
        QWidget* owner = DrawingMenu(m_action);
        if (!owner) {
            return nullptr;
        }
        // An open menu is a window of its own and has a handle. A menu bar usually has none, so
        // the nearest parent with a native window stands in for it.
        if (QWindow* own = owner->windowHandle()) {
            return own;
        }
        const QWidget* native = owner->nativeParentWidget();
        return native ? native->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override
    {
        QWidget* owner = DrawingMenu(m_action);
        return owner ? QAccessible::queryAccessibleInterface(owner) : nullptr;
    }

    QAccessibleInterface* child(int index) const override
    {
        // The submenu is the entry's one possible child, at position 0.
        return index == 0 && Submenu() ? QAccessible::queryAccessibleInterface(Submenu()) : nullptr;
    }

    int childCount() const override { return Submenu() ? 1 : 0; }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && Submenu() && child->object() == Submenu() ? 0 : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* submenu = child(0);
        return submenu && submenu->rect().contains(x, y) ? submenu : nullptr;
    }

    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (!m_action) {
            return QString();
        }
        if (kind == QAccessible::Name) {
            QString name = WithoutMnemonic(m_action->text());
            // A title drawn by a widget in the menu (a label) has no text of its own.
            if (name.isEmpty()) {
                if (auto* widgetAction = qobject_cast<QWidgetAction*>(m_action.data())) {
                    if (auto* label = qobject_cast<QLabel*>(widgetAction->defaultWidget())) {
                        name = label->text();
                    }
                }
            }
            return name;
        }
        if (kind == QAccessible::Accelerator) {
            // The shortcut is given as the platform writes it, and an action without one gives an
            // empty string.
            return m_action->shortcut().toString(QKeySequence::NativeText);
        }
        return QString();
    }

    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        // actionGeometry is relative to the menu, while callers expect screen coordinates. An
        // entry at (4, 30) in a menu whose corner is at (200, 100) is reported at (204, 130), with
        // its size unchanged. An entry that has no place yet gives an empty rectangle.
        QWidget* owner = DrawingMenu(m_action);
        QRect place;
        if (auto* menu = qobject_cast<QMenu*>(owner)) {
            place = menu->actionGeometry(m_action);
        } else if (auto* bar = qobject_cast<QMenuBar*>(owner)) {
            place = bar->actionGeometry(m_action);
        }
        return owner && place.isValid() ? place.translated(owner->mapToGlobal(QPoint(0, 0))) : QRect();
    }

    QAccessible::Role role() const override
    {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        QWidget* owner = DrawingMenu(m_action);
        if (!m_action || !owner) {
            state.invalid = true;
            return state;
        }
        state.invisible = !owner->isVisible() || !m_action->isVisible();
        // A separator counts as disabled, in line with actionNames, which offers nothing for it.
        state.disabled = m_action->isSeparator() || !m_action->isEnabled();
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        if (auto* menu = qobject_cast<QMenu*>(owner)) {
            // The highlighted entry counts as focused, since the entry itself cannot take the
            // keyboard focus.
            state.focused = menu->activeAction() == m_action;
        } else if (auto* bar = qobject_cast<QMenuBar*>(owner)) {
            state.focused = bar->activeAction() == m_action;
        }
        if (QMenu* submenu = Submenu()) {
            state.hasPopup = true;
            state.expandable = true;
            state.expanded = submenu->isVisible();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the actions through this cast. The static_cast matters: with two base classes,
        // the action part lies at another address than the object itself, and a bare pointer to
        // this would be read wrongly.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // Both action names of a submenu's entry lead to the same Activate, which opens the
        // submenu; the name decides nothing beyond whether the request is accepted.
        if (!m_action || m_action->isSeparator() || !m_action->isEnabled()) {
            return QStringList();
        }
        // A submenu's entry is pressed as it is clicked: it opens the submenu.
        return Submenu() ? QStringList { showMenuAction(), pressAction() } : QStringList { pressAction() };
    }

    void doAction(const QString& name) override
    {
        if (!actionNames().contains(name)) {
            return;
        }
        // The timer gets a copy of the weak pointer and not this interface, which may be deleted
        // before it fires. With the action as the timer's context, the call is dropped if the
        // action is destroyed first.
        QPointer<QAction> action = m_action;
        QTimer::singleShot(0, m_action, [action] { Activate(action); });
    }

    QStringList keyBindingsForAction(const QString&) const override { return QStringList(); }

private:
    QMenu* Submenu() const { return m_action ? m_action->menu() : nullptr; }

    QPointer<QAction> m_action;
};

QAccessibleInterface* MenuEntryFactory(const QString& className, QObject* object)
{
    auto* action = qobject_cast<QAction*>(object);
    // An action that no menu holds, such as one that is only on a tool bar, is left to Qt's usual
    // lookup. The class name test answers for the object's own class alone, not again for its
    // bases.
    if (!action || className != QLatin1String(object->metaObject()->className()) || !DrawingMenu(action)) {
        return nullptr;
    }
    return new MenuEntry(action);
}

const char* const MenuButtonProperty = "accessibleMenuButton";

class MenuButton : public QAccessibleWidget {
public:
    explicit MenuButton(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {
    }

    QToolButton* Button() const { return static_cast<QToolButton*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        // An accessible name set on the button wins; the visible text, without its mnemonic, is
        // used when there is none.
        QString text = QAccessibleWidget::text(kind);
        if (text.isEmpty() && kind == QAccessible::Name) {
            text = WithoutMnemonic(Button()->text());
        }
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = Button()->isDown();
        state.expandable = true;
        // Read from the menu itself, so it is right however the menu was opened. A button without
        // a menu is collapsed.
        state.expanded = Button()->menu() && Button()->menu()->isVisible();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // Press comes first as the default action, and without a menu neither of the two is
        // offered.
        if (Button()->isEnabled() && Button()->menu()) {
            names << pressAction() << showMenuAction();
        }
        // Taking the focus, as Qt's own interface offers it.
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != pressAction() && action != showMenuAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (!actionNames().contains(action)) {
            return;
        }
        // Later, as a click is: the open menu runs a loop of its own, which must not hold the
        // answer to the screen reader back.
        QPointer<QToolButton> button = Button();
        // If two presses are queued, the first opens the menu, whose loop then runs the second;
        // that one finds the menu visible and does nothing. The weak pointer covers a button
        // destroyed in between.
        QTimer::singleShot(0, button, [button] {
            if (button && button->isEnabled() && button->menu() && !button->menu()->isVisible()) {
                button->showMenu();
            }
        });
    }

    QStringList keyBindingsForAction(const QString&) const override { return QStringList(); }
};

QAccessibleInterface* MenuButtonFactory(const QString& className, QObject* object)
{
    auto* button = qobject_cast<QToolButton*>(object);
    if (!button || className != QLatin1String(object->metaObject()->className())
        || !button->property(MenuButtonProperty).toBool()) {
        return nullptr;
    }
    return new MenuButton(button);
}

// Enter and Down open the menu as Space does.
class MenuKeys : public QObject {
public:
    // The button is also the filter's parent, so the filter goes with it and the plain pointer
    // needs no check.
    explicit MenuKeys(QToolButton* button)
        : QObject(button)
        , m_button(button)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_button && event->type() == QEvent::KeyPress && m_button->menu() && m_button->isEnabled()) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter on the number pad arrives with KeypadModifier, which would fail the comparison
            // with NoModifier. Other modifiers still count: Shift+Down passes through to the
            // button.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (modifiers == Qt::NoModifier
                && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down)) {
                m_button->showMenu();
                // The key has done its work; returning true keeps the button from handling it as
                // well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QToolButton* m_button;
};

} // namespace

void ExposeMenuEntries()
{
    // Nothing is marked per menu: once installed, the factory serves actions of menus made later
    // too.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&MenuEntryFactory); });
}

void MakeMenuButtonReachable(QToolButton* button)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&MenuButtonFactory); });
    // A second call must end here, or the button would get another MenuKeys filter.
    if (!button || button->property(MenuButtonProperty).toBool()) {
        return;
    }
    // Tab reaches the button, while a mouse click does not move the focus to it.
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(new MenuKeys(button));
    // Set before the lookup below, because the factory builds a MenuButton only for a marked
    // button.
    button->setProperty(MenuButtonProperty, true);
    // An interface made before this would stay Qt's own.
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(button)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
}

} // namespace Zelmar::Util
