#pragma once

#include "media/FormatConfig/PropertyTree.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

namespace Zelmar {
namespace Conf {

// Receives the allowed values of a constraint, one node each: named after the value where the value
// is a name (codec ids), unnamed with the value otherwise (bitrates).
class IConstraintConsumer : public boost::intrusive_ref_counter<IConstraintConsumer, boost::thread_safe_counter> {
public:
    virtual ~IConstraintConsumer() = default;
    virtual void AddValue(const Core::Property& value) = 0;
};

} // namespace Conf
} // namespace Zelmar
