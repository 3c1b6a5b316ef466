#include "Features/Crop/Details/CropFrameItem.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Zelmar::Ostrel::Details {

using Entities::CropHandle;

namespace {

constexpr double HandleSize = 10.0;

Qt::CursorShape CursorOf(CropHandle handle)
{
    switch (handle) {
    case CropHandle::Move:
        return Qt::SizeAllCursor;
    case CropHandle::TopLeft:
    case CropHandle::BottomRight:
        return Qt::SizeFDiagCursor;
    case CropHandle::TopRight:
    case CropHandle::BottomLeft:
        return Qt::SizeBDiagCursor;
    case CropHandle::Top:
    case CropHandle::Bottom:
        return Qt::SizeVerCursor;
    case CropHandle::Left:
    case CropHandle::Right:
        return Qt::SizeHorCursor;
    case CropHandle::None:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

CropFrameItem::CropFrameItem(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

void CropFrameItem::SetPictureRect(const QRectF& picture)
{
    prepareGeometryChange();
    m_picture = picture;
    SetCropRect(m_normalised);
}

void CropFrameItem::SetCropRect(const QRectF& normalised)
{
    m_normalised = normalised.intersected(Entities::WholeFrame);
    m_frame = QRectF(m_picture.x() + m_normalised.x() * m_picture.width(),
        m_picture.y() + m_normalised.y() * m_picture.height(), m_normalised.width() * m_picture.width(),
        m_normalised.height() * m_picture.height());
    update();
}

QRectF CropFrameItem::GetCropRect() const
{
    return m_normalised;
}

void CropFrameItem::SetEditable(bool editable)
{
    m_editable = editable;
    if (!editable) {
        m_dragged = CropHandle::None;
    }
    update();
}

QSizeF CropFrameItem::MinSize() const
{
    return QSizeF(std::min(3 * HandleSize, m_picture.width()), std::min(3 * HandleSize, m_picture.height()));
}

void CropFrameItem::SetFrame(const QRectF& frame, bool finished)
{
    m_frame = frame;
    if (m_picture.width() > 0 && m_picture.height() > 0) {
        m_normalised = QRectF((frame.x() - m_picture.x()) / m_picture.width(),
            (frame.y() - m_picture.y()) / m_picture.height(), frame.width() / m_picture.width(),
            frame.height() / m_picture.height())
                           .intersected(Entities::WholeFrame);
    }
    update();
    if (m_changed) {
        m_changed(m_normalised, finished);
    }
}

CropHandle CropFrameItem::HandleAt(const QPointF& pos) const
{
    if (m_frame.isEmpty()) {
        return CropHandle::None;
    }
    const double reach = HandleSize;
    const bool nearLeft = std::abs(pos.x() - m_frame.left()) <= reach;
    const bool nearRight = std::abs(pos.x() - m_frame.right()) <= reach;
    const bool nearTop = std::abs(pos.y() - m_frame.top()) <= reach;
    const bool nearBottom = std::abs(pos.y() - m_frame.bottom()) <= reach;
    const bool withinX = pos.x() >= m_frame.left() - reach && pos.x() <= m_frame.right() + reach;
    const bool withinY = pos.y() >= m_frame.top() - reach && pos.y() <= m_frame.bottom() + reach;
    if (!withinX || !withinY) {
        return CropHandle::None;
    }
    if (nearTop && nearLeft) {
        return CropHandle::TopLeft;
    }
    if (nearTop && nearRight) {
        return CropHandle::TopRight;
    }
    if (nearBottom && nearLeft) {
        return CropHandle::BottomLeft;
    }
    if (nearBottom && nearRight) {
        return CropHandle::BottomRight;
    }
    if (nearLeft) {
        return CropHandle::Left;
    }
    if (nearRight) {
        return CropHandle::Right;
    }
    if (nearTop) {
        return CropHandle::Top;
    }
    if (nearBottom) {
        return CropHandle::Bottom;
    }
    return m_frame.contains(pos) ? CropHandle::Move : CropHandle::None;
}

bool CropFrameItem::KeyStep(int key, Qt::KeyboardModifiers modifiers, double step)
{
    if (!m_editable || m_picture.isEmpty()) {
        return false;
    }
    QPointF delta;
    switch (key) {
    case Qt::Key_Left:
        delta = QPointF(-step, 0);
        break;
    case Qt::Key_Right:
        delta = QPointF(step, 0);
        break;
    case Qt::Key_Up:
        delta = QPointF(0, -step);
        break;
    case Qt::Key_Down:
        delta = QPointF(0, step);
        break;
    default:
        return false;
    }
    QRectF next;
    if (modifiers & Qt::ShiftModifier) {
        // The corner handle, so that a kept aspect ratio holds while resizing.
        next = Entities::DragHandle(
            m_frame, CropHandle::BottomRight, m_frame.bottomRight() + delta, m_picture, m_aspect, MinSize());
    } else {
        next = Entities::MoveWithin(m_frame, delta, m_picture);
    }
    if (m_touched) {
        m_touched();
    }
    SetFrame(next, true);
    return true;
}

QRectF CropFrameItem::boundingRect() const
{
    return m_picture.adjusted(-HandleSize, -HandleSize, HandleSize, HandleSize);
}

void CropFrameItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_picture.isEmpty()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPainterPath outside;
    outside.addRect(m_picture);
    QPainterPath inside;
    inside.addRect(m_frame);
    painter->fillPath(outside.subtracted(inside), QColor(0, 0, 0, 140));
    if (!m_editable) {
        return;
    }
    // Thirds help to place the subject.
    painter->setPen(QPen(QColor(255, 255, 255, 110), 1));
    for (int i = 1; i < 3; ++i) {
        const double x = m_frame.left() + m_frame.width() * i / 3.0;
        const double y = m_frame.top() + m_frame.height() * i / 3.0;
        painter->drawLine(QPointF(x, m_frame.top()), QPointF(x, m_frame.bottom()));
        painter->drawLine(QPointF(m_frame.left(), y), QPointF(m_frame.right(), y));
    }
    painter->setPen(QPen(Qt::white, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_frame);
    painter->setBrush(Qt::white);
    painter->setPen(QPen(QColor(40, 40, 40), 1));
    const QPointF centre = m_frame.center();
    const QPointF points[] = { m_frame.topLeft(), QPointF(centre.x(), m_frame.top()), m_frame.topRight(),
        QPointF(m_frame.right(), centre.y()), m_frame.bottomRight(), QPointF(centre.x(), m_frame.bottom()),
        m_frame.bottomLeft(), QPointF(m_frame.left(), centre.y()) };
    for (const QPointF& point : points) {
        painter->drawRect(QRectF(point.x() - HandleSize / 2, point.y() - HandleSize / 2, HandleSize, HandleSize));
    }
}

void CropFrameItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_editable) {
        event->ignore();
        return;
    }
    m_dragged = HandleAt(event->scenePos());
    if (m_dragged == CropHandle::None) {
        event->ignore();
        return;
    }
    m_pressPos = event->scenePos();
    m_pressFrame = m_frame;
    if (m_touched) {
        m_touched();
    }
    event->accept();
}

void CropFrameItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_dragged == CropHandle::None) {
        return;
    }
    if (m_dragged == CropHandle::Move) {
        SetFrame(Entities::MoveWithin(m_pressFrame, event->scenePos() - m_pressPos, m_picture), false);
        return;
    }
    SetFrame(Entities::DragHandle(m_pressFrame, m_dragged, event->scenePos(), m_picture, m_aspect, MinSize()), false);
    if (m_resized) {
        m_resized();
    }
}

void CropFrameItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_dragged == CropHandle::None) {
        return;
    }
    mouseMoveEvent(event);
    m_dragged = CropHandle::None;
    SetFrame(m_frame, true);
}

void CropFrameItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    if (m_cursor) {
        m_cursor(m_editable ? CursorOf(HandleAt(event->scenePos())) : Qt::ArrowCursor);
    }
}

} // namespace Zelmar::Ostrel::Details
