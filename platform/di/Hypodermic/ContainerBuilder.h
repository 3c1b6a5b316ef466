#pragma once

#include "di/Hypodermic/ConstructorArguments.h"
#include "di/Hypodermic/Container.h"
#include "di/Hypodermic/RegistrationDescriptor.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Hypodermic {

// Collects registrations, then builds a container from them. Each build gives a container of
// its own, with its own single instances.
class ContainerBuilder {
public:
    // T made through its constructor; every argument (a std::shared_ptr) is resolved from the
    // container by its type.
    template <class T> RegistrationDescriptor<T>& registerType()
    {
        static_assert(!std::is_abstract_v<T>, "an interface cannot be constructed; register its implementation");
        return Add<T>([](ComponentContext& context) { return std::shared_ptr<void>(Details::Construct<T>(context)); });
    }

    // An object made elsewhere; every resolution gives this same object.
    template <class T> RegistrationDescriptor<T>& registerInstance(std::shared_ptr<T> instance)
    {
        return Add<T>([instance](ComponentContext&) { return std::shared_ptr<void>(instance); });
    }

    // A function that makes the object, called for each resolution unless singleInstance() is
    // asked for. It takes a ComponentContext& and returns a std::shared_ptr of the registered type.
    template <class Factory> auto& registerInstanceFactory(Factory&& factory)
    {
        using Result = std::decay_t<decltype(factory(std::declval<ComponentContext&>()))>;
        using T = typename Result::element_type;
        return Add<T>([factory = std::forward<Factory>(factory)](ComponentContext& context) {
            return std::shared_ptr<void>(std::shared_ptr<T>(factory(context)));
        });
    }

    std::shared_ptr<Container> build() const
    {
        std::vector<std::shared_ptr<Details::Registration>> registrations;
        registrations.reserve(m_registrations.size());
        for (const auto& registration : m_registrations) {
            // A copy, so that single instances belong to the container being built.
            auto copy = std::make_shared<Details::Registration>(*registration);
            if (copy->offeredAs.empty()) {
                copy->offeredAs.emplace(
                    copy->componentType, [](const std::shared_ptr<void>& instance) { return instance; });
            }
            registrations.push_back(std::move(copy));
        }
        return std::make_shared<Container>(std::move(registrations));
    }

private:
    template <class T> RegistrationDescriptor<T>& Add(Details::Registration::Activator activator)
    {
        auto registration
            = std::make_shared<Details::Registration>(typeid(T), Details::TypeName<T>(), std::move(activator));
        auto descriptor = std::make_shared<RegistrationDescriptor<T>>(registration);
        m_registrations.push_back(registration);
        m_descriptors.push_back(descriptor);
        return *descriptor;
    }

    std::vector<std::shared_ptr<Details::Registration>> m_registrations;
    std::vector<std::shared_ptr<void>> m_descriptors;
};

} // namespace Hypodermic
