/*
 * Resolves the main window presenter from whichever container Init stored last; the resolver does
 * the locking and throws while no container is held.
 */
#include "CompositionRoot/AdaptersFactory.h"

#include "components/Gui/IMainWindowPresenter.h"

namespace Zelmar {
namespace Ostrel {
namespace Adapters {

std::shared_ptr<Gui::UseCases::IMainWindowPresenter> AdaptersFactory::CreateMainWindowPresenter()
{
    return m_container.Resolve<Gui::UseCases::IMainWindowPresenter>();
}

void AdaptersFactory::Init(const std::shared_ptr<Hypodermic::Container>& container)
{
    m_container.Reset(container);
}

} // namespace Adapters
} // namespace Ostrel
} // namespace Zelmar
