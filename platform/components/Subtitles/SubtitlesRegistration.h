#pragma once

#include "di/Hypodermic/Hypodermic.h"

#include <memory>

namespace Zelmar {
namespace App {
class ICustomizationManager;
}
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {
namespace Subtitles {

// Registers Adapters::IStatisticTrackerAdapter (one object for the container's life) and the
// build's customisation manager, which this library's parts resolve. Throws std::logic_error
// ("NotNull can not initialized by null") without a customisation manager.
void FillBuilder(
    Hypodermic::ContainerBuilder& builder, const std::shared_ptr<App::ICustomizationManager>& customization);
void InitFactories(const std::shared_ptr<Hypodermic::Container>& container);

} // namespace Subtitles
} // namespace Ostrel
} // namespace Zelmar
