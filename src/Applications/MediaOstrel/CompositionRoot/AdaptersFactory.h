/*
 * Declares the container-backed presenter factory, which keeps no presenters itself: each Create
 * goes back to the container.
 */
#pragma once

#include "CompositionRoot/ContainerResolver.h"
#include "CompositionRoot/IAdaptersFactory.h"

namespace Zelmar {
namespace Ostrel {
namespace Adapters {

class AdaptersFactory : public UseCases::IAdaptersFactory {
public:
    std::shared_ptr<Gui::UseCases::IMainWindowPresenter> CreateMainWindowPresenter() override;
    void Init(const std::shared_ptr<Hypodermic::Container>& container) override;

private:
    // Empty until Init; a second Init replaces the container for later Create calls.
    Details::ContainerResolver m_container;
};

} // namespace Adapters
} // namespace Ostrel
} // namespace Zelmar
