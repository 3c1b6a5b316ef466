#pragma once

namespace Zelmar {
namespace Ostrel {
namespace Entities {

// The application's use cases as a whole; holding it keeps the component libraries' use cases
// alive from start-up to shutdown.
class IApplicationInteractor {
public:
    virtual ~IApplicationInteractor() = default;
};

} // namespace Entities
} // namespace Ostrel
} // namespace Zelmar
