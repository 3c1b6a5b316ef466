#pragma once

#include "di/Hypodermic/Hypodermic.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Gui {
namespace UseCases {
class IMainWindowPresenter;
}
} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {
namespace UseCases {

// Hands out the presenters of the component libraries, resolved from the container given to
// Init; resolution errors as for IUseCasesFactory.
class IAdaptersFactory {
public:
    virtual ~IAdaptersFactory() = default;
    virtual std::shared_ptr<Gui::UseCases::IMainWindowPresenter> CreateMainWindowPresenter() = 0;
    virtual void Init(const std::shared_ptr<Hypodermic::Container>& container) = 0;
};

} // namespace UseCases
} // namespace Ostrel
} // namespace Zelmar
