#pragma once

#include "media/OstrelCore/IDataItemSource.h"

namespace Zelmar {

class IDataItemSourceChangeable : public IDataItemSource {
public:
    ~IDataItemSourceChangeable() override = default;
    // Tells the observers that the item was edited in place.
    virtual void NotifyItemChanged(std::uint32_t uid) = 0;
};

} // namespace Zelmar
