#include "ui/WidgetKit/ZLabel.h"

#include <QFontMetrics>
#include <QtMath>

ZLabel::ZLabel(QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
}

void ZLabel::SetFullText(const QString& text)
{
    // A screen reader reads the whole text, not what fits.
    if (accessibleName().isEmpty() || accessibleName() == m_fullText) {
        setAccessibleName(text);
    }
    m_fullText = text;
    UpdateElidedText();
    updateGeometry();
}

// QLabel measures the text it shows, which is the elided one once the label has been squeezed; a
// layout would then never give the whole text back its room. Given a width rounded down, the
// label would cut "Output" short.
QSize ZLabel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    if (m_fullText.isEmpty() || wordWrap()) {
        return hint;
    }
    const QMargins margins = contentsMargins();
    // Eliding measures in fractions of a pixel: the whole text needs the pixel it starts.
    const int advance = qCeil(QFontMetricsF(font()).horizontalAdvance(m_fullText));
    const int whole = advance + margins.left() + margins.right() + 2 * margin() + 2 * frameWidth();
    const int missing = fontMetrics().horizontalAdvance(m_fullText) - fontMetrics().horizontalAdvance(text());
    return QSize(qMax(whole, hint.width() + qMax(0, missing)), hint.height());
}

QSize ZLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    return QSize(qMin(hint.width(), fontMetrics().averageCharWidth() * 4), hint.height());
}

void ZLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    UpdateElidedText();
}

void ZLabel::UpdateElidedText()
{
    const QString shown
        = fontMetrics().elidedText(m_fullText, Qt::ElideRight, qMax(0, contentsRect().width() - 2 * margin()));
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}
