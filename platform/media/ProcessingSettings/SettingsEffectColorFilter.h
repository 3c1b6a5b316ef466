#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// A colour look chosen by number (5 "El Greco", 33 "Wood"; one filter at a time).
class SettingsEffectColorFilter : public SettingsBase<SettingsEffectColorFilter> {
public:
    static const std::string CLASS_ID;

    std::int32_t filterType = 0;

    auto Values() const { return std::tie(filterType); }
};

} // namespace Proc
} // namespace Zelmar
