#pragma once

#include "di/Hypodermic/Registration.h"

#include <memory>
#include <type_traits>

namespace Hypodermic {

// What ContainerBuilder's register functions hand back, to say how the component is offered.
// Without as() or asSelf() the component is offered as its own type.
template <class T> class RegistrationDescriptor {
public:
    explicit RegistrationDescriptor(std::shared_ptr<Details::Registration> registration)
        : m_registration(std::move(registration))
    {
    }

    template <class Interface> RegistrationDescriptor& as()
    {
        static_assert(std::is_convertible_v<T*, Interface*>, "the component does not derive from this type");
        m_registration->offeredAs[typeid(Interface)] = [](const std::shared_ptr<void>& instance) {
            const std::shared_ptr<Interface> offered = std::static_pointer_cast<T>(instance);
            return std::shared_ptr<void>(offered);
        };
        return *this;
    }

    RegistrationDescriptor& asSelf() { return as<T>(); }

    // One instance for the container's whole life, made on first resolution.
    RegistrationDescriptor& singleInstance()
    {
        m_registration->singleInstance = true;
        return *this;
    }

private:
    std::shared_ptr<Details::Registration> m_registration;
};

} // namespace Hypodermic
