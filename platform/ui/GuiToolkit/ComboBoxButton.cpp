/*
 * Marks a drop-down button with a dynamic property that style sheets can select on.
 */
#include "ui/GuiToolkit/ComboBoxButton.h"

#include <QVariant>

namespace Zelmar::GUI {

ComboBoxButton::ComboBoxButton(QWidget* parent)
    : DropDownButton(parent)
{
    setProperty("comboBoxButton", true);
}

} // namespace Zelmar::GUI
