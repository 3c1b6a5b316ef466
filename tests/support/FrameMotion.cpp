/*
 * Compares grey copies of two frames at each whole-pixel offset and reports the length of the best
 * one; the mean runs this over neighbouring frames.
 */
#include "FrameMotion.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Zelmar {
namespace Test {
namespace FrameMotion {

// Both frames need the same size, and range must fit the margins round the block. At 320x240 with
// lastRowEighths 6 the block is rows 60 to 179 and columns 80 to 239, so a range up to 60 stays
// inside.
double Shift(const QImage& a, const QImage& b, int range, int lastRowEighths)
{
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8);
    long best = std::numeric_limits<long>::max();
    double shift = 0;
    for (int dy = -range; dy <= range; ++dy) {
        for (int dx = -range; dx <= range; ++dx) {
            long difference = 0;
            for (int j = x.height() / 4; j < x.height() * lastRowEighths / 8; j += 2) {
                for (int i = x.width() / 4; i < x.width() * 3 / 4; i += 2) {
                    difference += std::abs(int(x.constScanLine(j)[i]) - int(y.constScanLine(j + dy)[i + dx]));
                }
            }
            if (difference < best) {
                best = difference;
                shift = std::hypot(dx, dy);
            }
        }
    }
    return shift;
}

double MeanShift(const std::vector<QImage>& frames, int range, int lastRowEighths)
{
    double total = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        total += Shift(frames[i - 1], frames[i], range, lastRowEighths);
    }
    // Five frames make four pairs, hence the divisor.
    return frames.size() > 1 ? total / double(frames.size() - 1) : 0.0;
}

} // namespace FrameMotion
} // namespace Test
} // namespace Zelmar
