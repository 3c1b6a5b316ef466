#include "Player/TextWatermarkItem.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace Zelmar::Gui {

TextWatermarkItem::TextWatermarkItem(ISelectionFrameEventHandler* handler, QGraphicsItem* parent)
    : WatermarkItem(handler, parent)
{
    m_font.setPixelSize(32);
    m_font.setBold(true);
}

void TextWatermarkItem::SetText(const QString& text)
{
    m_text = text;
    PlaceIfUnplaced();
    update();
}

void TextWatermarkItem::SetFont(const QFont& font)
{
    m_font = font;
    update();
}

void TextWatermarkItem::SetFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

void TextWatermarkItem::SetOutlineColor(const QColor& color)
{
    m_outline = color;
    update();
}

void TextWatermarkItem::SetWorkRect(const QRectF& rect)
{
    WatermarkItem::SetWorkRect(rect);
    PlaceIfUnplaced();
}

void TextWatermarkItem::PlaceIfUnplaced()
{
    if (!m_size.isEmpty() || m_text.isEmpty() || !m_workRect.isValid()) {
        return;
    }
    const QFontMetricsF metrics(m_font);
    const QSizeF size(std::min(metrics.horizontalAdvance(m_text) + 8.0, m_workRect.width()),
        std::min(metrics.height() + 4.0, m_workRect.height()));
    SetFrameInScene(
        QRectF(QPointF(m_workRect.center().x() - size.width() / 2, m_workRect.bottom() - size.height() * 2), size));
}

void TextWatermarkItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_text.isEmpty() || m_size.isEmpty()) {
        return;
    }
    // The text is fitted into the frame: the frame's size is the caption's size.
    QFont font = m_font;
    const QFontMetricsF metrics(font);
    const double scale = std::min(m_size.width() / std::max(1.0, metrics.horizontalAdvance(m_text) + 8.0),
        m_size.height() / std::max(1.0, metrics.height() + 4.0));
    font.setPixelSize(
        std::max(1, int((font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4.0 / 3.0) * scale)));
    QPainterPath path;
    const QFontMetricsF fitted(font);
    path.addText(QPointF((m_size.width() - fitted.horizontalAdvance(m_text)) / 2,
                     (m_size.height() + fitted.ascent() - fitted.descent()) / 2),
        font, m_text);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_outline, 2.0));
    painter->setBrush(m_fill);
    painter->drawPath(path);
}

} // namespace Zelmar::Gui
