/*
 * SetButtonText stores the caption and passes it to both the visible text and the accessible name,
 * so one call keeps them equal.
 */
#include "ui/GuiToolkit/IconButton.h"

namespace Zelmar {
namespace GUI {

IconButton::IconButton(QWidget* parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
}

void IconButton::SetButtonText(const QString& text)
{
    m_buttonText = text;
    setText(text);
    setAccessibleName(text);
}

} // namespace GUI
} // namespace Zelmar
