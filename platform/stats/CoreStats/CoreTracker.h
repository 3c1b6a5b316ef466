#pragma once

#include "base/RefCount/RefCountImpl.h"
#include "stats/StatsFactory/IApplicationTracker.h"

#include <memory>
#include <utility>

namespace Zelmar {
namespace Tracking {

// The processing core's statistics channel: the core holds it for as long as it is initialised
// and reports through the application's tracker.
class CoreTracker : public RefCountImpl<IRefCountable> {
public:
    explicit CoreTracker(std::shared_ptr<IApplicationTracker> applicationTracker)
        : m_applicationTracker(std::move(applicationTracker))
    {
    }

private:
    std::shared_ptr<IApplicationTracker> m_applicationTracker;
};

} // namespace Tracking
} // namespace Zelmar
