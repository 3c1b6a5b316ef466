#pragma once

#include <cstdint>

namespace Zelmar {
namespace Ostrel {

// Slider positions to bitrates, piecewise linear through fixed anchors at a quarter, a half, once
// and twice a reference value, so that the slider's middle is the reference wherever the range's
// ends lie.
class SliderValueMapping {
public:
    void SetRange(int minimum, int maximum, std::uint64_t minimumValue, std::uint64_t maximumValue,
        std::uint64_t reference);
    std::uint64_t PositionToValue(int position) const;
    int ValueToPosition(std::uint64_t value) const;

private:
    int m_p0 = 0, m_p1 = 0, m_p2 = 0, m_p3 = 0;
    int m_a = 0, m_b = 0;
    std::uint64_t m_reference = 0;
    std::uint64_t m_minimumValue = 0, m_maximumValue = 0;
};

} // namespace Ostrel
} // namespace Zelmar
