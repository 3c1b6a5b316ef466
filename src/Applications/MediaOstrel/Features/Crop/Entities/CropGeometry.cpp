/*
 * Stateless arithmetic for the crop: it converts between normalised and pixel rectangles, reshapes
 * the frame under a drag or a chosen ratio, and composes turns with mirrorings. Rectangles passed
 * together must share one unit, since the frame functions compare them directly. Moves and drags
 * of a single side end in the same shift into the bounds, while corner drags and chosen ratios
 * limit the size from a fixed point instead. The turn functions rely on the order in which
 * MapToOutput applies an orientation: turns first, mirrorings after.
 */
#include "Features/Crop/Entities/CropGeometry.h"

#include <algorithm>
#include <cmath>

namespace Zelmar::Ostrel::Entities {

namespace {

int EvenDown(long value)
{
    // The inner sum makes the remainder 0 or 1 for negative values too, so odd numbers always go
    // down: 7 gives 6, -3 gives -4.
    return int(value - (value % 2 + 2) % 2);
}

// Shifts rect (no larger than bounds) so that it lies inside bounds.
QRectF ShiftInside(QRectF rect, const QRectF& bounds)
{
    // Trimmed before moving: a rectangle wider than the bounds would be pushed out on the left
    // again when its right edge is brought in.
    rect.setWidth(std::min(rect.width(), bounds.width()));
    rect.setHeight(std::min(rect.height(), bounds.height()));
    if (rect.left() < bounds.left()) {
        rect.moveLeft(bounds.left());
    }
    if (rect.right() > bounds.right()) {
        rect.moveRight(bounds.right());
    }
    if (rect.top() < bounds.top()) {
        rect.moveTop(bounds.top());
    }
    if (rect.bottom() > bounds.bottom()) {
        rect.moveBottom(bounds.bottom());
    }
    return rect;
}

} // namespace

long TruncatePixels(double value)
{
    // The nudge points away from zero on both sides: 0.29 × 100 comes out just under 29 and still
    // counts as 29. Non-finite values are sorted out first, as their conversion to long is
    // undefined.
    return std::isfinite(value) ? long(std::trunc(value + (value < 0 ? -1e-9 : 1e-9))) : 0;
}

std::optional<double> AspectOf(double width, double height)
{
    // Written as negated comparisons so that NaN fails them as well.
    if (!(height > 0.0) || !(width > 0.0) || !std::isfinite(width) || !std::isfinite(height)) {
        return std::nullopt;
    }
    return width / height;
}

QRect ToSourcePixels(const QRectF& normalised, const CropFrameSize& source)
{
    const int width = int(source.width);
    const int height = int(source.height);
    // No even size of at least 2 fits here, so the picture is returned whole.
    if (width < 2 || height < 2) {
        return QRect(0, 0, width, height);
    }
    auto axis = [](double start, double length, int size, int& outStart, int& outLength) {
        // A start that is no number becomes 0 and such a length becomes 1, which together select
        // the whole axis.
        start = std::isfinite(start) ? std::clamp(start, 0.0, 1.0) : 0.0;
        length = std::isfinite(length) ? std::clamp(length, 0.0, 1.0) : 1.0;
        // The start stops early enough to leave two pixels: for size 101 and start 1.0, 100 is
        // lowered to 98.
        outStart = std::clamp(EvenDown(TruncatePixels(start * size)), 0, EvenDown(size - 2));
        outLength = std::max(2, EvenDown(TruncatePixels(length * size)));
        // The start is kept and the length gives way: size 100, start 0.5 and length 0.6 give 50
        // and 60, cut to 50.
        if (outStart + outLength > size) {
            outLength = EvenDown(size - outStart);
        }
    };
    int x = 0;
    int w = 0;
    int y = 0;
    int h = 0;
    axis(normalised.x(), normalised.width(), width, x, w);
    axis(normalised.y(), normalised.height(), height, y, h);
    return QRect(x, y, w, h);
}

QRectF ToNormalised(const QRect& pixels, const CropFrameSize& source)
{
    if (source.IsEmpty()) {
        return WholeFrame;
    }
    const double width = source.width;
    const double height = source.height;
    return QRectF(pixels.x() / width, pixels.y() / height, pixels.width() / width, pixels.height() / height)
        .intersected(WholeFrame);
}

QRectF MoveWithin(const QRectF& rect, const QPointF& delta, const QRectF& bounds)
{
    return ShiftInside(rect.translated(delta), bounds);
}

QRectF DragHandle(const QRectF& rect, CropHandle handle, const QPointF& pos, const QRectF& bounds,
    std::optional<double> aspect, const QSizeF& minSize)
{
    // A plain value: the optimiser cannot follow an optional through the branches below.
    const bool keep = aspect && *aspect > 0.0 && std::isfinite(*aspect);
    const double ratio = keep ? *aspect : 1.0;
    // A minimum larger than the bounds could not be met, so it is lowered to them.
    const double minW = std::min(minSize.width(), bounds.width());
    const double minH = std::min(minSize.height(), bounds.height());
    const bool left = handle == CropHandle::TopLeft || handle == CropHandle::Left || handle == CropHandle::BottomLeft;
    const bool right
        = handle == CropHandle::TopRight || handle == CropHandle::Right || handle == CropHandle::BottomRight;
    const bool top = handle == CropHandle::TopLeft || handle == CropHandle::Top || handle == CropHandle::TopRight;
    const bool bottom
        = handle == CropHandle::BottomLeft || handle == CropHandle::Bottom || handle == CropHandle::BottomRight;
    const bool horizontal = left || right;
    const bool vertical = top || bottom;
    if (!horizontal && !vertical) {
        // Move ignores pos and only brings the frame inside; the movement itself is done by
        // MoveWithin().
        return handle == CropHandle::Move ? ShiftInside(rect, bounds) : rect;
    }

    // The side or corner that stays where it is.
    const double anchorX = left ? rect.right() : rect.left();
    const double anchorY = top ? rect.bottom() : rect.top();
    // The room between the held side and the bounds on the dragged side.
    const double maxW = left ? anchorX - bounds.left() : bounds.right() - anchorX;
    const double maxH = top ? anchorY - bounds.top() : bounds.bottom() - anchorY;

    double w = rect.width();
    double h = rect.height();
    if (horizontal) {
        // A pointer beyond the held side gives a negative width, which becomes the minimum, so the
        // frame never turns inside out. The upper limit is raised to minW because std::clamp needs
        // its limits in order.
        w = std::clamp(left ? anchorX - pos.x() : pos.x() - anchorX, minW, std::max(minW, maxW));
    }
    if (vertical) {
        h = std::clamp(top ? anchorY - pos.y() : pos.y() - anchorY, minH, std::max(minH, maxH));
    }

    if (horizontal && vertical) {
        if (keep) {
            // The side that is larger for the ratio leads and the other grows: 200 × 100 at ratio
            // 1 becomes 200 × 200.
            if (w / h > ratio) {
                h = w / ratio;
            } else {
                w = h * ratio;
            }
            // Both steps only shrink, so fitting the height afterwards cannot break the width
            // limit again.
            if (w > maxW) {
                w = maxW;
                h = w / ratio;
            }
            if (h > maxH) {
                h = maxH;
                w = h * ratio;
            }
        }
        const double x = left ? anchorX - w : anchorX;
        const double y = top ? anchorY - h : anchorY;
        return QRectF(x, y, w, h);
    }

    if (horizontal) {
        double y = rect.top();
        if (keep) {
            // A dragged side sets the width; the height follows and spreads evenly about the
            // vertical centre.
            h = w / ratio;
            if (h > bounds.height()) {
                h = bounds.height();
                w = h * ratio;
            }
            y = rect.center().y() - h / 2.0;
        }
        QRectF result(left ? anchorX - w : anchorX, y, w, h);
        // Only the other axis may need shifting; the anchored side stays.
        result = ShiftInside(result, QRectF(result.left(), bounds.top(), result.width(), bounds.height()));
        return result;
    }
    // The same as for a left or right side with the axes exchanged: the height leads and the width
    // spreads about the horizontal centre.
    double x = rect.left();
    if (keep) {
        w = h * ratio;
        if (w > bounds.width()) {
            w = bounds.width();
            h = w / ratio;
        }
        x = rect.center().x() - w / 2.0;
    }
    QRectF result(x, top ? anchorY - h : anchorY, w, h);
    // The bounds are narrowed to the result's own vertical span, so the shift can only go sideways
    // and the held edge stays.
    result = ShiftInside(result, QRectF(bounds.left(), result.top(), bounds.width(), result.height()));
    return result;
}

QRectF ApplyAspectRatio(const QRectF& frame, double ratio, const QRectF& bounds, double minSide)
{
    if (!(ratio > 0.0) || !std::isfinite(ratio)) {
        return frame;
    }
    double w = frame.width();
    double h = frame.height();
    // The longer side is kept: 400 × 300 at ratio 2 becomes 400 × 200. A square keeps its height.
    if (w > h) {
        h = w / ratio;
    } else {
        w = ratio * h;
    }
    if (w < minSide) {
        w = minSide;
        h = minSide / ratio;
    }
    if (h < minSide) {
        h = minSide;
        w = minSide * ratio;
    }
    // The bounds come after the minimum and win over it. Each limit below scales both sides down
    // together, so the ratio holds and earlier limits stay met.
    if (frame.left() + w > bounds.right()) {
        w = bounds.right() - frame.left();
        h = w / ratio;
    }
    const double cy = (frame.top() + frame.bottom()) / 2.0;
    if (cy - h / 2.0 < bounds.top()) {
        // The frame is centred on cy, so its height can be at most twice the distance from there
        // to the nearer edge.
        h = 2.0 * (cy - bounds.top());
        w = h * ratio;
    }
    if (cy + h / 2.0 > bounds.bottom()) {
        h = 2.0 * (bounds.bottom() - cy);
        w = h * ratio;
    }
    return QRectF(QPointF(frame.left(), cy - h / 2.0), QPointF(frame.left() + w, cy + h / 2.0));
}

QRectF FitInside(const QRectF& area, const QSizeF& shape)
{
    if (!(shape.width() > 0) || !(shape.height() > 0) || area.isEmpty()) {
        return area;
    }
    // The tighter axis decides: a 1920 × 1080 shape in an 800 × 600 area becomes 800 × 450, with
    // 75 left above and below.
    const double scale = std::min(area.width() / shape.width(), area.height() / shape.height());
    const QSizeF size(shape.width() * scale, shape.height() * scale);
    return QRectF(area.center() - QPointF(size.width() / 2.0, size.height() / 2.0), size);
}

Orientation TurnClockwise(Orientation orientation)
{
    // The mirroring is applied after the turns, so one mirroring reverses their sense and the
    // count must go back by one. Two mirrorings equal a half turn and reverse nothing.
    const bool oneFlip = orientation.horizontalFlip != orientation.verticalFlip;
    // Going back is written as adding 3, which keeps the remainder from turning negative: 0
    // becomes 3.
    orientation.quarterTurns = (orientation.quarterTurns + (oneFlip ? 3 : 1)) % 4;
    return orientation;
}

Orientation TurnCounterClockwise(Orientation orientation)
{
    const bool oneFlip = orientation.horizontalFlip != orientation.verticalFlip;
    orientation.quarterTurns = (orientation.quarterTurns + (oneFlip ? 1 : 3)) % 4;
    return orientation;
}

Orientation FlipHorizontally(Orientation orientation)
{
    // Mirrorings act last, on the turned picture, so the turns need no adjustment.
    orientation.horizontalFlip = !orientation.horizontalFlip;
    return orientation;
}

Orientation FlipVertically(Orientation orientation)
{
    orientation.verticalFlip = !orientation.verticalFlip;
    return orientation;
}

QPointF MapToOutput(const QPointF& source, const Orientation& orientation)
{
    QPointF point = source;
    // Any count is wrapped into 0..3, negative ones too: -1 makes three turns.
    for (int turn = 0; turn < ((orientation.quarterTurns % 4) + 4) % 4; ++turn) {
        // One clockwise turn with y pointing down: the top left corner (0, 0) goes to the top
        // right, (1, 0).
        point = QPointF(1.0 - point.y(), point.x());
    }
    if (orientation.horizontalFlip) {
        point.setX(1.0 - point.x());
    }
    if (orientation.verticalFlip) {
        point.setY(1.0 - point.y());
    }
    return point;
}

} // namespace Zelmar::Ostrel::Entities
