#pragma once

#include "stats/StatsFactory/IApplicationTracker.h"

#include <memory>

namespace Zelmar { namespace Tracking {

// A tracker that adds to the events of another before passing them on.
class IApplicationTrackerWrapper : public IApplicationTracker {
public:
    virtual std::shared_ptr<IApplicationTracker> GetWrappedTracker() const = 0;
};

}} // namespace Zelmar::Tracking
