/*
 * Finds the entry of a thread by a linear search; when there is none, findOrAdd appends an empty
 * one and find returns null.
 */
#include "base/Profiler/Results.h"

namespace Zelmar { namespace Profiler {

Results::ThreadEntry& Results::findOrAdd(std::thread::id threadId)
{
    for (ThreadEntry& entry : threads) {
        if (entry.threadId == threadId) {
            return entry;
        }
    }
    threads.push_back(ThreadEntry{threadId, {}});
    // A later append to threads may invalidate this reference.
    return threads.back();
}

const Results::ThreadEntry* Results::find(std::thread::id threadId) const
{
    for (const ThreadEntry& entry : threads) {
        if (entry.threadId == threadId) {
            return &entry;
        }
    }
    return nullptr;
}

}} // namespace Zelmar::Profiler
