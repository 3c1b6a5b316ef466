/*
 * Sets eliding at the right end and leaves the rest to ExtendedLabel.
 */
#include "ui/GuiToolkit/TailDotsLabel.h"

namespace Zelmar::GUI {

TailDotsLabel::TailDotsLabel(QWidget* parent)
    : Zelmar::Gui::ExtendedLabel(parent)
{
    SetElideMode(Qt::ElideRight);
}

} // namespace Zelmar::GUI
