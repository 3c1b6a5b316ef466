#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace Zelmar {
namespace Tracking {
class GeneralZelmarTracker;
}
namespace Ostrel {

// How the preview player was used in one showing of its window: play and frame-step clicks,
// jumps, full screen, snapshots and the time it stayed open. Sent as "PLAYER_LAUNCH" when the
// window closes. Counts go to the context the window was opened in (0 the plain player, 1 the
// editor or trim window) and only while that context is the active one. GUI thread only.
class PlayerStatistics {
public:
    static constexpr int MaxCount = 50;

    static PlayerStatistics& GetInstance();

    // Without a tracker nothing is sent and closing the window keeps the counts.
    void SetTracker(std::shared_ptr<Tracking::GeneralZelmarTracker> tracker);
    void ResetTracker();

    void CountPlayClicked();
    void CountNextFrameClicked();
    void CountPrevFrameClicked();
    void CountFileStartClicked();
    void CountFileEndClicked();
    void SetFullScreen(bool fullScreen);
    void SetScreenshotClicked();
    void OnPlayerWindowShown(int context);
    void OnPlayerWindowClosed();
    // The program ends with the plain player still shown: its window gets no close event, so
    // its showing is reported here, as a close would.
    void OnApplicationQuit();
    void SetSendOnClose(bool send) { m_sendOnClose = send; }
    void SetActiveContext(int context);

    std::map<std::string, std::string> GetParams() const;
    void ResetCounters();

private:
    PlayerStatistics() = default;
    void Count(int& counter);
    // Actions count only in the context the window was shown in.
    bool IsCounting() const;

    std::shared_ptr<Tracking::GeneralZelmarTracker> m_tracker;
    int m_playClicks = 0;
    int m_nextFrameClicks = 0;
    int m_prevFrameClicks = 0;
    int m_fileStartClicks = 0;
    int m_fileEndClicks = 0;
    bool m_fullScreen = false;
    bool m_screenshotClicked = false;
    int m_countedContext = 0;
    int m_activeContext = 0;
    bool m_sendOnClose = true;
    // The plain player is shown and its record not yet sent.
    bool m_playerShown = false;
    std::chrono::steady_clock::time_point m_sessionStart = std::chrono::steady_clock::now();
};

} // namespace Ostrel
} // namespace Zelmar
