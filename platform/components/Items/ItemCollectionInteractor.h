#pragma once

#include "components/Items/IItemCollectionInteractor.h"

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace UseCases {

class ItemCollectionInteractor : public Entities::IItemCollectionInteractor {
public:
    ItemCollectionInteractor() = default;
};

} // namespace UseCases
} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
