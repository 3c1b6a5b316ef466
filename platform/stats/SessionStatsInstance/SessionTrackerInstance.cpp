/*
 * Holds the process's one session tracker behind a mutex. Both are function-local statics, created
 * at first use, so they are ready even for a caller running during static initialisation. Lookups
 * hand out shared ownership, so a tracker outlives its reset while a caller still holds it.
 */
#include "stats/SessionStatsInstance/SessionTrackerInstance.h"

#include <mutex>

namespace Zelmar { namespace Tracking {

namespace {

std::mutex& InstanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<ISessionTracker>& Instance()
{
    static std::shared_ptr<ISessionTracker> instance;
    return instance;
}

} // namespace

void setSessionTrackerInstance(std::shared_ptr<ISessionTracker> tracker)
{
    std::lock_guard<std::mutex> lock(InstanceMutex());
    Instance() = std::move(tracker);
}

void resetSessionTrackerInstance()
{
    std::shared_ptr<ISessionTracker> released;
    {
        std::lock_guard<std::mutex> lock(InstanceMutex());
        released.swap(Instance());
    }
    // The tracker ends its session here, outside the lock.
}

std::shared_ptr<ISessionTracker> getSessionTrackerInstance()
{
    std::lock_guard<std::mutex> lock(InstanceMutex());
    return Instance();
}

}} // namespace Zelmar::Tracking
