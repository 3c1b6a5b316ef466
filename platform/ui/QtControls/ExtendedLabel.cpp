/*
 * Keeps the full text apart from the text QLabel shows and recomputes the shown one whenever text,
 * elide mode, size, font or style changes. UpdateShownText is the single place where this happens.
 */
#include "ui/QtControls/ExtendedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>

#include <algorithm>

namespace Zelmar::Gui {

ExtendedLabel::ExtendedLabel(QWidget* parent)
    : QLabel(parent)
{
    // Markup characters appear literally, so the elided width is measured on the same characters
    // that are shown.
    setTextFormat(Qt::PlainText);
}

void ExtendedLabel::SetOriginalText(const QString& text)
{
    // An empty text goes through even when nothing changed, which clears text set directly with
    // setText.
    if (text == m_originalText && !text.isEmpty()) {
        return;
    }
    m_originalText = text;
    UpdateShownText();
    updateGeometry();
}

void ExtendedLabel::SetElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    UpdateShownText();
}

QSize ExtendedLabel::sizeHint() const
{
    if (m_elideMode == Qt::ElideNone) {
        return QLabel::sizeHint();
    }
    const QMargins margins = contentsMargins();
    const int full = fontMetrics().horizontalAdvance(m_originalText) + margins.left() + margins.right() + 2;
    // Long texts ask for at most three minimum widths: with a minimum of 40, a full width of 92
    // stays 92 and 300 becomes 120.
    return QSize(std::min(full, minimumSizeHint().width() * 3), QLabel::sizeHint().height());
}

QSize ExtendedLabel::minimumSizeHint() const
{
    // Eliding is the point: the label may shrink to a few characters.
    const QSize hint = QLabel::minimumSizeHint();
    if (m_elideMode == Qt::ElideNone) {
        return hint;
    }
    return QSize(std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("W…W"))), hint.height());
}

void ExtendedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    UpdateShownText();
}

void ExtendedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        UpdateShownText();
    }
}

void ExtendedLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        emit clicked();
    }
}

void ExtendedLabel::UpdateShownText()
{
    const int room = contentsRect().width();
    QString shown = m_originalText;
    // Without any width yet, the full text is kept instead of being elided to nothing.
    if (m_elideMode != Qt::ElideNone && room > 0) {
        shown = fontMetrics().elidedText(m_originalText, m_elideMode, room);
    }
    // Setting text triggers a new layout, which may resize the label and lead back here; the
    // comparison ends that circle.
    if (shown != text()) {
        QLabel::setText(shown);
    }
    setToolTip(shown != m_originalText ? m_originalText : QString());
}

} // namespace Zelmar::Gui
