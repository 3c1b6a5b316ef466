#pragma once

#include "components/Gui/IMainWindow.h"

namespace Zelmar {
namespace Ostrel {
namespace Gui {
namespace Adapters {

class MainWindowAdapter : public IMainWindow {
public:
    MainWindowAdapter() = default;
};

} // namespace Adapters
} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar
