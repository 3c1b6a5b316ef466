#pragma once

#include "Statistics/ITrackerRecipient.h"

namespace Zelmar {

// Hands the statistics hub's tracker on to the upscaling tool's and the trim window's statistics
// and to the subtitle editor, which report through it too.
class FeatureTrackerRecipient : public ITrackerRecipient {
public:
    void SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker) override;
    void Reset() override;
};

} // namespace Zelmar
