/*
 * Draws the crop frame over the picture and lets the mouse or the arrow keys move and resize it.
 * m_work is the picture's place in the scene, m_frame the frame in scene units, and m_normalised
 * the same frame as fractions of the picture. Commands, key steps and drags work out a new
 * rectangle and hand it to SetFrameInScene, which stores both forms and notifies the observers.
 * SetWorkRect is the exception: it rebuilds m_frame from m_normalised. The frame can take a shape
 * only once a work rectangle that is not empty has been set.
 */
#include "Features/Crop/Details/CropFrameItem.h"

#include "Features/Crop/Details/CropStylingObject.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Zelmar::Ostrel::Details {

using Entities::CropHandle;

namespace {

// In scene units, so the share of the picture covered by one step depends on how large the picture
// is shown.
constexpr double KeyStep = 4.0;

// The frame's handle value is used as an index, so the order of FrameHandle and of this table must
// stay the same. Inside moves the whole frame, and other values outside 0 to 7 give
// CropHandle::None.
CropHandle GeometryHandle(CropFrameItem::FrameHandle handle)
{
    // In the order of the frame's handles, 0 to 7.
    static const CropHandle handles[] = { CropHandle::TopLeft, CropHandle::Top, CropHandle::TopRight, CropHandle::Right,
        CropHandle::BottomRight, CropHandle::Bottom, CropHandle::BottomLeft, CropHandle::Left };
    if (handle == CropFrameItem::Inside) {
        return CropHandle::Move;
    }
    return handle >= 0 && handle < 8 ? handles[handle] : CropHandle::None;
}

bool Within(double a, double b)
{
    return std::abs(a - b) <= CropFrameItem::HitTolerance;
}

} // namespace

CropFrameItem::CropFrameItem(QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_style(std::make_unique<CropStylingObject>())
{
    // The mouse handlers below are the item's own and never Qt's: the frame moves by its rules.
    setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges);
    // Qt sends no hover events to an item unless asked, and the cursor's shape depends on them.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_style->SetColors(CropStylingObject::HandleFill, QColor(Qt::white), QColor(Qt::white));
    m_style->SetColors(CropStylingObject::HandleOutline, QColor(Qt::black), QColor(Qt::black));
    m_style->SetColors(CropStylingObject::LineColor, QColor(Qt::white), QColor(Qt::white));
    m_style->SetColors(CropStylingObject::DashColor, QColor(Qt::black), QColor(232, 110, 89));
    m_style->SetLineWidth(1.5);
    m_style->UpdateStyles();
}

CropFrameItem::~CropFrameItem() = default;

