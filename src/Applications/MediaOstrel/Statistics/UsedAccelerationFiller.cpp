/*
 * Translates the number given at construction into a word and writes it to the map under one key,
 * replacing a value already there.
 */
#include "Statistics/UsedAccelerationFiller.h"

namespace Zelmar {
namespace Tracking {
namespace Fillers {

UsedAccelerationFiller::UsedAccelerationFiller(int acceleration)
    : m_acceleration(acceleration)
{
}

void UsedAccelerationFiller::appendParams(std::map<std::string, std::string>& params)
{
    // Kept for 0, negative numbers and those above 4.
    const char* value = "NONE";
    switch (m_acceleration) {
    case 1:
        value = "HYPERPASS";
        break;
    case 2:
        value = "IM_HW";
        break;
    case 3:
        value = "IM_SW";
        break;
    case 4:
        value = "NVENC";
        break;
    default:
        break;
    }
    params["ACCELERATION_FLAG"] = value;
}

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
