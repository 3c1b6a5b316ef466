#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Marks the effect that hands a rendered overlay frame to the preview; it has no parameters.
class SettingsFrameUploader : public SettingsBase<SettingsFrameUploader> {
public:
    static const std::string CLASS_ID;

    auto Values() const { return std::tuple<>(); }
};

} // namespace Proc
} // namespace Zelmar
