/*
 * Swallows wheel events for the widgets of a window while a spin box holds the keyboard focus,
 * using one filter object per widget.
 */
#include "Utils/WheelEventFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace Zelmar {

WheelEventFilter::WheelEventFilter(QObject* parent)
    : QObject(parent)
{
}

void WheelEventFilter::InstallOnChildren(QWidget* window)
{
    if (!window) {
        return;
    }
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        widget->installEventFilter(new WheelEventFilter(widget));
    }
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        box->setFocusPolicy(Qt::StrongFocus);
    }
}

bool WheelEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The test looks at the focused widget, not at watched. Returning true keeps the event from
    // the widget, and ignoring it leaves it unaccepted.
    if (event->type() == QEvent::Wheel && qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget())) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Zelmar
