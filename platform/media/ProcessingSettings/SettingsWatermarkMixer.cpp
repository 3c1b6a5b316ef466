/*
 * Keeps an overlay image with its display size and pixel aspect, and rescales its placement when
 * the output picture differs from the one it was placed on.
 */
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <algorithm>
#include <cmath>

namespace Zelmar {
namespace Proc {

const std::string SettingsWatermarkMixer::CLASS_ID = "$$WATERMARK_MIXER$$";

void SettingsWatermarkMixer::SetImage(
    const boost::intrusive_ptr<const DataVideoFF>& image, int width, int height, int parX, int parY)
{
    m_image = image;
    // A size that is not positive falls back to the image's own, or to 0 without an image.
    m_width = width > 0 ? width : (image ? image->GetWidth() : 0);
    m_height = height > 0 ? height : (image ? image->GetHeight() : 0);
    m_parX = parX > 0 ? parX : 1;
    m_parY = parY > 0 ? parY : 1;
}

Conf::FrameInfo SettingsWatermarkMixer::GetImageFrameInfo() const
{
    Conf::FrameInfo frame;
    frame.width = std::uint32_t(m_width);
    frame.height = std::uint32_t(m_height);
    frame.pixelAspectX = std::uint32_t(m_parX);
    frame.pixelAspectY = std::uint32_t(m_parY);
    return frame;
}

void SettingsWatermarkMixer::FitTo(
    int width, int height, int& fittedX, int& fittedY, int& fittedWidth, int& fittedHeight) const
{
    // Set first, so the early return below hands back the unscaled placement.
    fittedX = x;
    fittedY = y;
    fittedWidth = m_width;
    fittedHeight = m_height;
    if (placedWidth <= 0 || placedHeight <= 0 || width <= 0 || height <= 0
        || (placedWidth == width && placedHeight == height)) {
        return;
    }
    // Both edges move, so what ended at the picture's edge still ends there.
    const auto scale = [](int value, int to, int from) { return int(std::lround(double(value) * to / from)); };
    fittedX = scale(x, width, placedWidth);
    fittedY = scale(y, height, placedHeight);
    // Size is the difference of the rounded edges. Going from 1920 to 960, x 1819 with width 101
    // gives 910 and 50, ending at 960; rounding the width itself would give 51 and overshoot. The
    // minimum of 1 keeps tiny pictures from vanishing.
    fittedWidth = std::max(1, scale(x + m_width, width, placedWidth) - fittedX);
    fittedHeight = std::max(1, scale(y + m_height, height, placedHeight) - fittedY);
}

} // namespace Proc
} // namespace Zelmar
