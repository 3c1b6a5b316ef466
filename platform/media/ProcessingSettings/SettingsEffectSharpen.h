#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Unsharp masking of the given strength.
class SettingsEffectSharpen : public SettingsBase<SettingsEffectSharpen> {
public:
    static const std::string CLASS_ID;

    double GetLevel() const { return m_level; }
    void SetLevel(double value) { m_level = value; }

    auto Values() const { return std::tie(m_level); }

private:
    double m_level = 0.0;
};

} // namespace Proc
} // namespace Zelmar
