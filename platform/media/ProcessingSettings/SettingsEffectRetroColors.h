#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Old-film colouring chosen by number (2 black and white).
class SettingsEffectRetroColors : public SettingsBase<SettingsEffectRetroColors> {
public:
    static const std::string CLASS_ID;

    std::int32_t type = 0;

    auto Values() const { return std::tie(type); }
};

} // namespace Proc
} // namespace Zelmar
