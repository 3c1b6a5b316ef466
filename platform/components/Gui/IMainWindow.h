#pragma once

namespace Zelmar {
namespace Ostrel {
namespace Gui {
namespace Adapters {

// This library's side of the program's main window.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;
};

} // namespace Adapters
} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar
