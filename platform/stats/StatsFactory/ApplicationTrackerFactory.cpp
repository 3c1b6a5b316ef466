/*
 * Decides which tracker receives the process's events. One mutex-guarded storage owns a plain
 * tracker and watches a wrapper; a lookup prefers the wrapper and falls back to the tracker, which
 * may be null. Installing a tracker forgets the wrapper, so a wrapper has to be set after the
 * tracker.
 */
#include "stats/StatsFactory/ApplicationTrackerFactory.h"

#include <mutex>

namespace Zelmar { namespace Tracking {

namespace {

struct Storage {
    std::mutex mutex;
    std::shared_ptr<IApplicationTracker> tracker;
    // Held weakly: a wrapper belongs to the application context and must not outlive it here.
    std::weak_ptr<IApplicationTrackerWrapper> wrapper;
};

Storage& TrackerStorage()
{
    static Storage storage;
    return storage;
}

} // namespace

std::shared_ptr<IApplicationTracker> ApplicationTrackerFactory::getApplicationTracker()
{
    Storage& storage = TrackerStorage();
    std::lock_guard<std::mutex> lock(storage.mutex);
    // Locking the weak pointer takes ownership, so the wrapper cannot vanish between the test and
    // the return.
    if (std::shared_ptr<IApplicationTrackerWrapper> wrapper = storage.wrapper.lock()) {
        return wrapper;
    }
    return storage.tracker;
}

void ApplicationTrackerFactory::setApplicationTracker(std::shared_ptr<IApplicationTracker> tracker)
{
    Storage& storage = TrackerStorage();
    std::lock_guard<std::mutex> lock(storage.mutex);
    storage.tracker = std::move(tracker);
    storage.wrapper.reset();
}

std::shared_ptr<IApplicationTracker> ApplicationTrackerFactory::createApplicationTrackerWrapper(
    std::shared_ptr<IApplicationTrackerWrapper> wrapper)
{
    if (wrapper) {
        Storage& storage = TrackerStorage();
        std::lock_guard<std::mutex> lock(storage.mutex);
        storage.wrapper = wrapper;
    }
    // The mutex is not recursive, so the block above must have released it before this call locks
    // it again.
    return getApplicationTracker();
}

void ApplicationTrackerFactory::resetApplicationTrackerIf(const IApplicationTracker* tracker)
{
    Storage& storage = TrackerStorage();
    std::lock_guard<std::mutex> lock(storage.mutex);
    if (storage.tracker.get() == tracker) {
        storage.tracker.reset();
    }
    const std::shared_ptr<IApplicationTrackerWrapper> wrapper = storage.wrapper.lock();
    // When a wrapper's own destructor calls this, its last owner is already gone and lock() gives
    // null, so an expired entry is cleared without comparing.
    if (!wrapper || wrapper.get() == tracker) {
        storage.wrapper.reset();
    }
}

}} // namespace Zelmar::Tracking
