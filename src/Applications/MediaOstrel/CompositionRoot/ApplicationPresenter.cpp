/*
 * Holds the two factories and the main window by shared ownership and hands the window out on
 * request. The constructor calls nothing on them, so they need not be initialised by then.
 */
#include "CompositionRoot/ApplicationPresenter.h"

#include "components/Gui/IMainWindow.h"

namespace Zelmar {
namespace Ostrel {
namespace Adapters {

struct ApplicationPresenter::Impl {
    std::shared_ptr<UseCases::IUseCasesFactory> useCasesFactory;
    std::shared_ptr<UseCases::IAdaptersFactory> adaptersFactory;
    std::shared_ptr<Gui::Adapters::IMainWindow> mainWindow;
};

ApplicationPresenter::ApplicationPresenter(const std::shared_ptr<UseCases::IUseCasesFactory>& useCasesFactory,
    const std::shared_ptr<UseCases::IAdaptersFactory>& adaptersFactory,
    const std::shared_ptr<Gui::Adapters::IMainWindow>& mainWindow)
    : m_impl(std::make_unique<Impl>(Impl { useCasesFactory, adaptersFactory, mainWindow }))
{
}

ApplicationPresenter::~ApplicationPresenter() = default;

std::shared_ptr<Gui::Adapters::IMainWindow> ApplicationPresenter::GetMainWindow() const
{
    // Returns the pointer given at construction, null included; the caller becomes a further owner
    // of the window.
    return m_impl->mainWindow;
}

} // namespace Adapters
} // namespace Ostrel
} // namespace Zelmar
