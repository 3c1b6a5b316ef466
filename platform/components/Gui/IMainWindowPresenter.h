#pragma once

namespace Zelmar {
namespace Ostrel {
namespace Gui {
namespace UseCases {

// What the main window's use cases show through.
class IMainWindowPresenter {
public:
    virtual ~IMainWindowPresenter() = default;
};

} // namespace UseCases
} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar
