#pragma once

#include "media/Engine/FilterStep.h"

#include <QImage>

#include <cstdint>

struct AVOutputFormat;
struct AVStream;

namespace Zelmar {
namespace Proc {

// How a video stream's stored pictures are turned and mirrored to be shown, as its display matrix
// says (phones store their pictures as the sensor sees them and only tag the turn). Everything that
// shows or converts a picture works on it as shown: the turn comes first, so sizes, crops, edits and
// the output all see the upright picture, and the output is written upright with no matrix.
struct Orientation {
    // Quarter turns clockwise, 0 to 3.
    int quarterTurns = 0;
    // Mirrored left to right after the turn (a front camera's picture).
    bool mirrored = false;

    // The stream's display matrix read back; upright when it has none. An angle between quarter
    // turns goes to the nearest one.
    static Orientation Of(const AVStream& stream);
    // The same from a matrix of nine 16.16 and 2.30 fixed-point numbers (libavutil's layout).
    static Orientation FromMatrix(const int32_t matrix[9]);

    // Whether files of this muxer keep a copied stream's display matrix (the QuickTime family does).
    static bool KeptBy(const AVOutputFormat& muxer);

    bool IsUpright() const { return quarterTurns == 0 && !mirrored; }
    // Width and height trade places.
    bool Swaps() const { return quarterTurns % 2 == 1; }
    int ClockwiseDegrees() const { return quarterTurns * 90; }

    // The filters that turn the stored picture upright; none for an upright stream. libavfilter's
    // transpose also inverts the pixel aspect, so non-square pixels keep their shape.
    FilterChain Steps() const;
    // The stored picture turned upright.
    QImage Apply(const QImage& stored) const;

    friend bool operator==(const Orientation& a, const Orientation& b)
    {
        return a.quarterTurns == b.quarterTurns && a.mirrored == b.mirrored;
    }
};

// The steps that turn the stream upright, then the chain.
FilterChain UprightThen(const AVStream& stream, const FilterChain& chain);

} // namespace Proc
} // namespace Zelmar
