#pragma once

#include <memory>

namespace Zelmar {
namespace Tracking {
class GeneralZelmarTracker;
}
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {
namespace Subtitles {
namespace Adapters {

// How the subtitle editor reaches the program's statistics: the statistics hub hands over the
// general tracker once it exists, and the editor's statistics read it back.
class IStatisticTrackerAdapter {
public:
    virtual void SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker) = 0;
    // Empty until a tracker is set.
    virtual std::shared_ptr<Tracking::GeneralZelmarTracker> GetTracker() const = 0;
    virtual ~IStatisticTrackerAdapter() = default;
};

} // namespace Adapters
} // namespace Subtitles
} // namespace Ostrel
} // namespace Zelmar
