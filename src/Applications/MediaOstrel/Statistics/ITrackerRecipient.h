#pragma once

#include <memory>

namespace Zelmar {
namespace Tracking {
class GeneralZelmarTracker;
}

// Reports to the tracker that the statistics hub sets up without being part of the hub: the
// features' own statistics and the subtitle editor's. Whoever makes the hub adds them, so the
// hub needs not know them.
class ITrackerRecipient {
public:
    virtual ~ITrackerRecipient() = default;
    // The hub's tracker, once it is set up.
    virtual void SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker) = 0;
    // The hub goes: what was counted for its session is dropped.
    virtual void Reset() = 0;
};

} // namespace Zelmar
