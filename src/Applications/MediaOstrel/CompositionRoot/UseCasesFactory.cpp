/*
 * Resolves the item and editor collection interactors from the container stored by Init. The
 * component headers are included because resolving needs the complete types, while the interface
 * only forward-declares them.
 */
#include "CompositionRoot/UseCasesFactory.h"

#include "components/Editor/IEditorCollectionInteractor.h"
#include "components/Items/IItemCollectionInteractor.h"

namespace Zelmar {
namespace Ostrel {
namespace UseCases {

std::shared_ptr<Items::Entities::IItemCollectionInteractor> UseCasesFactory::CreateItemCollectionInteractor()
{
    return m_container.Resolve<Items::Entities::IItemCollectionInteractor>();
}

std::shared_ptr<Editor::Entities::IEditorCollectionInteractor> UseCasesFactory::CreateEditorCollectionInteractor()
{
    return m_container.Resolve<Editor::Entities::IEditorCollectionInteractor>();
}

void UseCasesFactory::Init(const std::shared_ptr<Hypodermic::Container>& container)
{
    // Calls already resolving keep their copy of the old container; later ones use the new one.
    m_container.Reset(container);
}

} // namespace UseCases
} // namespace Ostrel
} // namespace Zelmar
