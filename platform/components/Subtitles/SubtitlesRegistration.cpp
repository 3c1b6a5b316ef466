#include "components/Subtitles/SubtitlesRegistration.h"

#include "app/AppCore/ICustomizationManager.h"
#include "base/Exception/NotNull.h"
#include "components/Subtitles/StatisticTrackerAdapter.h"

namespace Zelmar {
namespace Ostrel {
namespace Subtitles {

void FillBuilder(
    Hypodermic::ContainerBuilder& builder, const std::shared_ptr<App::ICustomizationManager>& customization)
{
    // Checked here rather than at the first resolution, so that no container is built that
    // would fail later.
    builder.registerInstance(NotNull<std::shared_ptr<App::ICustomizationManager>>(customization).get());
    builder.registerType<Adapters::StatisticTrackerAdapter>().as<Adapters::IStatisticTrackerAdapter>().singleInstance();
}

void InitFactories(const std::shared_ptr<Hypodermic::Container>&)
{
    // Everything of this library that the program uses is made by the container itself.
}

} // namespace Subtitles
} // namespace Ostrel
} // namespace Zelmar
