/*
 * Converts between a slider's integer positions and unsigned values along a line broken at four
 * inner positions. SetRange places these positions and must come before either conversion.
 * PositionToValue walks the segments from the left and takes a segment's start from its own result
 * at the previous break. ValueToPosition picks the segment by the ratio to the reference and
 * divides by a slope obtained from PositionToValue, which keeps the two directions in step.
 */
#include "QualityEditor/SliderValueMapping.h"

namespace Zelmar {
namespace Ostrel {

namespace {

std::uint64_t Rounded(double value)
{
    const double rounded = value + 0.5;
    return rounded <= 0.0 ? 0u : std::uint64_t(rounded);
}

} // namespace

void SliderValueMapping::SetRange(
    int minimum, int maximum, std::uint64_t minimumValue, std::uint64_t maximumValue, std::uint64_t reference)
{
    m_a = minimum;
    m_b = maximum;
    m_minimumValue = minimumValue;
    m_maximumValue = maximumValue;
    m_reference = reference;
    const int d = m_b - m_a;
    const double e = double(reference);
    // For positions 0 to 1000, values 100000 to 65000000 and a reference of 4000000, the breaks
    // fall at 166, 332, 500 and 750, standing for 1000000, 2000000, 4000000 and 8000000.
    m_p2 = m_a + d / 2;
    // A minimum already at or above a quarter or half of the reference leaves no values for the
    // segments below it, so their breaks collapse onto the start.
    if (double(minimumValue) >= 0.25 * e) {
        m_p0 = m_a;
        m_p1 = double(minimumValue) >= 0.5 * e ? m_a : m_a + d / 4;
    } else {
        m_p0 = m_a + d / 6;
        m_p1 = m_a + 2 * (d / 6);
    }
    // If twice the reference is not below the maximum, the last segment vanishes and the fourth
    // break is the slider's end.
    m_p3 = 2 * reference < maximumValue ? m_a + d / 2 + d / 4 : m_b;
}

std::uint64_t SliderValueMapping::PositionToValue(int x) const
{
    const double e = double(m_reference);
    if (x <= m_a) {
        return m_minimumValue;
    }
    if (x >= m_b) {
        return m_maximumValue;
    }
    // Reaching this branch means the start is below x and x is not beyond p0, so p0 - a cannot be
    // zero.
    if (x <= m_p0) {
        return Rounded(double(m_minimumValue)
            + double(x - m_a) * (0.25 * e - double(m_minimumValue)) / double(m_p0 - m_a));
    }
    if (x <= m_p1) {
        // The recursion ends at the range's start or in an earlier segment. Starting from the
        // actual value at the break keeps the line continuous when the break has collapsed and
        // stands for the minimum.
        const double v0 = double(PositionToValue(m_p0));
        return Rounded(v0 + double(x - m_p0) * (0.5 * e - v0) / double(m_p1 - m_p0));
    }
    if (x <= m_p2) {
        const double v1 = double(PositionToValue(m_p1));
        return Rounded(v1 + double(x - m_p1) * (e - v1) / double(m_p2 - m_p1));
    }
    if (x < m_p3) {
        // Whole steps per position; a value at p3 below the reference (a reference above the
        // range) gives no step rather than a wrapped-around one, the caller clamps anyway.
        const std::uint64_t top = PositionToValue(m_p3);
        // In the example range the step is (8000000 - 4000000) / 250 = 16000, so position 501
        // gives 4016000. The integer division drops any remainder.
        const std::uint64_t step = top > m_reference ? (top - m_reference) / std::uint64_t(m_p3 - m_p2) : 0;
        return m_reference + std::uint64_t(x - m_p2) * step;
    }
    return Rounded(2.0 * e + double(x - m_p3) * (double(m_maximumValue) - 2.0 * e) / double(m_b - m_p3));
}

int SliderValueMapping::ValueToPosition(std::uint64_t v) const
{
    if (v <= m_minimumValue) {
        return m_a;
    }
    if (v >= m_maximumValue) {
        return m_b;
    }
    const double e = double(m_reference);
    const double r = double(v) / e;
    // Differences of values as unsigned, then in double, as the forward mapping rounds them.
    const auto diff = [](std::uint64_t high, std::uint64_t low) { return double(high - low); };
    // A flat segment (anchors whose rounded values agree) cannot be inverted: its start stands.
    const auto place = [this](int start, double offset, double slope) {
        if (!(slope > 0.0)) {
            return start;
        }
        // Adding 0.5 before the cast rounds to the nearest position, and clamping in double keeps
        // an out-of-range result from reaching the cast. With the example range, 3000000 lies 84
        // positions past 332 and gives 416.
        const double position = double(start) + offset / slope + 0.5;
        return position <= double(m_a) ? m_a : position >= double(m_b) ? m_b : int(position);
    };
    // The value is above the minimum here, so a ratio below a quarter implies the minimum is too;
    // p0 then lies past the start and the division has a width.
    if (r < 0.25) {
        return place(m_a, diff(v, m_minimumValue), diff(PositionToValue(m_p0), m_minimumValue) / double(m_p0 - m_a));
    }
    if (r < 0.5) {
        return place(m_p0, double(v) - 0.25 * e,
            diff(PositionToValue(m_p1), PositionToValue(m_p0)) / double(m_p1 - m_p0));
    }
    if (r < 1.0) {
        return place(m_p1, double(v) - 0.5 * e,
            diff(PositionToValue(m_p2), PositionToValue(m_p1)) / double(m_p2 - m_p1));
    }
    if (r < 2.0) {
        return place(m_p2, diff(v, m_reference),
            diff(PositionToValue(m_p3), PositionToValue(m_p2)) / double(m_p3 - m_p2));
    }
    return place(m_p3, double(v) - 2.0 * e, diff(m_maximumValue, PositionToValue(m_p3)) / double(m_b - m_p3));
}

} // namespace Ostrel
} // namespace Zelmar
