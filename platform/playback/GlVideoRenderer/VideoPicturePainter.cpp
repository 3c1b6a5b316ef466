/*
 * Paints back to front: background over the whole area, then the picture in its rectangle, then
 * the overlay stretched over everything. The returned rectangle is empty when there is no picture.
 */
#include "playback/GlVideoRenderer/VideoPicturePainter.h"

#include <QPainter>

namespace Zelmar {
namespace Player {

QRect VideoPicturePainter::Paint(QPainter& painter, const PlayerRenderer::Picture& picture, QSize area,
    const QColor& background, ViewResizeMode mode)
{
    painter.fillRect(QRect(QPoint(0, 0), area), background);
    // m_serial starts at the highest value and the renderer counts from 0, so the first paint
    // converts too. An empty frame clears the kept image.
    if (picture.frameSerial != m_serial) {
        m_serial = picture.frameSerial;
        m_image = picture.frame ? picture.frame->ToImage() : QImage();
    }
    QRect target;
    if (!m_image.isNull()) {
        target = PlayerRenderer::PictureRect(m_image.size(), picture.pixelAspect, area, mode);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }
    if (!picture.overlay.isNull()) {
        painter.drawImage(QRect(QPoint(0, 0), area), picture.overlay);
    }
    return target;
}

} // namespace Player
} // namespace Zelmar
