/*
 * Keeps a pixmap and paints it stretched over the item's bounding rectangle, whatever the
 * picture's own shape.
 */
#include "Player/ImageWatermarkItem.h"

#include <QPainter>

namespace Zelmar::Gui {

ImageWatermarkItem::ImageWatermarkItem(ISelectionFrameEventHandler* handler, QGraphicsItem* parent)
    : WatermarkItem(handler, parent)
{
}

void ImageWatermarkItem::SetImage(const QPixmap& image, const QRectF& frame)
{
    m_image = image;
    SetFrameInScene(frame);
}

void ImageWatermarkItem::RestoreAspectRatio()
{
    if (m_image.isNull() || m_image.width() <= 0) {
        return;
    }
    const QRectF frame = GetFrameInScene();
    // The top left corner stays and the height follows the width: a 200x100 picture in a frame 400
    // wide gets a height of 200.
    SetFrameInScene(QRectF(frame.topLeft(), QSizeF(frame.width(), frame.width() * m_image.height() / m_image.width())));
}

void ImageWatermarkItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_image.isNull() || m_size.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(boundingRect(), m_image, QRectF(m_image.rect()));
}

} // namespace Zelmar::Gui
