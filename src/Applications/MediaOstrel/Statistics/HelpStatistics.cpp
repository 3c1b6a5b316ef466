/*
 * Sends an event at each opening and closing of the help window and of a help area, and measures
 * the time between them with one start time for each kind. Viewed hints are not sent one by one:
 * they are counted and go out with the area's closing. Start times and the count are kept up even
 * without a tracker; only the events are then dropped.
 */
#include "Statistics/HelpStatistics.h"

#include "Constants/StatisticsNames.h"
#include "ui/QtUtil/TimeFormatting.h"

#include "stats/GeneralStats/GeneralZelmarTracker.h"

#include <chrono>
#include <cstdint>

namespace Zelmar::Ostrel {

namespace N = StatisticsNames;

namespace {

using Clock = std::chrono::steady_clock;

std::string DurationSince(Clock::time_point start)
{
    // steady_clock is not moved by changes of the system time, and the cast drops the fraction:
    // 59.9 seconds count as 59.
    const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
    return Util::DurationInSecondsToString(seconds, QStringLiteral("HH:mm:ss")).toStdString();
}

} // namespace

struct HelpStatistics::Impl {
    std::shared_ptr<Tracking::GeneralZelmarTracker> tracker;
    Clock::time_point windowStart = Clock::now();
    Clock::time_point areaStart = Clock::now();
    unsigned hintsViewed = 0;
    QString lastHint;
};

HelpStatistics::HelpStatistics(std::shared_ptr<Tracking::GeneralZelmarTracker> tracker)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->tracker = std::move(tracker);
}

HelpStatistics::~HelpStatistics() = default;

void HelpStatistics::OnHelpAreaOpened(const QString& name)
{
    m_impl->areaStart = Clock::now();
    if (m_impl->tracker) {
        m_impl->tracker->TrackEvent(N::HELP_AREA_OPENED, { { N::NAME, name.toStdString() } });
    }
}

void HelpStatistics::OnHelpAreaClosed(const QString& name)
{
    if (m_impl->tracker) {
        m_impl->tracker->TrackEvent(N::HELP_AREA_CLOSED,
            { { N::NAME, name.toStdString() }, { N::HINTS_VIEWED_COUNT, std::to_string(m_impl->hintsViewed) },
                { N::DURATION, DurationSince(m_impl->areaStart) } });
    }
    // Cleared after the event has read the count, so the same hint counts again in the next area.
    m_impl->lastHint.clear();
    m_impl->hintsViewed = 0;
}

void HelpStatistics::OnHintViewed(const QString& name)
{
    // Only repeats in a row are ignored: viewing A, A, B, A counts as 3.
    if (name != m_impl->lastHint) {
        ++m_impl->hintsViewed;
        m_impl->lastHint = name;
    }
}

void HelpStatistics::OnHelpWindowOpened(int button)
{
    m_impl->windowStart = Clock::now();
    if (m_impl->tracker) {
        m_impl->tracker->TrackEvent(N::HELP_WINDOW_OPENED, { { N::BUTTON, N::FindHelpButtonName(button) } });
    }
}

void HelpStatistics::OnHelpWindowClosed()
{
    if (m_impl->tracker) {
        m_impl->tracker->TrackEvent(N::HELP_WINDOW_CLOSED, { { N::DURATION, DurationSince(m_impl->windowStart) } });
    }
}

} // namespace Zelmar::Ostrel
