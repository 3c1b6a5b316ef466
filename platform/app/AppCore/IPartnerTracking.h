#pragma once

#include <map>
#include <string>

namespace Zelmar { namespace App {

// The partner through whom this copy was distributed, if any.
class IPartnerTracking {
public:
    virtual ~IPartnerTracking() = default;
    virtual bool HasPartner() const = 0;
    virtual std::string GetPartnerId() const = 0;
    // Arguments that links carry for the partner; empty without one.
    virtual std::map<std::string, std::string> GetLinkArguments() const = 0;
};

}} // namespace Zelmar::App
