#include "components/Gui/MainWindowPresenter.h"

namespace Zelmar {
namespace Ostrel {
namespace Gui {
namespace Adapters {

MainWindowPresenter::MainWindowPresenter(const std::shared_ptr<IMainWindow>& mainWindow)
    : m_mainWindow(mainWindow)
{
}

} // namespace Adapters
} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar
