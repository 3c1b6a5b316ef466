#pragma once

#include "stats/StatsFactory/IApplicationTrackerWrapper.h"

#include <memory>

namespace Zelmar { namespace Tracking {

// The process-wide application tracker; empty while none has been made.
class ApplicationTrackerFactory {
public:
    static std::shared_ptr<IApplicationTracker> getApplicationTracker();
    static void setApplicationTracker(std::shared_ptr<IApplicationTracker> tracker);
    // While wrapper lives, it is the application tracker, so events sent to the application
    // tracker get the wrapper's properties too; returns the application tracker. The wrapper is
    // not kept alive by this: once its owner lets go, the tracker set before serves again.
    static std::shared_ptr<IApplicationTracker> createApplicationTrackerWrapper(
        std::shared_ptr<IApplicationTrackerWrapper> wrapper);
    // Empties the application tracker if it is tracker; a tracker going away calls this.
    static void resetApplicationTrackerIf(const IApplicationTracker* tracker);
};

}} // namespace Zelmar::Tracking
