/*
 * Keeps the same entries in a menu and in an exclusive action group: the menu gives order and
 * lookup, the group unchecks the old entry when another is checked. The methods here put entries
 * into both and take them out of both.
 */
#include "ui/GuiToolkit/ButtonWithMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace Zelmar {
namespace GUI {

ButtonWithMenu::ButtonWithMenu(QWidget* parent)
    : QToolButton(parent)
    , m_menu(new QMenu(this))
    , m_group(new QActionGroup(this))
{
    m_group->setExclusive(true);
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);
}

ButtonWithMenu::~ButtonWithMenu() = default;

QAction* ButtonWithMenu::AddAction(const QString& text)
{
    // The parent is the button, not the menu, so leaving the menu does not end the entry's life.
    auto* action = new QAction(text, this);
    action->setCheckable(true);
    m_group->addAction(action);
    m_menu->addAction(action);
    return action;
}

QAction* ButtonWithMenu::FindAction(const QString& text) const
{
    for (QAction* action : m_menu->actions()) {
        // The comparison is exact: case and a mnemonic ampersand count.
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

void ButtonWithMenu::InsertAction(QAction* before, QAction* action)
{
    if (!action) {
        return;
    }
    m_group->addAction(action);
    if (before && m_menu->actions().contains(before)) {
        m_menu->insertAction(before, action);
    } else {
        m_menu->addAction(action);
    }
}

void ButtonWithMenu::RemoveAction(QAction* action)
{
    if (!action) {
        return;
    }
    m_menu->removeAction(action);
    m_group->removeAction(action);
    // A checked entry would become the group's current one when InsertAction puts it back,
    // displacing a choice made in the meantime.
    action->setChecked(false);
}

void ButtonWithMenu::SetDefaultAction(QAction* action)
{
    // The old default loses its bold font first, so passing null just clears the mark.
    if (m_defaultAction) {
        QFont font = m_defaultAction->font();
        font.setBold(false);
        m_defaultAction->setFont(font);
    }
    m_defaultAction = action;
    if (action) {
        QFont font = action->font();
        font.setBold(true);
        action->setFont(font);
    }
}

bool ButtonWithMenu::SetCheckedAction(const QString& text, bool checked)
{
    QAction* action = FindAction(text);
    if (!action) {
        return false;
    }
    action->setChecked(checked);
    return true;
}

void ButtonWithMenu::SetCheckedAction(QAction* action)
{
    if (action) {
        action->setChecked(true);
    }
}

QAction* ButtonWithMenu::GetCheckedAction() const
{
    return m_group->checkedAction();
}

void ButtonWithMenu::Clear()
{
    // This list is a copy, since removeAction changes the menu's own list during the loop.
    const QList<QAction*> actions = m_menu->actions();
    for (QAction* action : actions) {
        m_menu->removeAction(action);
        m_group->removeAction(action);
        // Forgotten before the deferred deletion, or the next SetDefaultAction would touch a dead
        // entry.
        if (action == m_defaultAction) {
            m_defaultAction = nullptr;
        }
        action->deleteLater();
    }
}

QList<QAction*> ButtonWithMenu::GetActions() const
{
    return m_menu->actions();
}

} // namespace GUI
} // namespace Zelmar
