#pragma once

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace Entities {

// The use cases of the file list as a collection; the application holds one from start-up on.
class IItemCollectionInteractor {
public:
    virtual ~IItemCollectionInteractor() = default;
};

} // namespace Entities
} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
