#pragma once

#include <QImage>

#include <vector>

namespace Zelmar {
namespace Test {

// How far the picture moves from one frame to the next, for telling a shaky clip from a steady
// one.
namespace FrameMotion {

// The shift (in pixels, up to range either way) that matches two frames best, by block matching
// on the grey levels of the middle half of the columns and of the rows from a quarter of the
// height down to lastRowEighths eighths of it (6 is the middle half; less keeps clear of what is
// laid over the lower part).
double Shift(const QImage& a, const QImage& b, int range, int lastRowEighths = 6);

// The mean of Shift over each frame and the one before it; 0 for fewer than two frames.
double MeanShift(const std::vector<QImage>& frames, int range, int lastRowEighths = 6);

} // namespace FrameMotion
} // namespace Test
} // namespace Zelmar
