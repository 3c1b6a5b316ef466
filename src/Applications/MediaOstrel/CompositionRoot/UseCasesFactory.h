/*
 * Declares the container-backed use-cases factory, which caches no interactors: whether two calls
 * share one object is up to the container's registration.
 */
#pragma once

#include "CompositionRoot/ContainerResolver.h"
#include "CompositionRoot/IUseCasesFactory.h"

namespace Zelmar {
namespace Ostrel {
namespace UseCases {

class UseCasesFactory : public IUseCasesFactory {
public:
    std::shared_ptr<Items::Entities::IItemCollectionInteractor> CreateItemCollectionInteractor() override;
    std::shared_ptr<Editor::Entities::IEditorCollectionInteractor> CreateEditorCollectionInteractor() override;
    void Init(const std::shared_ptr<Hypodermic::Container>& container) override;

private:
    // Does its own locking, so the methods above need none.
    Details::ContainerResolver m_container;
};

} // namespace UseCases
} // namespace Ostrel
} // namespace Zelmar
