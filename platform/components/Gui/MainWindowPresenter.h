#pragma once

#include "components/Gui/IMainWindow.h"
#include "components/Gui/IMainWindowPresenter.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Gui {
namespace Adapters {

// Presents to the one main window adapter of the container.
class MainWindowPresenter : public UseCases::IMainWindowPresenter {
public:
    explicit MainWindowPresenter(const std::shared_ptr<IMainWindow>& mainWindow);

    const std::shared_ptr<IMainWindow>& GetMainWindow() const { return m_mainWindow; }

private:
    std::shared_ptr<IMainWindow> m_mainWindow;
};

} // namespace Adapters
} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar
