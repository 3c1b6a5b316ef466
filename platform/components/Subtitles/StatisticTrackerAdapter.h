#pragma once

#include "components/Subtitles/IStatisticTrackerAdapter.h"

#include <memory>
#include <mutex>

namespace Zelmar { namespace App {
class ICustomizationManager;
}} // namespace Zelmar::App

namespace Zelmar { namespace Ostrel { namespace Subtitles { namespace Adapters {

class StatisticTrackerAdapter : public IStatisticTrackerAdapter {
public:
    // Throws std::logic_error ("NotNull can not initialized by null") without a customisation
    // manager: whether statistics may be sent at all is the build's decision.
    explicit StatisticTrackerAdapter(const std::shared_ptr<App::ICustomizationManager>& customization);

    void SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker) override;
    std::shared_ptr<Tracking::GeneralZelmarTracker> GetTracker() const override;

private:
    std::shared_ptr<App::ICustomizationManager> m_customization;
    // The hub sets the tracker on the GUI thread; editor statistics may read it from elsewhere.
    mutable std::mutex m_mutex;
    std::shared_ptr<Tracking::GeneralZelmarTracker> m_tracker;
};

}}}} // namespace Zelmar::Ostrel::Subtitles::Adapters
