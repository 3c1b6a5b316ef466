#include "components/MediaInfoLoader/MediaInfoLoaderRegistration.h"

namespace Zelmar {
namespace Ostrel {
namespace MediaInfoLoader {

void FillBuilder(Hypodermic::ContainerBuilder&) { }

void InitFactories(const std::shared_ptr<Hypodermic::Container>&) { }

} // namespace MediaInfoLoader
} // namespace Ostrel
} // namespace Zelmar
