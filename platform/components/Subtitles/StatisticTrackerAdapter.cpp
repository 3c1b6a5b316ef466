#include "components/Subtitles/StatisticTrackerAdapter.h"

#include "app/AppCore/ICustomizationManager.h"
#include "base/Exception/NotNull.h"

namespace Zelmar { namespace Ostrel { namespace Subtitles { namespace Adapters {

StatisticTrackerAdapter::StatisticTrackerAdapter(const std::shared_ptr<App::ICustomizationManager>& customization)
    : m_customization(NotNull<std::shared_ptr<App::ICustomizationManager>>(customization).get())
{
}

void StatisticTrackerAdapter::SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tracker = tracker;
}

std::shared_ptr<Tracking::GeneralZelmarTracker> StatisticTrackerAdapter::GetTracker() const
{
    if (m_customization->IsStatisticsDisabled()) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tracker;
}

}}}} // namespace Zelmar::Ostrel::Subtitles::Adapters
