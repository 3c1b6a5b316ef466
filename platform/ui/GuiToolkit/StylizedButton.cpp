/*
 * Ties a menu to a button and mirrors the menu's open state in the button's checked state. A
 * QToolButton opens the menu by itself; other buttons pop it up at their bottom-left corner when
 * clicked.
 */
#include "ui/GuiToolkit/StylizedButton.h"

#include <QMenu>
#include <QToolButton>

namespace Zelmar {
namespace GUI {

void StylizedButton::ConnectMenuEvent(QAbstractButton* button, QMenu* menu)
{
    if (!button || !menu) {
        return;
    }
    if (auto* tool = qobject_cast<QToolButton*>(button)) {
        tool->setMenu(menu);
        tool->setPopupMode(QToolButton::InstantPopup);
    } else {
        QObject::connect(button, &QAbstractButton::clicked, menu,
            [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    }
    // The button is also the context object, so this connection ends when the button is deleted.
    QObject::connect(menu, &QMenu::aboutToShow, button, [button] {
        if (button->isCheckable()) {
            button->setChecked(true);
        }
    });
    QObject::connect(menu, &QMenu::aboutToHide, button, [button] {
        if (button->isCheckable()) {
            button->setChecked(false);
        }
    });
}

} // namespace GUI
} // namespace Zelmar
