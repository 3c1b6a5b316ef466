/*
 * Keeps the application's factories, presenter and item collection interactor together for as long
 * as the object lives. The constructor fetches the interactor through the use-cases factory, so
 * that factory must be non-null and have had its Init before this object is made.
 */
#include "CompositionRoot/ApplicationInteractor.h"

#include "components/Items/IItemCollectionInteractor.h"

namespace Zelmar {
namespace Ostrel {
namespace UseCases {

struct ApplicationInteractor::Impl {
    std::shared_ptr<IUseCasesFactory> useCasesFactory;
    std::shared_ptr<IAdaptersFactory> adaptersFactory;
    std::shared_ptr<IApplicationPresenter> presenter;
    std::shared_ptr<Items::Entities::IItemCollectionInteractor> itemCollectionInteractor;
};

ApplicationInteractor::ApplicationInteractor(const std::shared_ptr<IUseCasesFactory>& useCasesFactory,
    const std::shared_ptr<IAdaptersFactory>& adaptersFactory, const std::shared_ptr<IApplicationPresenter>& presenter)
    : m_impl(std::make_unique<Impl>(Impl { useCasesFactory, adaptersFactory, presenter, nullptr }))
{
    // Filled in a second step, after the aggregate was made with nullptr. If this throws, m_impl
    // is released and no object comes into being.
    m_impl->itemCollectionInteractor = m_impl->useCasesFactory->CreateItemCollectionInteractor();
}

ApplicationInteractor::~ApplicationInteractor() = default;

std::shared_ptr<Items::Entities::IItemCollectionInteractor> ApplicationInteractor::GetItemCollectionInteractor() const
{
    return m_impl->itemCollectionInteractor;
}

} // namespace UseCases
} // namespace Ostrel
} // namespace Zelmar
