#pragma once

#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingApi/ViewStreams.h"
#include "playback/PlaybackEngine/IAwakeKeeper.h"
#include "playback/PlaybackEngine/IPlayerEventObserver.h"
#include "playback/PlaybackEngine/IVideoRenderer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Zelmar {
namespace Test {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock::time_point;

// An analysed item of the source, with a preset of the shipped catalogue.
DataItemPtr MakePlaybackItem(const std::string& source);
// The player's source view of the item, prepared and started as the player controller does it.
Proc::ViewStreams SourceView(const DataItem& item);

// What the engine reported, from whichever thread it reported on.
class PlayerEvents : public Player::IPlayerEventObserver {
public:
    void OnPlaybackPositionChanged(avTime position) override;
    void OnPlayerStatusChanged(Player::PlayerStatus status) override;

    std::vector<int> Statuses() const;
    std::vector<std::pair<avTime, SteadyTime>> Positions() const;
    // Waits, with a bound, until the status has come count times in all.
    bool WaitForStatus(Player::PlayerStatus status, int count = 1, std::chrono::milliseconds timeout = 20s);
    bool WaitForPosition(const std::function<bool(avTime)>& match, std::chrono::milliseconds timeout = 10s);
    // True when any notification came on the thread that made this recorder.
    bool CalledOnCallerThread() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_statuses;
    std::vector<std::pair<avTime, SteadyTime>> m_positions;
    std::thread::id m_caller = std::this_thread::get_id();
    bool m_onCaller = false;
};

// A renderer that keeps what it is shown: the frame number painted in each picture and its time.
class RecordingRenderer : public Player::IVideoRenderer {
public:
    struct Shown {
        int number;
        avTime time;
        SteadyTime at;
        // What the clock hook said when the picture came.
        avTime clock;
    };

    void RenderFrame(const Proc::ViewFramePtr& frame) override;
    void RenderLayer(const Proc::ViewFramePtr&, unsigned) override { }
    void SetFrameFormat(int, int, double) override { }

    // Read the painted number of each picture (costs a conversion per picture).
    void SetReadNumbers(bool read);
    // Called for each picture; its value is kept beside the picture.
    void SetClockHook(std::function<avTime()> hook);
    // Every picture takes this long to draw, as on a slow machine.
    void SetDrawTime(std::chrono::milliseconds time);

    std::vector<Shown> Frames() const;
    int LastNumber() const;
    int EmptyFrames() const;
    bool WaitForNumber(int number, std::chrono::milliseconds timeout = 10s);
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Shown> m_frames;
    int m_empty = 0;
    bool m_readNumbers = true;
    std::function<avTime()> m_clock;
    std::chrono::milliseconds m_drawTime { 0 };
};

// Counts holds and releases.
class CountingAwakeKeeper : public Player::IAwakeKeeper {
public:
    void Hold() override;
    void Release() override;
    bool IsHeld() const;
    int Holds() const;

private:
    mutable std::mutex m_mutex;
    bool m_held = false;
    int m_holds = 0;
};

} // namespace Test
} // namespace Zelmar
