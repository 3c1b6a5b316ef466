/*
 * Looks error codes up in the fixed name table: 22 gives "NOT_ENOUGH_DISK_SPACE", 19 an empty
 * string.
 */
#include "Constants/ConversionErrorNames.h"

namespace Zelmar {
namespace Ostrel {

std::string GetConversionErrorName(int errorCode)
{
    const auto found = ConversionErrorNames.find(errorCode);
    return found == ConversionErrorNames.end() ? std::string() : found->second;
}

} // namespace Ostrel
} // namespace Zelmar
