#include "components/Editor/EditorRegistration.h"

#include "components/Editor/EditorCollectionInteractor.h"

namespace Zelmar {
namespace Ostrel {
namespace Editor {

void FillBuilder(Hypodermic::ContainerBuilder& builder)
{
    builder.registerType<UseCases::EditorCollectionInteractor>()
        .as<Entities::IEditorCollectionInteractor>()
        .singleInstance();
}

void InitFactories(const std::shared_ptr<Hypodermic::Container>&)
{
    // Everything of this library that the program uses is made by the container itself.
}

} // namespace Editor
} // namespace Ostrel
} // namespace Zelmar
