/*
 * Guards one shared tracker pointer with a mutex, so a reader on another thread gets either the
 * old or the new one, and its copy keeps that tracker alive.
 */
#include "components/Subtitles/StatisticTrackerAdapter.h"

namespace Zelmar {
namespace Ostrel {
namespace Subtitles {
namespace Adapters {

void StatisticTrackerAdapter::SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tracker = tracker;
}

std::shared_ptr<Tracking::GeneralZelmarTracker> StatisticTrackerAdapter::GetTracker() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tracker;
}

} // namespace Adapters
} // namespace Subtitles
} // namespace Ostrel
} // namespace Zelmar
