#pragma once

#include "base/RefCount/IRefCountable.h"

#include "base/PropertyTree/Property.h"

#include <boost/intrusive_ptr.hpp>

namespace Zelmar {
namespace Conf {

// Receives the allowed values of a constraint, one node each: named after the value where the value
// is a name (codec ids), unnamed with the value otherwise (bitrates).
class IConstraintConsumer : public virtual IRefCountable {
public:
    virtual ~IConstraintConsumer() = default;
    virtual void AddValue(const Core::Property& value) = 0;
};

} // namespace Conf
} // namespace Zelmar
