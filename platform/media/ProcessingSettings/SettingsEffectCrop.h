/*
 * Holds a crop rectangle as a top-left corner plus a size, not as two corners. Setters store
 * values as given, and a default object is an empty rectangle at the origin.
 */
#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// A rectangle of the source picture, in source pixels, that the output keeps.
class SettingsEffectCrop : public SettingsBase<SettingsEffectCrop> {
public:
    static const std::string CLASS_ID;

    SettingsEffectCrop() = default;
    SettingsEffectCrop(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
    std::uint32_t GetX() const { return m_x; }
    void SetX(std::uint32_t value) { m_x = value; }
    std::uint32_t GetY() const { return m_y; }
    void SetY(std::uint32_t value) { m_y = value; }
    std::uint32_t GetWidth() const { return m_width; }
    void SetWidth(std::uint32_t value) { m_width = value; }
    std::uint32_t GetHeight() const { return m_height; }
    void SetHeight(std::uint32_t value) { m_height = value; }

    // The tuple holds references to the members, so it must not outlive the object. SettingsBase
    // compares crops through it.
    auto Values() const { return std::tie(m_x, m_y, m_width, m_height); }

private:
    std::uint32_t m_x = 0;
    std::uint32_t m_y = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
};

} // namespace Proc
} // namespace Zelmar
