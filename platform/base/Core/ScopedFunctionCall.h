#pragma once

#include <functional>

namespace Zelmar { namespace Core {

// A scope guard with an entry and an exit function. Entering runs the entry function unless the
// guard is already armed, and arms it; the exit function runs once per arming: through Call(), or
// in the destructor when the guard is still armed (also while an exception unwinds the scope).
// Either function may be empty.
class ScopedFunctionCall {
public:
    ScopedFunctionCall(std::function<void()> entry, std::function<void()> exit, bool callNow = true);
    ~ScopedFunctionCall();
    ScopedFunctionCall(const ScopedFunctionCall&) = delete;
    ScopedFunctionCall& operator=(const ScopedFunctionCall&) = delete;

    void Enter();
    // Runs the exit function now if armed. The guard is disarmed first, so an exit function that
    // throws is not run again by the destructor.
    void Call();

private:
    std::function<void()> m_entry;
    std::function<void()> m_exit;
    bool m_armed = false;
};

}} // namespace Zelmar::Core
