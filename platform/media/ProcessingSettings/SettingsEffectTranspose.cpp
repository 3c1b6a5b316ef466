#include "media/ProcessingSettings/SettingsEffectTranspose.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsEffectTranspose::CLASS_ID = "$$EFFECT_TRANSPOSE$$";

SettingsEffectTranspose::SettingsEffectTranspose(int angle)
{
    SetAngle(angle);
}

void SettingsEffectTranspose::AddAngle90()
{
    SetAngle(m_angle + 90);
}

void SettingsEffectTranspose::SubAngle90()
{
    SetAngle(m_angle - 90);
}

// Angles that are not quarter turns are rounded down to one, so the filter chain only ever sees
// the four rotations it can do losslessly.
void SettingsEffectTranspose::SetAngle(int angle)
{
    const int normalised = ((angle % 360) + 360) % 360;
    m_angle = normalised - normalised % 90;
}

} // namespace Proc
} // namespace Zelmar
