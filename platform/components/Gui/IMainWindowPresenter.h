#pragma once

namespace Zelmar { namespace Ostrel { namespace Gui { namespace UseCases {

// What the main window's use cases show through.
class IMainWindowPresenter {
public:
    virtual ~IMainWindowPresenter() = default;
};

}}}} // namespace Zelmar::Ostrel::Gui::UseCases
