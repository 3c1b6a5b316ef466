#pragma once

#include "media/FormatConfig/IConstraintConsumer.h"

namespace Zelmar {
namespace Conf {

// The values one parameter of a format or codec may take.
class IConstraint : public boost::intrusive_ref_counter<IConstraint, boost::thread_safe_counter> {
public:
    virtual ~IConstraint() = default;
    virtual void Export(IConstraintConsumer& consumer) const = 0;
};

} // namespace Conf
} // namespace Zelmar
