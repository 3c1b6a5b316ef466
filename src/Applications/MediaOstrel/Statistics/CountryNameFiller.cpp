/*
 * Passes the event's parameter map to a callable given at construction, and leaves the map
 * untouched when that callable is empty.
 */
#include "Statistics/CountryNameFiller.h"

#include <utility>

namespace Zelmar {
namespace Tracking {
namespace Fillers {

CountryNameFiller::CountryNameFiller(CountryFunction country)
    : m_country(std::move(country))
{
}

void CountryNameFiller::appendParams(std::map<std::string, std::string>& params)
{
    if (m_country) {
        m_country(params);
    }
}

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
