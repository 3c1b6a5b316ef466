#include "components/Gui/GuiRegistration.h"

#include "components/Gui/MainWindowAdapter.h"
#include "components/Gui/MainWindowPresenter.h"

namespace Zelmar {
namespace Ostrel {
namespace Gui {

void FillBuilder(Hypodermic::ContainerBuilder& builder)
{
    builder.registerType<Adapters::MainWindowAdapter>().as<Adapters::IMainWindow>().singleInstance();
    builder.registerType<Adapters::MainWindowPresenter>().as<UseCases::IMainWindowPresenter>();
}

void InitFactories(const std::shared_ptr<Hypodermic::Container>&)
{
    // Everything of this library that the program uses is made by the container itself.
}

} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar
