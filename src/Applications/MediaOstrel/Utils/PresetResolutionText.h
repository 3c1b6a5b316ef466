#pragma once

#include "base/PropertyTree/Property.h"

#include <functional>
#include <string>

namespace Zelmar {

// The frame size a preset's video stream asks for, as the preset lists show it: a named size
// through translate, or a custom one as "fit to 1280x720" / "up to 1280x720" / "1280x720" by its
// resize mode. Empty where the stream names no size; a custom size that cannot be read shows as
// the translated "custom", and is logged.
std::string PresetResolutionText(
    const Core::Property& videoStream, const std::function<std::string(const std::string&)>& translate);

} // namespace Zelmar
