#pragma once

#include "components/Editor/IEditorCollectionInteractor.h"

namespace Zelmar {
namespace Ostrel {
namespace Editor {
namespace UseCases {

class EditorCollectionInteractor : public Entities::IEditorCollectionInteractor {
public:
    EditorCollectionInteractor() = default;
};

} // namespace UseCases
} // namespace Editor
} // namespace Ostrel
} // namespace Zelmar
