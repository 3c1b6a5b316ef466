#pragma once

#include <memory>

namespace Zelmar {
class DataItem;

namespace Ostrel {
namespace Entities {

// One edited input file as the layered features see it.
class IItem {
public:
    virtual ~IItem() = default;

    virtual bool IsValid() const = 0;
    virtual std::shared_ptr<DataItem> GetDataItem() const = 0;
};

} // namespace Entities
} // namespace Ostrel
} // namespace Zelmar
