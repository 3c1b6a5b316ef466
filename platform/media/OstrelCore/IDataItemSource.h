#pragma once

#include <cstdint>
#include <memory>

namespace Zelmar {

class DataItem;

class IDataItemSource {
public:
    virtual ~IDataItemSource() = default;
    // Empty when no item has that uid (any more).
    virtual std::shared_ptr<DataItem> GetItem(std::uint32_t uid) const = 0;
};

} // namespace Zelmar