void CropFrameItem::RegisterEventHandler(ICropFrameItemObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CropFrameItem::UnregisterEventHandler(ICropFrameItemObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

// Turns fractions of the picture into scene units; Normalised is the way back. With m_work at
// (100, 50) and 800 by 400 in size, (0.25, 0.5, 0.5, 0.5) becomes (300, 250, 400, 200).
QRectF CropFrameItem::InScene(const QRectF& normalised) const
{
    return QRectF(m_work.x() + normalised.x() * m_work.width(), m_work.y() + normalised.y() * m_work.height(),
        normalised.width() * m_work.width(), normalised.height() * m_work.height());
}

void CropFrameItem::SetWorkRect(const QRectF& sceneRect)
{
    // Has to come before m_work and m_frame change: boundingRect is built from both, and Qt must
    // still see the old one to repaint and index the item correctly.
    prepareGeometryChange();
    m_work = sceneRect;
    // The frame follows the picture: what it covers of the picture stays the same, and nothing
    // new is reported.
    m_frame = InScene(m_normalised);
    update();
}

// Works on a disabled frame too, unlike SetAspectRatio and SetKeepAspectRatio. Parts of the
// rectangle outside the picture are cut off first.
void CropFrameItem::SetCropRect(const QRectF& normalizedRect)
{
    // A frame set by a command is placed as a drag places it, and reported the same way.
    SetFrameInScene(InScene(normalizedRect.intersected(Entities::WholeFrame)), true);
}

QRectF CropFrameItem::GetCropRect() const
{
    return m_normalised;
}

void CropFrameItem::SetKeepAspectRatio(bool keep)
{
    if (!m_enabled || keep == m_keepAspectRatio) {
        return;
    }
    m_keepAspectRatio = keep;
    // Switching the lock on shapes the frame to the known ratio at once; switching it off leaves
    // the frame as it is.
    if (keep && m_aspectRatio) {
        ApplyAspectRatio();
    }
}

bool CropFrameItem::IsSameRatio(double a, double b)
{
    const double difference = std::abs(a - b);
    // For ordinary ratios the 0.001 decides: 1.7777 and 1.778 count as the same, 1.5 and 1.504 do
    // not. The relative test only matters for ratios so large that doubles are spaced wider than
    // that or nearly so.
    return difference * 1e12 <= std::min(std::abs(a), std::abs(b)) || difference <= 0.001;
}

void CropFrameItem::SetAspectRatio(double ratio)
{
    // A ratio of a picture not known yet (0 / 0, x / 0) has no shape to give.
    if (!m_enabled || !std::isfinite(ratio) || ratio <= 0) {
        return;
    }
    // m_aspectRatio follows the frame's real shape after each placement, so a ratio the frame
    // already has is dropped here without moving it or reporting a change.
    if (m_aspectRatio && IsSameRatio(ratio, *m_aspectRatio)) {
        return;
    }
    m_aspectRatio = ratio;
    // Kept or not, the frame takes the shape it is given.
    ApplyAspectRatio();
}

void CropFrameItem::ApplyAspectRatio()
{
    // Without a picture or a frame there is nothing to shape yet. The ratio stays in m_aspectRatio
    // for a later call.
    if (!m_aspectRatio || m_work.isEmpty() || m_frame.isEmpty()) {
        return;
    }
    // A single limit is passed on, so the smaller of the two is taken.
    const QSizeF minimum = MinSize();
    SetFrameInScene(
        Entities::ApplyAspectRatio(m_frame, *m_aspectRatio, m_work, std::min(minimum.width(), minimum.height())), true);
}

void CropFrameItem::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled) {
        // A drag under way ends here without a settled report; the frame stays where its last step
        // put it.
        m_moving = m_resizing = false;
        m_activeHandle = None;
    }
    update();
}

// An empty result means that the sides may be dragged freely. With the lock on, the known ratio
// comes first, and the frame's present shape is used only while none is known.
std::optional<double> CropFrameItem::DragAspect() const
{
    if (!m_keepAspectRatio) {
        return std::nullopt;
    }
    if (m_aspectRatio) {
        return m_aspectRatio;
    }
    return m_frame.height() > 0 ? std::optional<double>(m_frame.width() / m_frame.height()) : std::nullopt;
}

QSizeF CropFrameItem::MinSize() const
{
    // Capped at the picture's size, since a picture smaller than MinimumSize could not hold a
    // frame of that size.
    return QSizeF(std::min(MinimumSize, m_work.width()), std::min(MinimumSize, m_work.height()));
}

QRectF CropFrameItem::Normalised(const QRectF& frame) const
{
    // An empty picture would mean a division by zero, so the last fractions are kept and
    // SetWorkRect can restore the frame from them. The negated comparisons also catch NaN.
    if (!(m_work.width() > 0) || !(m_work.height() > 0)) {
        return m_normalised;
    }
    // The cut to the whole frame also removes small overshoots from rounding, so the fractions
    // stay within 0 to 1.
    return QRectF((frame.x() - m_work.x()) / m_work.width(), (frame.y() - m_work.y()) / m_work.height(),
        frame.width() / m_work.width(), frame.height() / m_work.height())
        .intersected(Entities::WholeFrame);
}

// The one way to place a frame, apart from SetWorkRect. State is stored before the observers are
// called, because they may read the frame back, as CropAreaControl does for its statistics.
// Settled tells a finished change from a step of a drag and picks the event.
void CropFrameItem::SetFrameInScene(const QRectF& frame, bool settled)
{
    prepareGeometryChange();
    m_frame = frame;
    m_normalised = Normalised(frame);
    update();
    // The frame's own shape is the ratio a later one is compared with; a frame that cannot be
    // edited (the output view's, over the whole picture) leaves it as the user's frame had it.
    if (m_enabled && frame.width() > 0 && frame.height() > 0) {
        m_aspectRatio = frame.width() / frame.height();
    }
    if (settled) {
        m_observers.Notify(&ICropFrameItemObserver::OnCropRectChanged, m_normalised);
    } else {
        m_observers.Notify(&ICropFrameItemObserver::OnCropRectMoving, m_normalised);
    }
}

