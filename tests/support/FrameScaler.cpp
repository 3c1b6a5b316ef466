/*
 * Sets up one libswscale context in the constructor and reuses it for each Convert until the
 * destructor frees it. Size, formats and ranges are fixed for the object's life. Check IsValid
 * first, since Convert hands the context over as it is.
 */
#include "FrameScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace Zelmar {
namespace Test {

namespace {

// Only ever sets the flag to true: a plain format leaves the caller's own choice in place, while a
// "J" format overrides it.
AVPixelFormat PlainFormat(AVPixelFormat format, bool* fullRange)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        *fullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        *fullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        *fullRange = true;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        *fullRange = true;
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        *fullRange = true;
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}

} // namespace

FrameScaler::FrameScaler(
    int width, int height, AVPixelFormat from, bool fromFullRange, AVPixelFormat to, bool toFullRange)
    : m_height(height)
{
    from = PlainFormat(from, &fromFullRange);
    to = PlainFormat(to, &toFullRange);
    m_context = sws_getContext(width, height, from, width, height, to, SWS_POINT, nullptr, nullptr, nullptr);
    if (!m_context) {
        return;
    }
    int* inverseTable = nullptr;
    int* table = nullptr;
    int sourceRange = 0;
    int targetRange = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    if (sws_getColorspaceDetails(
            m_context, &inverseTable, &sourceRange, &table, &targetRange, &brightness, &contrast, &saturation)
        >= 0) {
        // The tables and the picture adjustments go back as they were read, so only the two ranges
        // change. When the details can't be read, libswscale's defaults stay.
        sws_setColorspaceDetails(m_context, inverseTable, fromFullRange ? 1 : 0, table, toFullRange ? 1 : 0, brightness,
            contrast, saturation);
    }
}

FrameScaler::~FrameScaler()
{
    sws_freeContext(m_context);
}

void FrameScaler::Convert(
    const uint8_t* const source[], const int sourceStrides[], uint8_t* const target[], const int targetStrides[]) const
{
    // The slice starts at row 0 and spans the full height, so one call converts a whole picture.
    sws_scale(m_context, source, sourceStrides, 0, m_height, target, targetStrides);
}

} // namespace Test
} // namespace Zelmar
