/*
 * Builds a tightly packed copy of one RGB picture: the format gives the bytes per pixel, the
 * arguments are checked, then the rows are copied one by one so that the source's padding and row
 * direction are gone from the result.
 */
#include "media/MediaData/DataVideoFF.h"

#include <cstdlib>
#include <cstring>

namespace Zelmar {
namespace Proc {

namespace {

int BytesPerPixel(PixFmt format)
{
    switch (format) {
    case PIX_FMT_RGB24:
        return 3;
    case PIX_FMT_RGBA:
    case PIX_FMT_BGRA:
        return 4;
    default:
        return 0;
    }
}

} // namespace

boost::intrusive_ptr<DataVideoFF> DataVideoFF::Create(PixFmt format, int width, int height, int parNum, int parDen,
    const std::uint8_t* const planes[], const int strides[])
{
    const int bytesPerPixel = BytesPerPixel(format);
    if (bytesPerPixel == 0 || width <= 0 || height <= 0 || !planes || !strides || !planes[0]) {
        return nullptr;
    }
    const int rowBytes = width * bytesPerPixel;
    // The sign of a stride only gives the row direction, so its magnitude is what must cover a
    // row.
    if (std::abs(strides[0]) < rowBytes) {
        return nullptr;
    }
    boost::intrusive_ptr<DataVideoFF> frame(new DataVideoFF);
    frame->m_format = format;
    frame->m_width = width;
    frame->m_height = height;
    frame->m_parNum = parNum > 0 ? parNum : 1;
    frame->m_parDen = parDen > 0 ? parDen : 1;
    frame->m_stride = rowBytes;
    frame->m_pixels.resize(static_cast<size_t>(rowBytes) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        // Two RGB24 pixels with stride 8 make 6-byte rows: row 1 is read at 8 and stored at 6. A
        // negative stride walks back from planes[0].
        std::memcpy(frame->m_pixels.data() + static_cast<size_t>(row) * rowBytes,
            planes[0] + static_cast<std::ptrdiff_t>(row) * strides[0], static_cast<size_t>(rowBytes));
    }
    return frame;
}

} // namespace Proc
} // namespace Zelmar
