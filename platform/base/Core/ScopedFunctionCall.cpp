/*
 * Ties an entry and an exit function together through one flag, m_armed: Enter() sets it, Call()
 * clears it, and the constructor and destructor go through these same two methods.
 */
#include "base/Core/ScopedFunctionCall.h"

#include <glog/logging.h>

#include <exception>

namespace Zelmar { namespace Core {

ScopedFunctionCall::ScopedFunctionCall(std::function<void()> entry, std::function<void()> exit, bool callNow)
    : m_entry(std::move(entry))
    , m_exit(std::move(exit))
{
    if (callNow) {
        Enter();
    }
}

ScopedFunctionCall::~ScopedFunctionCall()
{
    try {
        Call();
    } catch (const std::exception& e) {
        // A destructor must not throw; the exit function's failure is all we can still report.
        LOG(ERROR) << "Exit function of a scoped call failed: " << e.what();
    } catch (...) {
        LOG(ERROR) << "Exit function of a scoped call failed with an unknown exception";
    }
}

void ScopedFunctionCall::Enter()
{
    if (m_armed) {
        return;
    }
    if (m_entry) {
        m_entry();
    }
    // Set only after the entry function has returned: if it throws, the guard stays unarmed and
    // the exit function is not run.
    m_armed = true;
}

void ScopedFunctionCall::Call()
{
    if (!m_armed) {
        return;
    }
    m_armed = false;
    if (m_exit) {
        m_exit();
    }
}

}} // namespace Zelmar::Core
