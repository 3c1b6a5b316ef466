#pragma once

#include "di/Hypodermic/Hypodermic.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Gui {

// Registers Adapters::IMainWindow (one object for the container's life) and
// UseCases::IMainWindowPresenter (a new presenter of that window at each resolution).
void FillBuilder(Hypodermic::ContainerBuilder& builder);
void InitFactories(const std::shared_ptr<Hypodermic::Container>& container);

} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar
