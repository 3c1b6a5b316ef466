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

// The program's one dependency-injection container. The first call builds it with the
// customisation manager given; later calls return the same container and ignore the argument.
// When building throws, nothing is kept and the next call builds again.
std::shared_ptr<Hypodermic::Container> GetContainer(
    const std::shared_ptr<App::ICustomizationManager>& customization = nullptr);
// Forgets the container (at shutdown); the factories that were given it still hold it.
void ResetContainer();

// The application's registrations, then the component libraries', the build, the libraries'
// factories and the application's factories. Throws the container's resolution errors, and
// std::logic_error ("NotNull can not initialized by null") without a customisation manager.
std::shared_ptr<Hypodermic::Container> BuildContainer(const std::shared_ptr<App::ICustomizationManager>& customization);
void IoCFillBuilderApplication(Hypodermic::ContainerBuilder& builder);
void InitApplicationFactories(const std::shared_ptr<Hypodermic::Container>& container);

} // namespace Ostrel
} // namespace Zelmar
