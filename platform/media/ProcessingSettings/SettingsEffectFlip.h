#pragma once

#include "media/ProcessingSettings/SettingsBase.h"
#include "media/ProcessingSettings/SettingsEffectTransform.h"

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Mirroring of the picture; applied after the rotation, so it flips what the output shows.
class SettingsEffectFlip : public SettingsBase<SettingsEffectFlip, SettingsEffectTransform> {
public:
    static const std::string CLASS_ID;

    void SetHorizontalFlip(bool flip) { m_horizontal = flip; }
    void SetVerticalFlip(bool flip) { m_vertical = flip; }
    bool GetHorizontalFlip() const { return m_horizontal; }
    bool GetVerticalFlip() const { return m_vertical; }
    bool IsEnabled() const override { return m_horizontal || m_vertical; }

    auto Values() const { return std::tie(m_horizontal, m_vertical); }

private:
    bool m_horizontal = false;
    bool m_vertical = false;
};

} // namespace Proc
} // namespace Zelmar
