#pragma once

#include <functional>
#include <map>
#include <string>

namespace Zelmar::Util {

// Adds the country of the user's system locale to an event: "COUNTRY", its two-letter code
// ("DE"), or "UNKNOWN" when the locale names none. Nothing is looked up outside the machine.
std::function<void(std::map<std::string, std::string>&)> GetCountryFunc();

} // namespace Zelmar::Util
