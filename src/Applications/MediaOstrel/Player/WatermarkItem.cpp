/*
 * Keeps a movable frame inside a work rectangle and converts it between absolute and relative
 * coordinates. The position lives in the graphics item and the size in m_size, so each placement
 * goes through SetFrameInScene and then itemChange, which limits it.
 */
#include "Player/WatermarkItem.h"

#include <QGraphicsSceneMouseEvent>

#include <algorithm>

namespace Zelmar::Gui {

WatermarkItem::WatermarkItem(ISelectionFrameEventHandler* handler, QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , m_handler(handler)
{
    setFlags(ItemIsMovable | ItemSendsGeometryChanges);
}

void WatermarkItem::SetWorkRect(const QRectF& rect)
{
    // The frame keeps its place in the picture when the picture moves or grows.
    const QRectF relative = GetRelativeFrame();
    // The relative frame was read against the old rectangle, so it must be taken before m_workRect
    // changes. With the picture going from (0, 0) 800 x 400 to (100, 0) 400 x 200, a 200 x 100
    // frame at (200, 100) becomes 100 x 50 at (200, 50).
    const bool placed = m_workRect.isValid() && !m_size.isEmpty();
    m_workRect = rect;
    if (placed) {
        SetRelativeFrameInScene(relative);
    }
}

void WatermarkItem::SetFrameInScene(const QRectF& frame)
{
    // Must come before m_size changes, as boundingRect is made from it. The size is then set
    // before setPos, because itemChange limits the position by the new size.
    prepareGeometryChange();
    m_size = frame.size();
    setPos(frame.topLeft());
    FrameResized();
    update();
}

QRectF WatermarkItem::AbsoluteFromRelative(const QRectF& relative) const
{
    return QRectF(m_workRect.x() + relative.x() * m_workRect.width(),
        m_workRect.y() + relative.y() * m_workRect.height(), relative.width() * m_workRect.width(),
        relative.height() * m_workRect.height());
}

void WatermarkItem::SetRelativeFrameInScene(const QRectF& relative)
{
    SetFrameInScene(AbsoluteFromRelative(relative));
}

QRectF WatermarkItem::GetRelativeFrame() const
{
    if (m_workRect.width() <= 0 || m_workRect.height() <= 0) {
        return QRectF();
    }
    const QRectF frame = GetFrameInScene();
    return QRectF((frame.x() - m_workRect.x()) / m_workRect.width(), (frame.y() - m_workRect.y()) / m_workRect.height(),
        frame.width() / m_workRect.width(), frame.height() / m_workRect.height());
}

void WatermarkItem::SetTransparency(int transparency)
{
    m_transparency = std::clamp(transparency, 0, 255);
    // A transparency of 51 gives an opacity of 0.8.
    setOpacity(1.0 - m_transparency / 255.0);
}

void WatermarkItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_handler) {
        m_handler->OnCursorShapeChanged(Qt::ClosedHandCursor);
    }
    QGraphicsItem::mousePressEvent(event);
}

void WatermarkItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem::mouseReleaseEvent(event);
    if (m_handler) {
        m_handler->OnCursorShapeChanged(Qt::OpenHandCursor);
        // Sent on each release, even after a click that moved nothing.
        m_handler->OnFrameChanged(GetRelativeFrame());
    }
}

QVariant WatermarkItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // A drag never takes the frame out of the picture.
    if (change == ItemPositionChange && m_workRect.isValid()) {
        QPointF position = value.toPointF();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. In a picture from 0 to 800 a frame 200 wide stops at 600; one 900 wide
        // stays at 0.
        position.setX(std::clamp(
            position.x(), m_workRect.left(), std::max(m_workRect.left(), m_workRect.right() - m_size.width())));
        position.setY(std::clamp(
            position.y(), m_workRect.top(), std::max(m_workRect.top(), m_workRect.bottom() - m_size.height())));
        return position;
    }
    if (change == ItemPositionHasChanged && m_handler) {
        m_handler->OnFrameUpdated();
    }
    return QGraphicsItem::itemChange(change, value);
}

} // namespace Zelmar::Gui
