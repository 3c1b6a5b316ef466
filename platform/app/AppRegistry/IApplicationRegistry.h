#pragma once

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Zelmar { namespace App {

// One program of the product family installed for this user.
struct ApplicationInfo {
    std::string id;
    std::string name;
    std::string executable;
    std::string version;
};

// The product family's programs, as they recorded themselves.
class IApplicationRegistry {
public:
    virtual ~IApplicationRegistry() = default;
    virtual std::vector<ApplicationInfo> GetApplications() const = 0;
    virtual boost::optional<ApplicationInfo> FindApplication(const std::string& id) const = 0;
};

}} // namespace Zelmar::App
