#pragma once

#include "di/Hypodermic/Hypodermic.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace Entities {
class IItemCollectionInteractor;
}
} // namespace Items
namespace Editor {
namespace Entities {
class IEditorCollectionInteractor;
}
} // namespace Editor
} // namespace Ostrel
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {
namespace UseCases {

// Hands out the use cases of the component libraries, resolved from the container given to Init.
// A type the container cannot resolve throws Hypodermic::DependencyActivationException ("Unable
// to resolve " and the type's name), as does any Create before Init.
class IUseCasesFactory {
public:
    virtual ~IUseCasesFactory() = default;
    virtual std::shared_ptr<Items::Entities::IItemCollectionInteractor> CreateItemCollectionInteractor() = 0;
    virtual std::shared_ptr<Editor::Entities::IEditorCollectionInteractor> CreateEditorCollectionInteractor() = 0;
    virtual void Init(const std::shared_ptr<Hypodermic::Container>& container) = 0;
};

} // namespace UseCases
} // namespace Ostrel
} // namespace Zelmar