CropFrameItem::FrameHandle CropFrameItem::HitTest(const QPointF& pos) const
{
    if (m_frame.isEmpty()) {
        return None;
    }
    const QPointF tl = m_frame.topLeft();
    const QPointF br = m_frame.bottomRight();
    const int left = int(std::min(tl.x(), br.x()) - HitTolerance);
    const int right = int(std::max(tl.x(), br.x()) + HitTolerance);
    const int top = int(std::min(tl.y(), br.y()) - HitTolerance);
    const int bottom = int(std::max(tl.y(), br.y()) + HitTolerance);
    // The padded box limits the edge tests below: comparing only y with the top edge would also
    // match points far to the left or right of the frame.
    const FrameHandle guess
        = pos.x() >= left && pos.x() <= right && pos.y() >= top && pos.y() <= bottom ? Inside : None;
    // Corners first: near a corner both of its edges are near too.
    const std::pair<QPointF, FrameHandle> corners[] = { { tl, TopLeft }, { QPointF(br.x(), tl.y()), TopRight },
        { br, BottomRight }, { QPointF(tl.x(), br.y()), BottomLeft } };
    for (const auto& [corner, handle] : corners) {
        if (Within(pos.x(), corner.x()) && Within(pos.y(), corner.y())) {
            return handle;
        }
    }
    if (guess == Inside) {
        // In a frame so small that opposite edges are both within reach, the order decides: top
        // wins over bottom and right over left.
        if (Within(pos.y(), tl.y())) {
            return Top;
        }
        if (Within(pos.x(), br.x())) {
            return Right;
        }
        if (Within(pos.y(), br.y())) {
            return Bottom;
        }
        if (Within(pos.x(), tl.x())) {
            return Left;
        }
    }
    return guess;
}

void CropFrameItem::UpdateCursor(const QPointF& scenePos)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!m_enabled) {
        // A frame that cannot be edited here can be taken up all the same: it switches to the
        // view where it is edited.
        shape = Qt::SizeAllCursor;
    } else if (m_hovered) {
        const QPointF tl = m_frame.topLeft();
        const QPointF br = m_frame.bottomRight();
        // True when the top left and bottom right corners lie on a falling diagonal, as in an
        // ordinary frame. If just one axis were reversed, the diagonal would rise and the two
        // cursors change places.
        const bool falling = (tl.x() < br.x() && tl.y() < br.y()) || (br.x() < tl.x() && br.y() < tl.y());
        switch (HitTest(scenePos)) {
        case TopLeft:
        case BottomRight:
            shape = falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
            break;
        case TopRight:
        case BottomLeft:
            shape = falling ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
            break;
        case Top:
        case Bottom:
            shape = Qt::SizeVerCursor;
            break;
        case Right:
        case Left:
            shape = Qt::SizeHorCursor;
            break;
        case Inside:
            shape = Qt::SizeAllCursor;
            break;
        case None:
            break;
        }
    }
    m_observers.Notify(&ICropFrameItemObserver::OnCursorChanged, shape);
}

// Arrow keys move the frame by KeyStep, and with Shift they move its bottom right corner. The
// return value says whether the key was used; other keys, a disabled frame and an empty picture
// give false.
bool CropFrameItem::StepByKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_enabled || m_work.isEmpty()) {
        return false;
    }
    QPointF delta;
    switch (key) {
    case Qt::Key_Left:
        delta = QPointF(-KeyStep, 0);
        break;
    case Qt::Key_Right:
        delta = QPointF(KeyStep, 0);
        break;
    case Qt::Key_Up:
        delta = QPointF(0, -KeyStep);
        break;
    case Qt::Key_Down:
        delta = QPointF(0, KeyStep);
        break;
    default:
        return false;
    }
    QRectF next;
    if (modifiers & Qt::ShiftModifier) {
        // The corner handle, so that a kept aspect ratio holds while resizing.
        next = Entities::DragHandle(
            m_frame, CropHandle::BottomRight, m_frame.bottomRight() + delta, m_work, DragAspect(), MinSize());
    } else {
        next = Entities::MoveWithin(m_frame, delta, m_work);
    }
    // Each step is a complete command, so the touch is announced first and the new rectangle
    // follows as settled.
    m_observers.Notify(&ICropFrameItemObserver::OnFramePressedOrReleased);
    SetFrameInScene(next, true);
    return true;
}

