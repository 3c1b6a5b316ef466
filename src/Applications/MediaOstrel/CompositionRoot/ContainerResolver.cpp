/*
 * Swaps and reads the held container under one mutex.
 */
#include "CompositionRoot/ContainerResolver.h"

namespace Zelmar {
namespace Ostrel {
namespace Details {

void ContainerResolver::Reset(const std::shared_ptr<Hypodermic::Container>& container)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_container = container;
}

std::shared_ptr<Hypodermic::Container> ContainerResolver::Get() const
{
    // The lock covers only the copy. Resolve works on that copy unlocked, so constructors it runs
    // may call a factory again without deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_container;
}

} // namespace Details
} // namespace Ostrel
} // namespace Zelmar
