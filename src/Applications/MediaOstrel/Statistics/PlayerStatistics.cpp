/*
 * Gathers the clicks and flags of one showing of the player and turns them into event properties.
 * Showing the window makes its context both the counted and the active one. The click and flag
 * methods then record only while the two match, so SetActiveContext can pause counting and resume
 * it. Closing in the counted context sends the totals and clears them for the next showing.
 */
#include "Statistics/PlayerStatistics.h"

#include "stats/GeneralStats/GeneralZelmarTracker.h"

namespace Zelmar {
namespace Ostrel {

namespace {

std::string YesNo(bool value)
{
    return value ? "YES" : "NO";
}

} // namespace

PlayerStatistics& PlayerStatistics::GetInstance()
{
    static PlayerStatistics instance;
    return instance;
}

void PlayerStatistics::SetTracker(std::shared_ptr<Tracking::GeneralZelmarTracker> tracker)
{
    m_tracker = std::move(tracker);
}

void PlayerStatistics::ResetTracker()
{
    m_tracker.reset();
}

bool PlayerStatistics::IsCounting() const
{
    return m_countedContext == m_activeContext;
}

void PlayerStatistics::Count(int& counter)
{
    // The counter saturates at MaxCount: a click at 49 makes it 50, and further clicks leave it
    // there.
    if (IsCounting() && counter < MaxCount) {
        ++counter;
    }
}

void PlayerStatistics::CountPlayClicked()
{
    Count(m_playClicks);
}

void PlayerStatistics::CountNextFrameClicked()
{
    Count(m_nextFrameClicks);
}

void PlayerStatistics::CountPrevFrameClicked()
{
    Count(m_prevFrameClicks);
}

void PlayerStatistics::CountFileStartClicked()
{
    Count(m_fileStartClicks);
}

void PlayerStatistics::CountFileEndClicked()
{
    Count(m_fileEndClicks);
}

void PlayerStatistics::SetFullScreen(bool fullScreen)
{
    // Leaving full screen changes nothing: the flag tells whether it was used at all, and holds
    // until ResetCounters.
    if (IsCounting() && fullScreen) {
        m_fullScreen = true;
    }
}

void PlayerStatistics::SetScreenshotClicked()
{
    if (IsCounting()) {
        m_screenshotClicked = true;
    }
}

void PlayerStatistics::OnPlayerWindowShown(int context)
{
    // The counters are not cleared here, so counts kept by a close without a tracker carry over
    // into this showing.
    m_countedContext = context;
    m_activeContext = context;
    m_playerShown = context == 0;
    m_sessionStart = std::chrono::steady_clock::now();
}

void PlayerStatistics::OnPlayerWindowClosed()
{
    // Cleared before the early return below, so a later OnApplicationQuit does not close the same
    // showing again.
    m_playerShown = false;
    // The editor's and the trim tool's visits report the counts in their own close events.
    if (!IsCounting() || !m_tracker) {
        return;
    }
    // Switching the sending off skips only the event; the counters still start afresh.
    if (m_sendOnClose) {
        m_tracker->TrackEvent("PLAYER_LAUNCH", GetParams());
    }
    ResetCounters();
}

void PlayerStatistics::OnApplicationQuit()
{
    if (m_playerShown) {
        OnPlayerWindowClosed();
    }
}

void PlayerStatistics::SetActiveContext(int context)
{
    // Naming the same context again must not restart the clock, while a real switch does. A player
    // shown at 0 s, left at 20 s, returned to at 50 s and closed at 60 s reports 10 seconds.
    if (context != m_activeContext) {
        m_activeContext = context;
        m_sessionStart = std::chrono::steady_clock::now();
    }
}

std::map<std::string, std::string> PlayerStatistics::GetParams() const
{
    // The cast drops the fraction, so 59.9 seconds give "59".
    const auto seconds
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_sessionStart).count();
    return {
        { "SESSION_DURATION", std::to_string(seconds) },
        { "NEXT_FRAME_CLICKED", std::to_string(m_nextFrameClicks) },
        { "PREV_FRAME_CLICKED", std::to_string(m_prevFrameClicks) },
        { "FILE_START_CLICKED", std::to_string(m_fileStartClicks) },
        { "FILE_END_CLICKED", std::to_string(m_fileEndClicks) },
        { "PLAY_CLICKED", std::to_string(m_playClicks) },
        { "FULL_SCREEN", YesNo(m_fullScreen) },
        { "SCREENSHOT_CLICKED", YesNo(m_screenshotClicked) },
    };
}

void PlayerStatistics::ResetCounters()
{
    m_playClicks = m_nextFrameClicks = m_prevFrameClicks = m_fileStartClicks = m_fileEndClicks = 0;
    m_fullScreen = false;
    m_screenshotClicked = false;
    m_sessionStart = std::chrono::steady_clock::now();
}

} // namespace Ostrel
} // namespace Zelmar
