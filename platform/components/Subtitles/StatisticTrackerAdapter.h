#pragma once

#include "components/Subtitles/IStatisticTrackerAdapter.h"

#include <memory>
#include <mutex>

namespace Zelmar {
namespace Ostrel {
namespace Subtitles {
namespace Adapters {

class StatisticTrackerAdapter : public IStatisticTrackerAdapter {
public:
    StatisticTrackerAdapter() = default;

    void SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker) override;
    std::shared_ptr<Tracking::GeneralZelmarTracker> GetTracker() const override;

private:
    // The hub sets the tracker on the GUI thread; editor statistics may read it from elsewhere.
    mutable std::mutex m_mutex;
    std::shared_ptr<Tracking::GeneralZelmarTracker> m_tracker;
};

} // namespace Adapters
} // namespace Subtitles
} // namespace Ostrel
} // namespace Zelmar
