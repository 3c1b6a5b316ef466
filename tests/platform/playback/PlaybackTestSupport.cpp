/*
 * Builds the real media that the playback tests feed to the engine, and records what the engine
 * sends back. MakePlaybackItem turns a path into an analysed item, and SourceView gets its streams
 * going from time 0. The recorders may be written on one thread and read on another, so each
 * guards its state with its own mutex. Those for events and pictures also signal a condition
 * variable, which lets a test wait for a result with a time limit instead of sleeping. Their Clear
 * drops what was recorded but keeps the settings, so a test can look at one phase alone.
 */
#include "PlaybackTestSupport.h"

#include "media/MediaClient/PresetStorage.h"
#include "support/TestPattern.h"

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

namespace Zelmar {
namespace Test {

namespace {

// The comma expression sets the log level while this unit's globals are initialised, and yields
// true just to have a value to store.
const bool QuietLibav = (av_log_set_level(AV_LOG_ERROR), true);

Conf::IPresetPtr Preset()
{
    // The catalogue is read on the first call and shared by later ones; if loading throws, the
    // next call tries again.
    static const boost::intrusive_ptr<ClientAPI::PresetStorage> storage = [] {
        auto created = ClientAPI::PresetStorage::Create();
        created->LoadPresets(
            ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources/presets/StandardPresets.json"), ioPath());
        return created;
    }();
    return storage->GetPreset("mp4_h264_same");
}

} // namespace

DataItemPtr MakePlaybackItem(const std::string& source)
{
    (void)QuietLibav;
    const Conf::IPresetPtr preset = Preset();
    EXPECT_TRUE(preset) << "the catalogue has no preset mp4_h264_same";
    auto item = std::make_shared<DataItem>(ioPath(source), preset);
    try {
        item->ExtractStreamsInfo();
    } catch (const std::exception&) {
        // A damaged source is an item too.
    }
    return item;
}

Proc::ViewStreams SourceView(const DataItem& item)
{
    Proc::ViewStreams view = item.GetViewStreams(Proc::PlayModePlayerSource, {});
    if (view.video) {
        view.video->Prepare(0, boost::none);
        view.video->Start();
    }
    for (const auto& audio : view.audio) {
        audio->Prepare(0, boost::none);
        audio->Start();
    }
    return view;
}

void PlayerEvents::OnPlaybackPositionChanged(avTime position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Once true it stays true, even through Clear, so a single call on the wrong thread is not
    // lost.
    m_onCaller = m_onCaller || std::this_thread::get_id() == m_caller;
    m_positions.emplace_back(position, std::chrono::steady_clock::now());
    m_changed.notify_all();
}

void PlayerEvents::OnPlayerStatusChanged(Player::PlayerStatus status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onCaller = m_onCaller || std::this_thread::get_id() == m_caller;
    m_statuses.push_back(status);
    m_changed.notify_all();
}

std::vector<int> PlayerEvents::Statuses() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statuses;
}

std::vector<std::pair<avTime, SteadyTime>> PlayerEvents::Positions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_positions;
}

bool PlayerEvents::WaitForStatus(Player::PlayerStatus status, int count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts from the last Clear and tests before sleeping, so a status that came before this call
    // is found too.
    return m_changed.wait_for(
        lock, timeout, [&] { return std::count(m_statuses.begin(), m_statuses.end(), int(status)) >= count; });
}

bool PlayerEvents::WaitForPosition(const std::function<bool(avTime)>& match, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Looks at the latest position alone, so a match should hold for later ones too: ">= 200000"
    // works, while "== 200000" could be overtaken unseen.
    return m_changed.wait_for(lock, timeout, [&] { return !m_positions.empty() && match(m_positions.back().first); });
}

bool PlayerEvents::CalledOnCallerThread() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_onCaller;
}

void PlayerEvents::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statuses.clear();
    m_positions.clear();
}

void RecordingRenderer::RenderFrame(const Proc::ViewFramePtr& frame)
{
    std::function<avTime()> clock;
    bool read = false;
    std::chrono::milliseconds drawTime;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!frame) {
            ++m_empty;
            return;
        }
        // The settings are copied so that the hook, the sleep and the conversion run without the
        // lock; otherwise a test reading the recorder would wait for the drawing.
        clock = m_clock;
        read = m_readNumbers;
        drawTime = m_drawTime;
    }
    // Time and clock are taken before the drawing delay, so they tell when the picture came, not
    // when it was done.
    const SteadyTime at = std::chrono::steady_clock::now();
    const avTime clockValue = clock ? clock() : 0;
    std::this_thread::sleep_for(drawTime);
    const int number = read ? TestPattern::FrameNumberOf(frame->ToImage()) : -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.push_back({ number, frame->GetTime(), at, clockValue });
    m_changed.notify_all();
}

void RecordingRenderer::SetReadNumbers(bool read)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readNumbers = read;
}

void RecordingRenderer::SetDrawTime(std::chrono::milliseconds time)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_drawTime = time;
}

void RecordingRenderer::SetClockHook(std::function<avTime()> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(hook);
}

std::vector<RecordingRenderer::Shown> RecordingRenderer::Frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

int RecordingRenderer::LastNumber() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames.empty() ? -1 : m_frames.back().number;
}

int RecordingRenderer::EmptyFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_empty;
}

bool RecordingRenderer::WaitForNumber(int number, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return !m_frames.empty() && m_frames.back().number == number; });
}

void RecordingRenderer::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.clear();
    m_empty = 0;
}

void CountingAwakeKeeper::Hold()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Hold, Hold, Release, Hold counts 2: a repeated hold with no release between adds nothing.
    if (!m_held) {
        ++m_holds;
    }
    m_held = true;
}

void CountingAwakeKeeper::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = false;
}

bool CountingAwakeKeeper::IsHeld() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

int CountingAwakeKeeper::Holds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_holds;
}

} // namespace Test
} // namespace Zelmar
