#pragma once

#include <utility>

namespace Zelmar { namespace Core {

// Runs each observer call at once, on the notifying thread, before the next observer is taken.
struct SyncExecutePolicy {
    template <class Call>
    static void Execute(Call&& call)
    {
        std::forward<Call>(call)();
    }
};

}} // namespace Zelmar::Core
