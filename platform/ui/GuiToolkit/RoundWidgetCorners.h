#pragma once

class QWidget;

namespace Zelmar {
namespace GUI {

// Gives a popup (a menu) rounded corners: the window is frameless with a transparent
// background, and the style sheet's border radius draws the shape.
void RoundWidgetCorners(QWidget* widget);

} // namespace GUI
} // namespace Zelmar
