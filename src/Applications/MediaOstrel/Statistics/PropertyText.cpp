/*
 * Converts property values by asking for the stored type first, so that a typed getter is called
 * only on a value of its own type.
 */
#include "Statistics/PropertyText.h"

#include <cstdio>
#include <cstdlib>

namespace Zelmar::Ostrel {

std::string PropertyText(const Core::Property& property)
{
    using Type = Core::Property::ValueType;
    switch (property.GetValueType()) {
    case Type::String:
        return property.GetString();
    case Type::Bool:
        return property.GetBool() ? "true" : "false";
    case Type::Integer:
        return std::to_string(property.GetInt64());
    case Type::Double: {
        char buffer[64];
        // Six significant digits are kept: 0.5 gives "0.5" and 1234567.0 gives "1.23457e+06".
        std::snprintf(buffer, sizeof buffer, "%g", property.GetDouble());
        return buffer;
    }
    case Type::None:
        break;
    }
    return std::string();
}

std::int64_t PropertyInteger(const Core::Property& property)
{
    using Type = Core::Property::ValueType;
    switch (property.GetValueType()) {
    case Type::Integer:
        return property.GetInt64();
    case Type::Double:
        return static_cast<std::int64_t>(property.GetDouble());
    case Type::String:
        // Reads the leading number and ignores the rest: "12px" gives 12, "abc" gives 0.
        return std::strtoll(property.GetString().c_str(), nullptr, 10);
    default:
        // Booleans end here too, so true gives 0.
        return 0;
    }
}

} // namespace Zelmar::Ostrel
