#pragma once

#include "media/MediaData/PixFmt.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace Zelmar {
namespace Proc {

// One decoded picture in packed form. It owns its pixels: the planes handed to Create are
// copied, so the caller's buffer (a QImage, an AVFrame) may go away at once.
class DataVideoFF : public boost::intrusive_ref_counter<DataVideoFF, boost::thread_safe_counter> {
public:
    static constexpr int MAX_PLANES = 4;

    // planes and strides hold planeCount entries; a negative stride means bottom-up rows.
    // Packed formats (RGB24, RGBA, BGRA) have one plane; other formats are refused (null).
    static boost::intrusive_ptr<DataVideoFF> Create(PixFmt format, int width, int height, int parNum, int parDen,
        const std::uint8_t* const planes[], const int strides[]);

    PixFmt GetPixFmt() const { return m_format; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetParNum() const { return m_parNum; }
    int GetParDen() const { return m_parDen; }
    int GetPlaneCount() const { return 1; }
    const std::uint8_t* GetPlane(int index) const { return index == 0 ? m_pixels.data() : nullptr; }
    int GetStride(int index) const { return index == 0 ? m_stride : 0; }

private:
    DataVideoFF() = default;

    PixFmt m_format = PIX_FMT_NONE;
    int m_width = 0;
    int m_height = 0;
    int m_parNum = 1;
    int m_parDen = 1;
    int m_stride = 0;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace Proc
} // namespace Zelmar
