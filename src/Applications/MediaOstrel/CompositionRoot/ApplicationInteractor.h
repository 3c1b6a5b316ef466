#pragma once

#include "CompositionRoot/IAdaptersFactory.h"
#include "CompositionRoot/IApplicationInteractor.h"
#include "CompositionRoot/IApplicationPresenter.h"
#include "CompositionRoot/IUseCasesFactory.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace Entities {
class IItemCollectionInteractor;
}
} // namespace Items
} // namespace Ostrel
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {
namespace UseCases {

class ApplicationInteractor : public Entities::IApplicationInteractor {
public:
    // Asks the use-cases factory for the item collection interactor at once and keeps it; the
    // factory's resolution error leaves the constructor.
    ApplicationInteractor(const std::shared_ptr<IUseCasesFactory>& useCasesFactory,
        const std::shared_ptr<IAdaptersFactory>& adaptersFactory,
        const std::shared_ptr<IApplicationPresenter>& presenter);
    ~ApplicationInteractor() override;

    std::shared_ptr<Items::Entities::IItemCollectionInteractor> GetItemCollectionInteractor() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace UseCases
} // namespace Ostrel
} // namespace Zelmar
