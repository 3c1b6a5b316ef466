/*
 * Sets the window flags, the translucent background and a property for the style sheet.
 */
#include "ui/GuiToolkit/RoundWidgetCorners.h"

#include <QVariant>
#include <QWidget>

namespace Zelmar {
namespace GUI {

void RoundWidgetCorners(QWidget* widget)
{
    if (!widget) {
        return;
    }
    // Changing the flags hides a visible widget, so call this before showing it.
    widget->setWindowFlags(widget->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setProperty("roundedCorners", QVariant(true));
}

} // namespace GUI
} // namespace Zelmar
