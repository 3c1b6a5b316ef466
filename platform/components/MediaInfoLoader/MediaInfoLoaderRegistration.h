#pragma once

#include "di/Hypodermic/Hypodermic.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace MediaInfoLoader {

// The program resolves nothing of this library from the container; the calls keep the order in
// which every library registers and initialises.
void FillBuilder(Hypodermic::ContainerBuilder& builder);
void InitFactories(const std::shared_ptr<Hypodermic::Container>& container);

} // namespace MediaInfoLoader
} // namespace Ostrel
} // namespace Zelmar
