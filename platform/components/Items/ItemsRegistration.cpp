#include "components/Items/ItemsRegistration.h"

#include "components/Items/ItemCollectionInteractor.h"

namespace Zelmar {
namespace Ostrel {
namespace Items {

void FillBuilder(Hypodermic::ContainerBuilder& builder)
{
    builder.registerType<UseCases::ItemCollectionInteractor>()
        .as<Entities::IItemCollectionInteractor>()
        .singleInstance();
}

void InitFactories(const std::shared_ptr<Hypodermic::Container>&)
{
    // Everything of this library that the program uses is made by the container itself.
}

} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
