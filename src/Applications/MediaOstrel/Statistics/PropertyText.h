#pragma once

#include "base/PropertyTree/Property.h"

#include <string>

namespace Zelmar::Ostrel {

// A property's value as statistics text whatever its type: strings as they are, integers in
// decimal, booleans as "true"/"false", doubles with "%g"; empty without a value. The property
// tree throws on a read of the wrong type, which must never cost an event.
std::string PropertyText(const Core::Property& property);
// The value as an integer: integers as they are, doubles truncated, numeric strings read; 0
// otherwise.
std::int64_t PropertyInteger(const Core::Property& property);

} // namespace Zelmar::Ostrel
