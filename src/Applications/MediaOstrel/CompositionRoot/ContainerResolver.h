#pragma once

#include "di/Hypodermic/Hypodermic.h"

#include <memory>
#include <mutex>

namespace Zelmar {
namespace Ostrel {
namespace Details {

// The container held by a factory: replaced by Init, read by every Create. The factories are
// process-wide, so a lock keeps a Create on another thread from seeing half a replacement.
class ContainerResolver {
public:
    void Reset(const std::shared_ptr<Hypodermic::Container>& container);

    // Throws Hypodermic::DependencyActivationException while no container is held, as an
    // unregistered type would.
    template <class T> std::shared_ptr<T> Resolve() const
    {
        const std::shared_ptr<Hypodermic::Container> container = Get();
        if (!container) {
            throw Hypodermic::DependencyActivationException(
                "Unable to resolve " + Hypodermic::Details::TypeName<T>() + ": no container yet");
        }
        return container->template resolve<T>();
    }

private:
    std::shared_ptr<Hypodermic::Container> Get() const;

    mutable std::mutex m_mutex;
    std::shared_ptr<Hypodermic::Container> m_container;
};

} // namespace Details
} // namespace Ostrel
} // namespace Zelmar
