#pragma once

#include "media/ProcessingSettings/Settings.h"

namespace Zelmar {
namespace Proc {

// Base of the geometric transforms of the picture (quarter turns and flips); the filter chain
// applies them after the crop and before the scaling.
class SettingsEffectTransform : public Settings {
public:
    ~SettingsEffectTransform() override;

    // False when the transform leaves the picture as it is.
    virtual bool IsEnabled() const = 0;

protected:
    SettingsEffectTransform() = default;
    SettingsEffectTransform(const SettingsEffectTransform&) = default;
};

} // namespace Proc
} // namespace Zelmar
