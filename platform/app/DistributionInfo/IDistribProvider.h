#pragma once

#include <string>

namespace Zelmar {
namespace App {

// What a web service of the product is told of this copy of it, and whether it can be reached.
class IDistribProvider {
public:
    virtual ~IDistribProvider() = default;
    virtual std::string GetProductId() const = 0;
    // The version as "major.minor.build.revision".
    virtual std::string GetProductVersion() const = 0;
    // 0: an ordinary build; anything else: a build that a store distributes.
    virtual int GetStoreType() const = 0;
    // Whether the machine has a network route out, as far as it can tell without asking a server.
    virtual bool IsOnline() const = 0;
};

} // namespace App
} // namespace Zelmar
