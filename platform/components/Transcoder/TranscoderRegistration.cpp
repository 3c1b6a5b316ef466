#include "components/Transcoder/TranscoderRegistration.h"

namespace Zelmar {
namespace Ostrel {
namespace Transcoder {

void FillBuilder(Hypodermic::ContainerBuilder&) { }

void InitFactories(const std::shared_ptr<Hypodermic::Container>&) { }

} // namespace Transcoder
} // namespace Ostrel
} // namespace Zelmar
