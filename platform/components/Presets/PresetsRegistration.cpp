#include "components/Presets/PresetsRegistration.h"

namespace Zelmar {
namespace Ostrel {
namespace Presets {

void FillBuilder(Hypodermic::ContainerBuilder&) { }

void InitFactories(const std::shared_ptr<Hypodermic::Container>&) { }

} // namespace Presets
} // namespace Ostrel
} // namespace Zelmar
