/*
 * Draws a caption by rendering it at the output picture's size and scaling the result to the
 * item's frame. The setters store a value and ask for a repaint; paint builds a key from the
 * values the caption is made of and renders again when it differs from the last one. Text and work
 * rectangle may arrive in either order, since both setters try to place the frame.
 */
#include "Player/TextWatermarkItem.h"

#include <QFontMetricsF>
#include <QPainter>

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
    // Once the frame has a size this does nothing, so a later text or font does not resize it.
    if (!m_size.isEmpty() || m_text.isEmpty() || !m_workRect.isValid()) {
        return;
    }
    const QFontMetricsF metrics(m_font);
    // In a 640 by 360 work rectangle at the origin, a text 200 wide and 38 high gets a 208 by 42
    // frame at x 216, y 276, which leaves one frame height free below it. A longer text is cut
    // down to the rectangle's width.
    const QSizeF size(std::min(metrics.horizontalAdvance(m_text) + 8.0, m_workRect.width()),
        std::min(metrics.height() + 4.0, m_workRect.height()));
    SetFrameInScene(
        QRectF(QPointF(m_workRect.center().x() - size.width() / 2, m_workRect.bottom() - size.height() * 2), size));
}

void TextWatermarkItem::SetPictureSize(const QSize& size)
{
    m_picture = size;
    update();
}

void TextWatermarkItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_text.isEmpty() || m_size.isEmpty()) {
        return;
    }
    // Laid out as the output lays it out: at the output's size, so the lines break and the text
    // takes its size as there, then shown at the frame's size in the preview.
    const QSize picture = m_picture.isValid() && !m_picture.isEmpty() ? m_picture : m_workRect.size().toSize();
    const QRectF frame = GetRelativeFrame();
    const QString key
        = QStringLiteral("%1|%2|%3|%4|%5x%6|%7,%8,%9,%10")
              .arg(m_text, m_font.toString(), m_fill.name(QColor::HexArgb), m_outline.name(QColor::HexArgb))
              .arg(picture.width())
              .arg(picture.height())
              .arg(frame.x())
              .arg(frame.y())
              .arg(frame.width())
              .arg(frame.height());
    // The key is stored even when Render gives a null image, so a failed caption is tried again
    // when an input changes, not on each repaint.
    if (key != m_renderedKey) {
        m_generator.SetText(m_text.toStdString());
        m_generator.SetFont(m_font);
        m_generator.SetTextColor(m_fill);
        m_generator.SetOutlineColor(m_outline);
        m_generator.SetFrameRect(frame);
        m_generator.SetResolution(picture.width(), picture.height());
        m_rendered = m_generator.Render();
        m_renderedKey = key;
    }
    if (m_rendered.isNull()) {
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(QPointF(0, 0), m_size), m_rendered);
}

} // namespace Zelmar::Gui
