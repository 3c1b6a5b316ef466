#pragma once

#include "base/Exception/Exception.h"

namespace Zelmar { namespace Core {

// Thrown by the property tree and its serialiser: a missing node, a value of another type, or
// text that is not a serialised tree. The description names the node or the place in the text.
class PropertyException : public Exception {
public:
    using Exception::Exception;
};

}} // namespace Zelmar::Core
