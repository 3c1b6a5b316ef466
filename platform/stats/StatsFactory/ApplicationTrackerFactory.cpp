#include "stats/StatsFactory/ApplicationTrackerFactory.h"

#include <mutex>

namespace Zelmar { namespace Tracking {

namespace {

std::mutex& TrackerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IApplicationTracker>& TrackerStorage()
{
    static std::shared_ptr<IApplicationTracker> tracker;
    return tracker;
}

} // namespace

std::shared_ptr<IApplicationTracker> ApplicationTrackerFactory::getApplicationTracker()
{
    std::lock_guard<std::mutex> lock(TrackerMutex());
    return TrackerStorage();
}

void ApplicationTrackerFactory::setApplicationTracker(std::shared_ptr<IApplicationTracker> tracker)
{
    std::lock_guard<std::mutex> lock(TrackerMutex());
    TrackerStorage() = std::move(tracker);
}

}} // namespace Zelmar::Tracking
