#pragma once

#include "base/RefCount/IRefCountable.h"

#include "media/FormatConfig/IConstraintConsumer.h"

namespace Zelmar {
namespace Conf {

// The values one parameter of a format or codec may take.
class IConstraint : public virtual IRefCountable {
public:
    virtual ~IConstraint() = default;
    virtual void Export(IConstraintConsumer& consumer) const = 0;
};

} // namespace Conf
} // namespace Zelmar
