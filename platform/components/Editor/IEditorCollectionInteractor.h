#pragma once

namespace Zelmar {
namespace Ostrel {
namespace Editor {
namespace Entities {

// The use cases of the effect editor over the file list's items.
class IEditorCollectionInteractor {
public:
    virtual ~IEditorCollectionInteractor() = default;
};

} // namespace Entities
} // namespace Editor
} // namespace Ostrel
} // namespace Zelmar
