#pragma once

#include "stats/StatsFactory/IApplicationTracker.h"

#include <memory>

namespace Zelmar { namespace Tracking {

// The process-wide application tracker; empty while none has been made.
class ApplicationTrackerFactory {
public:
    static std::shared_ptr<IApplicationTracker> getApplicationTracker();
    static void setApplicationTracker(std::shared_ptr<IApplicationTracker> tracker);
};

}} // namespace Zelmar::Tracking
