#pragma once

#include "di/Hypodermic/DependencyActivationException.h"

namespace Hypodermic {

// Thrown instead of recursing for ever when making a type needs that same type again; the
// text names the chain of types, such as "Circular dependency: A -> B -> A".
class CircularDependencyException : public DependencyActivationException {
public:
    using DependencyActivationException::DependencyActivationException;
};

} // namespace Hypodermic
