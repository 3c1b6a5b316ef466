#pragma once

#include <map>
#include <string>

namespace Zelmar { namespace Tracking {

// Adds its properties to an event's.
class IDataFiller {
public:
    virtual ~IDataFiller() = default;
    virtual void appendParams(std::map<std::string, std::string>& params) = 0;
};

}} // namespace Zelmar::Tracking
