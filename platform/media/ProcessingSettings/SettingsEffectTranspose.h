#pragma once

#include "media/ProcessingSettings/SettingsBase.h"
#include "media/ProcessingSettings/SettingsEffectTransform.h"

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Clockwise rotation in quarter turns; the angle is kept in 0, 90, 180, 270.
class SettingsEffectTranspose : public SettingsBase<SettingsEffectTranspose, SettingsEffectTransform> {
public:
    static const std::string CLASS_ID;

    SettingsEffectTranspose() = default;
    explicit SettingsEffectTranspose(int angle);

    void AddAngle90();
    void SubAngle90();
    void SetAngle(int angle);
    int GetAngle() const { return m_angle; }
    // Quarter turns clockwise, 0 to 3.
    int GetRotation() const { return m_angle / 90; }
    bool IsEnabled() const override { return m_angle != 0; }

    auto Values() const { return std::tie(m_angle); }

private:
    int m_angle = 0;
};

} // namespace Proc
} // namespace Zelmar
