#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// A portrait picture put on a blurred copy of itself that fills the output frame given here.
class SettingsEffectFixVertVideo : public SettingsBase<SettingsEffectFixVertVideo> {
public:
    static const std::string CLASS_ID;

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t parNum = 1;
    std::int32_t parDen = 1;

    auto Values() const { return std::tie(width, height, parNum, parDen); }
};

} // namespace Proc
} // namespace Zelmar
