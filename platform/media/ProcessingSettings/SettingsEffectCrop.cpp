/*
 * Defines the crop's class id and the constructor that stores position and size without checking
 * them against a picture.
 */
#include "media/ProcessingSettings/SettingsEffectCrop.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsEffectCrop::CLASS_ID = "$$EFFECT_CROP$$";

SettingsEffectCrop::SettingsEffectCrop(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
    : m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
{
}

} // namespace Proc
} // namespace Zelmar
