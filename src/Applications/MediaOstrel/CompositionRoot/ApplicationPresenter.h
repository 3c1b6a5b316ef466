/*
 * Declares the presenter that owns a share of the main window, with its state behind a private
 * implementation so that users need only a forward declaration of the window type.
 */
#pragma once

#include "CompositionRoot/IAdaptersFactory.h"
#include "CompositionRoot/IApplicationPresenter.h"
#include "CompositionRoot/IUseCasesFactory.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Gui {
namespace Adapters {
class IMainWindow;
}
} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {
namespace Adapters {

class ApplicationPresenter : public UseCases::IApplicationPresenter {
public:
    ApplicationPresenter(const std::shared_ptr<UseCases::IUseCasesFactory>& useCasesFactory,
        const std::shared_ptr<UseCases::IAdaptersFactory>& adaptersFactory,
        const std::shared_ptr<Gui::Adapters::IMainWindow>& mainWindow);
    // Defined in the source file, where Impl is complete; unique_ptr cannot delete an incomplete
    // type.
    ~ApplicationPresenter() override;

    std::shared_ptr<Gui::Adapters::IMainWindow> GetMainWindow() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Adapters
} // namespace Ostrel
} // namespace Zelmar
