#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <optional>

namespace Zelmar::Ostrel::Entities {

// A picture's size in its own pixels, upright (as the player shows it).
struct CropFrameSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool IsEmpty() const { return width == 0 || height == 0; }
    bool operator==(const CropFrameSize& other) const { return width == other.width && height == other.height; }
};

// The crop rectangle is kept normalised: (0, 0, 1, 1) is the whole picture as shown, whatever
// its pixels' shape, so a frame drawn on the displayed picture maps straight onto the source.
inline const QRectF WholeFrame(0.0, 0.0, 1.0, 1.0);
inline const QRectF DefaultCrop(0.25, 0.25, 0.5, 0.5);

// Pixels counted toward zero; a product that misses a whole number only by the last bits of a
// double (0.3 × 1000) counts as that number, so a crop read back and written again keeps its
// pixels. 0 for a value that is no number.
long TruncatePixels(double value);

// Width over height; nothing for a zero or negative height (a picture not known yet).
std::optional<double> AspectOf(double width, double height);

// The rectangle in source pixels: each value truncated toward zero, then made even (the encoders
// of the usual formats take only even sizes); inside the picture and at least 2 × 2.
QRect ToSourcePixels(const QRectF& normalised, const CropFrameSize& source);
QRectF ToNormalised(const QRect& pixels, const CropFrameSize& source);

// The handle of the crop frame that is dragged.
enum class CropHandle { None, Move, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

// The frame moved by delta, kept whole inside bounds.
QRectF MoveWithin(const QRectF& rect, const QPointF& delta, const QRectF& bounds);

// The frame with one handle dragged to pos, the opposite side or corner held. With an aspect
// (width / height, in the same units as the rectangles) the frame keeps it. The result stays
// inside bounds and no smaller than minSize.
QRectF DragHandle(const QRectF& rect, CropHandle handle, const QPointF& pos, const QRectF& bounds,
    std::optional<double> aspect, const QSizeF& minSize);

// The frame reshaped to an aspect (width / height) when one is chosen: it keeps its left edge and
// its vertical centre, its width when it is wider than high (else its height), no side shorter
// than minSide, and it stays inside bounds. A ratio that is no positive number changes nothing.
QRectF ApplyAspectRatio(const QRectF& frame, double ratio, const QRectF& bounds, double minSide);

// The largest rectangle of shape's aspect in the middle of area: where a player that keeps the
// picture's aspect shows it. The area itself when shape has no aspect.
QRectF FitInside(const QRectF& area, const QSizeF& shape);

// The quarter turns (clockwise) and mirrorings of the output. The mirrorings act on the turned
// picture, as the conversion applies them.
struct Orientation {
    int quarterTurns = 0; // 0..3
    bool horizontalFlip = false;
    bool verticalFlip = false;

    bool IsIdentity() const { return quarterTurns == 0 && !horizontalFlip && !verticalFlip; }
    bool operator==(const Orientation& other) const
    {
        return quarterTurns == other.quarterTurns && horizontalFlip == other.horizontalFlip
            && verticalFlip == other.verticalFlip;
    }
};

// What the user sees is turned a quarter clockwise (or counterclockwise): a single mirroring
// turns the other way round under the turn.
Orientation TurnClockwise(Orientation orientation);
Orientation TurnCounterClockwise(Orientation orientation);
Orientation FlipHorizontally(Orientation orientation);
Orientation FlipVertically(Orientation orientation);

// Where a point of the source (normalised) ends up in the output (normalised).
QPointF MapToOutput(const QPointF& source, const Orientation& orientation);

} // namespace Zelmar::Ostrel::Entities
