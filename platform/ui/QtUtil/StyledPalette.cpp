/*
 * Passes a widget's colour properties through to the application-wide palette: the setters share
 * one guarded write, the getters read the live palette, and the copy taken at construction is put
 * back at destruction. A QApplication must exist before the widget is built.
 */
#include "ui/QtUtil/StyledPalette.h"

#include <QApplication>

namespace Zelmar {
namespace Util {

bool IsDarkPalette(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so 127 counts as dark and 128 as light.
    return palette.color(QPalette::Base).lightness() < 128;
}

StyledPalette::StyledPalette()
    : QWidget(nullptr)
    , m_original(QApplication::palette())
{
    setObjectName(QStringLiteral("styledPalette"));
    setAttribute(Qt::WA_DontShowOnScreen);
    // The style sheet's properties arrive with the polish.
    ensurePolished();
}

StyledPalette::~StyledPalette()
{
    // The palette goes back as a whole, including roles changed elsewhere in the meantime.
    QApplication::setPalette(m_original);
}

QColor StyledPalette::GetHighlight() const
{
    return QApplication::palette().color(QPalette::Highlight);
}

void StyledPalette::SetHighlight(const QColor& color)
{
    Set(QPalette::Highlight, color);
}

QColor StyledPalette::GetHighlightedText() const
{
    return QApplication::palette().color(QPalette::HighlightedText);
}

void StyledPalette::SetHighlightedText(const QColor& color)
{
    Set(QPalette::HighlightedText, color);
}

QColor StyledPalette::GetLink() const
{
    return QApplication::palette().color(QPalette::Link);
}

void StyledPalette::SetLink(const QColor& color)
{
    Set(QPalette::Link, color);
}

void StyledPalette::Set(QPalette::ColorRole role, const QColor& color)
{
    if (!color.isValid()) {
        return;
    }
    QPalette palette = QApplication::palette();
    // Setting the application palette notifies widgets throughout the program, so a colour that is
    // already in place stops here.
    if (palette.color(role) == color) {
        return;
    }
    palette.setColor(role, color);
    QApplication::setPalette(palette);
}

} // namespace Util
} // namespace Zelmar
