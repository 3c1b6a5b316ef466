#pragma once

#include "stats/GeneralStats/IDataFiller.h"

#include <functional>

namespace Zelmar {
namespace Tracking {
namespace Fillers {

// Lets the given function add the country properties of an event.
class CountryNameFiller : public IDataFiller {
public:
    using CountryFunction = std::function<void(std::map<std::string, std::string>&)>;

    explicit CountryNameFiller(CountryFunction country);
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    CountryFunction m_country;
};

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
