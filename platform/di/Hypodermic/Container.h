#pragma once

#include "di/Hypodermic/ComponentContext.h"

#include <memory>
#include <vector>

namespace Hypodermic {

class ContainerBuilder;

// The built container: resolve<T>() gives the component registered as T. Resolution is
// thread-safe; single instances live as long as the container.
class Container : public ComponentContext {
public:
    explicit Container(std::vector<std::shared_ptr<Details::Registration>> registrations)
        : ComponentContext(std::move(registrations))
    {
    }
};

} // namespace Hypodermic