QRectF CropFrameItem::boundingRect() const
{
    // The shade covers the whole picture; the handles reach beyond the frame.
    const double reach = std::max(HitTolerance, HandleRadius + 1.0);
    return m_work.united(m_frame.adjusted(-reach, -reach, reach, reach));
}

// Qt uses this path to decide which item the mouse is over. Without it the whole bounding
// rectangle, that is the entire picture, would react instead of the frame and its margin. An empty
// frame gets no hover or press.
QPainterPath CropFrameItem::shape() const
{
    QPainterPath path;
    if (!m_frame.isEmpty()) {
        path.addRect(m_frame.adjusted(-HitTolerance, -HitTolerance, HitTolerance, HitTolerance));
    }
    return path;
}

void CropFrameItem::DrawShade(QPainter* painter) const
{
    const QBrush kept = painter->brush();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(QColor(50, 50, 50, 127), Qt::SolidPattern));
    painter->drawRect(m_work);
    // The frame's inside is cleared, so that only the picture around it is darkened.
    painter->setBrush(QBrush(QColor(50, 50, 50, 0), Qt::SolidPattern));
    // Source mode writes the transparent colour over the shade; normal blending of a fill with
    // alpha 0 would change nothing. The shade therefore has to be drawn first, and the target
    // needs an alpha channel.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawRect(m_frame);
    painter->setBrush(kept);
}

void CropFrameItem::DrawFrameBorder(QPainter* painter, const QRectF& rect) const
{
    const QPen line = m_style->GetPen(CropStylingObject::Line, false);
    const QPen dashed = m_style->GetPen(CropStylingObject::DashedLine, false);
    // The pens are cosmetic: half their width in item units keeps the whole line inside the frame.
    const QSizeF unit = painter->transform().inverted().mapRect(QRectF(0, 0, 1, 1)).size();
    // With a painter scaled by 2, one pixel is 0.5 item units, so a pen 1.5 wide gives an inset of
    // 0.375 on each side.
    const double half = std::max(line.widthF(), dashed.widthF()) / 2.0;
    const QRectF inset
        = rect.adjusted(half * unit.width(), half * unit.height(), -half * unit.width(), -half * unit.height());
    painter->save();
    painter->setBrush(Qt::NoBrush);
    // The order matters: the solid line drawn last would cover the dashes.
    for (const QPen& pen : { line, dashed }) {
        painter->setPen(pen);
        painter->drawRect(inset);
    }
    painter->restore();
}

void CropFrameItem::DrawThirds(QPainter* painter, const QRectF& rect) const
{
    QPainterPath thirds;
    for (int i = 1; i < 3; ++i) {
        // A frame with its top at 30 and a height of 300 gets its lines at 130 and 230.
        const double y = rect.top() + rect.height() * i / 3.0;
        thirds.moveTo(rect.left(), y);
        thirds.lineTo(rect.right(), y);
        const double x = rect.left() + rect.width() * i / 3.0;
        thirds.moveTo(x, rect.top());
        thirds.lineTo(x, rect.bottom());
    }
    painter->save();
    painter->setBrush(Qt::NoBrush);
    for (const QPen& pen :
        { m_style->GetPen(CropStylingObject::Line, false), m_style->GetPen(CropStylingObject::DashedLine, false) }) {
        painter->setPen(pen);
        painter->drawPath(thirds);
    }
    painter->restore();
}

void CropFrameItem::DrawHandles(QPainter* painter, const QRectF& rect) const
{
    const QPointF centre = rect.center();
    const QPointF points[] = { rect.topLeft(), QPointF(centre.x(), rect.top()), rect.topRight(),
        QPointF(rect.right(), centre.y()), rect.bottomRight(), QPointF(centre.x(), rect.bottom()), rect.bottomLeft(),
        QPointF(rect.left(), centre.y()) };
    QPainterPath handles;
    // The circles are centred on the corners and edge middles, so half of each lies outside the
    // frame; boundingRect leaves room for that.
    for (const QPointF& point : points) {
        handles.addEllipse(point, HandleRadius, HandleRadius);
    }
    painter->save();
    painter->setBrush(m_style->GetBrush(CropStylingObject::Handle, false));
    painter->setPen(m_style->GetPen(CropStylingObject::Handle, false));
    painter->drawPath(handles);
    painter->restore();
}

void CropFrameItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_work.isEmpty()) {
        return;
    }
    DrawShade(painter);
    // Source composition stays on: the lines and handles replace the shade under them.
    DrawFrameBorder(painter, m_frame);
    DrawThirds(painter, m_frame);
    DrawHandles(painter, m_frame);
}

// Reports the cursor on entering the frame, on each move over it and once on leaving, but not for
// moves that stay outside. m_hovered is changed before UpdateCursor is called, because that method
// reads it.
void CropFrameItem::HandleHover(const QPointF& scenePos)
{
    const bool inside = HitTest(scenePos) != None;
    if (!m_hovered) {
        if (!inside) {
            return;
        }
        m_hovered = true;
        UpdateCursor(scenePos);
        update();
        return;
    }
    if (inside) {
        UpdateCursor(scenePos);
        return;
    }
    m_hovered = false;
    UpdateCursor(scenePos);
    update();
}

void CropFrameItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    HandleHover(event->scenePos());
}

void CropFrameItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    HandleHover(event->scenePos());
}

void CropFrameItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    // Cleared first, so that UpdateCursor gives an enabled frame the arrow even if the last
    // position still hits it.
    m_hovered = false;
    UpdateCursor(event->scenePos());
    update();
}

void CropFrameItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_enabled) {
        const QPointF pos = event->scenePos();
        if (!(event->buttons() & Qt::LeftButton)) {
            return;
        }
        // A press is a hover too when no move came before it (a touch, a first click).
        m_hovered = true;
        UpdateCursor(pos);
        const FrameHandle handle = HitTest(pos);
        // Inside is tested before the handle range, so the second branch is left with the corners
        // and edges. A miss starts no drag.
        if (handle == Inside) {
            m_moving = true;
            m_resizing = false;
            m_observers.Notify(&ICropFrameItemObserver::OnCursorChanged, Qt::ClosedHandCursor);
        } else if (handle >= 0) {
            m_moving = false;
            m_resizing = true;
            m_activeHandle = handle;
        }
        // Each step of the drag is worked out from this snapshot, not from the step before, so
        // limits and rounding do not add up. The ratio is frozen as well, since SetFrameInScene
        // rewrites m_aspectRatio at each step.
        m_pressPos = pos;
        m_pressFrame = m_frame;
        m_dragAspect = DragAspect();
        update();
    }
    // Qt sends the release only to an item that accepted the press. A disabled frame accepts it
    // too, so its observers hear of both.
    event->accept();
    m_observers.Notify(&ICropFrameItemObserver::OnFramePressedOrReleased);
}

void CropFrameItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_enabled) {
        return;
    }
    const QPointF pos = event->scenePos();
    if (m_moving) {
        // The offset is measured from the press: pressed at x 150 and now at 180, the original
        // frame is moved by 30, however many events came between.
        SetFrameInScene(Entities::MoveWithin(m_pressFrame, pos - m_pressPos, m_work), false);
    } else if (m_resizing) {
        // A handle goes only where the picture is: a step outside it changes nothing.
        if (pos.x() < m_work.left() || pos.y() < m_work.top() || pos.x() > m_work.right()
            || pos.y() > m_work.bottom()) {
            return;
        }
        SetFrameInScene(
            Entities::DragHandle(m_pressFrame, GeometryHandle(m_activeHandle), pos, m_work, m_dragAspect, MinSize()),
            false);
        // Sent only when a handle is dragged, not when the frame is moved, because only then can
        // its shape change.
        m_observers.Notify(&ICropFrameItemObserver::OnFrameResized);
    }
    update();
}

void CropFrameItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (!m_enabled) {
            m_observers.Notify(&ICropFrameItemObserver::OnFramePressedOrReleased);
            return;
        }
        const bool dragged = m_moving || m_resizing;
        m_moving = m_resizing = false;
        m_activeHandle = None;
        // The drag's steps were reported as moving, so the same rectangle is sent once more as
        // settled. The flags are set at the press, so a click on the frame without any movement
        // reports a settled rectangle as well.
        if (dragged) {
            SetFrameInScene(m_frame, true);
        }
        m_observers.Notify(&ICropFrameItemObserver::OnCursorChanged, Qt::OpenHandCursor);
        UpdateCursor(event->scenePos());
        m_observers.Notify(&ICropFrameItemObserver::OnFramePressedOrReleased);
    }
    update();
}

} // namespace Zelmar::Ostrel::Details
