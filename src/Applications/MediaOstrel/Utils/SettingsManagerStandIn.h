#pragma once

#include <string>

namespace Zelmar {
namespace Ostrel {
namespace StandIn {

// The part of the settings managers' interface the output folder choosers use; keys and texts are
// UTF-8. Stands in for Zelmar::App::ISettingsManager until the settings layer is available here.
class ISettingsManager {
public:
    virtual ~ISettingsManager() = default;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
};

} // namespace StandIn
} // namespace Ostrel
} // namespace Zelmar
