/*
 * Lets the wheel pass to the parent widget while the box lacks focus.
 */
#include "ui/WidgetKit/ZComboBox.h"

#include <QWheelEvent>

ZComboBox::ZComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // StrongFocus leaves out focus by wheel, which would otherwise defeat the check in wheelEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void ZComboBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
