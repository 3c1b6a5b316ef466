#include "ui/WidgetKit/ZLabel.h"

#include <QFontMetrics>

ZLabel::ZLabel(QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
}

void ZLabel::SetFullText(const QString& text)
{
    m_fullText = text;
    UpdateElidedText();
}

// QLabel measures the text it shows, which is the elided one once the label has been squeezed; a
// layout would then never give the whole text back its room.
QSize ZLabel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    if (m_fullText.isEmpty() || text() == m_fullText || wordWrap()) {
        return hint;
    }
    const int missing = fontMetrics().horizontalAdvance(m_fullText) - fontMetrics().horizontalAdvance(text());
    return QSize(hint.width() + qMax(0, missing), hint.height());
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
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, qMax(0, contentsRect().width()));
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}
