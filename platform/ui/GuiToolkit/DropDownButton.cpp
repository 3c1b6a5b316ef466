/*
 * Asks the owner for a pop-up on a click, then sizes, places and shows the one it is given.
 * Nothing here watches the pop-up for hiding, so OnHideDropDown has to be called when it closes or
 * the button stays pressed. The pop-up is not owned, and the guarded pointer turns null if it is
 * deleted.
 */
#include "ui/GuiToolkit/DropDownButton.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace Zelmar::GUI {

DropDownButton::DropDownButton(QWidget* parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this]() {
        if (!IsDropDownShown()) {
            emit DropDownRequested();
        }
    });
}

void DropDownButton::SetButtonText(const QString& text)
{
    setText(text);
}

bool DropDownButton::IsDropDownShown() const
{
    return m_popup && m_popup->isVisible();
}

void DropDownButton::ShowDropDown(QWidget* popup, bool alignRight)
{
    if (!popup) {
        return;
    }
    m_popup = popup;
    // Sized before it is placed, because right alignment and the screen checks need the width and
    // height.
    popup->adjustSize();
    const QSize size = popup->size();
    QPoint anchor = mapToGlobal(alignRight ? rect().bottomRight() : rect().bottomLeft());
    QPoint place(alignRight ? anchor.x() - size.width() - m_offset.width() : anchor.x() + m_offset.width(),
        anchor.y() + m_offset.height());
    // A pop-up that would leave the screen goes above the button or slides back in.
    const QScreen* screen
        = window() && window()->windowHandle() ? window()->windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (place.y() + size.height() > area.bottom()) {
            const int above = mapToGlobal(QPoint(0, 0)).y() - size.height() - m_offset.height();
            // With too little room above as well, the pop-up stays below: a button at 200 and a
            // height of 300 give -100, above a screen top of 0.
            if (above >= area.top()) {
                place.setY(above);
            }
        }
        // The left edge is applied last, so it wins for a pop-up wider than the screen.
        place.setX(std::max(area.left(), std::min(place.x(), area.right() - size.width())));
    }
    popup->move(place);
    setDown(true);
    popup->show();
    popup->raise();
}

void DropDownButton::OnHideDropDown()
{
    setDown(false);
    update();
}

} // namespace Zelmar::GUI
