#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace Hypodermic {

class ComponentContext;

namespace Details {

// One registered component: how to make it, which types it is offered as and whether it is made
// only once. Instances travel as shared_ptr<void> holding the component's own type; each offered
// type has a cast from that to a pointer of the offered type, so bases at an offset (multiple or
// virtual inheritance) come out right.
struct Registration {
    using Activator = std::function<std::shared_ptr<void>(ComponentContext&)>;
    using Cast = std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)>;

    Registration(std::type_index type, std::string name, Activator activatorFunction)
        : componentType(type)
        , componentName(std::move(name))
        , activator(std::move(activatorFunction))
    {
    }

    std::type_index componentType;
    std::string componentName;
    Activator activator;
    std::map<std::type_index, Cast> offeredAs;
    bool singleInstance = false;

    // The single instance, once made; guarded by the container.
    std::shared_ptr<void> instance;
    bool activated = false;
};

} // namespace Details

} // namespace Hypodermic
