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
