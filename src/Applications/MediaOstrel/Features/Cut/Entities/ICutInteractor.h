#pragma once

#include <cstdint>

namespace Zelmar::Ostrel::Entities {

// The use case of the trim tool, driven by the player control panel at fixed moments.
class ICutInteractor {
public:
    // The trim tool's changes are settled: the deleted segments become the item's cut filter.
    virtual void Apply() = 0;
    // Trim mode is entered.
    virtual void Activate() = 0;
    // The panel became the active editor of a new item.
    virtual void LoadItem() = 0;
    virtual void Reset() = 0;
    // Another item is about to become current.
    virtual void ChangeItem(std::uint32_t index) = 0;
    virtual ~ICutInteractor() = default;
};

} // namespace Zelmar::Ostrel::Entities
