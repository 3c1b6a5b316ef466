#pragma once

namespace Zelmar {
namespace Ostrel {
namespace UseCases {

// What the application's use cases show through.
class IApplicationPresenter {
public:
    virtual ~IApplicationPresenter() = default;
};

} // namespace UseCases
} // namespace Ostrel
} // namespace Zelmar
