#pragma once

#include "di/Hypodermic/Hypodermic.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Items {

// Registers Entities::IItemCollectionInteractor (one object for the container's life).
void FillBuilder(Hypodermic::ContainerBuilder& builder);
void InitFactories(const std::shared_ptr<Hypodermic::Container>& container);

} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
