// Plays a generated 1080p clip through the preview's engine (sound to SDL, pictures to a renderer
// that only counts) and prints the processor time used per second of playing and the pictures
// dropped; then seeks, paused, to spread positions and prints the time from Seek to the new
// picture handed to the renderer.
//   bench_PlaybackBench [seconds of clip] [seek count]

#include "base/RefCount/RefCountImpl.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "playback/PlaybackEngine/PlayerCoreImpl.h"
#include "playback/SdlAudioOutput/IAudioOutputDevice.h"

#include "support/MediaFixture.h"

extern "C" {
#include <libavutil/log.h>
}

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::Player;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Adds user and system time over all threads of the process since it started, so a measured
// stretch needs the difference of two readings. Threads on several cores add up: 30 s of processor
// time in 20 s of wall time is printed as 150%.
double ProcessorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Draws nothing, but notes under one mutex how many pictures came, the time of the last one and
// when it arrived. That lets main call Count or block in WaitFor while another thread delivers
// pictures.
class CountingRenderer : public IVideoRenderer {
public:
    void RenderFrame(const Proc::ViewFramePtr& frame) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (frame) {
            ++m_count;
            m_last = frame->GetTime();
            // Stamped on arrival, not when the waiter wakes, so the seek latency leaves out the
            // waiter's own wake-up delay.
            m_at = Clock::now();
            m_changed.notify_all();
        }
    }
    void RenderLayer(const Proc::ViewFramePtr&, unsigned) override { }
    void SetFrameFormat(int, int, double) override { }

    long Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    // When the picture of this time came, waiting at most a few seconds.
    bool WaitFor(avTime time, Clock::time_point* at)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The match is exact, so callers must ask for a time that a picture really has. If that
        // picture is already the last one, this returns at once; on a timeout the result is false.
        const bool shown = m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_last == time; });
        *at = m_at;
        return shown;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    long m_count = 0;
    avTime m_last = -1;
    Clock::time_point m_at;
};

// Keeps just the latest status for main to wait on. A status reached before WaitFor is called
// still counts, but one replaced by another before the waiter looks is missed.
class Statuses : public IPlayerEventObserver {
public:
    void OnPlaybackPositionChanged(avTime) override { }
    void OnPlayerStatusChanged(PlayerStatus status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = status;
        m_changed.notify_all();
    }
    bool WaitFor(PlayerStatus status, std::chrono::seconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_last == status; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_last = -1;
};

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const int seeks = argc > 2 ? std::atoi(argv[2]) : 50;
    av_log_set_level(AV_LOG_ERROR);

    Test::MediaFixture fixture;
    Test::VideoSpec spec;
    spec.width = 1920;
    spec.height = 1080;
    spec.seconds = seconds;
    spec.fileName = "full hd.mp4";
    std::printf("making a %gs 1080p clip...\n", seconds);
    const std::string clip = fixture.Make(spec);

    auto presets = ClientAPI::PresetStorage::Create();
    presets->LoadPresets(ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources/presets/StandardPresets.json"), ioPath());
    auto item = std::make_shared<DataItem>(ioPath(clip), presets->GetPreset("mp4_h264_same"));
    item->ExtractStreamsInfo();
    Proc::ViewStreams view = item->GetViewStreams(Proc::PlayModePlayerSource, {});
    // The audio list is checked here because front() below needs at least one entry.
    if (!view.video || view.audio.empty()) {
        std::fprintf(stderr, "the clip has no picture or no sound to play\n");
        return 1;
    }
    view.video->Prepare(0, boost::none);
    view.video->Start();
    view.audio.front()->Prepare(0, boost::none);
    view.audio.front()->Start();

    // Declared before the core, so it outlives it: locals are destroyed in reverse order, and the
    // event sender is given its address.
    Statuses statuses;
    boost::intrusive_ptr<CountingRenderer> renderer(new RefCountImpl<CountingRenderer>());
    const std::shared_ptr<IAudioOutputDevice> sound = CreateAudioOutputDevice();
    boost::intrusive_ptr<PlayerCoreImpl> core(new RefCountImpl<PlayerCoreImpl>());
    core->GetEventSender().RegisterEventHandler(&statuses);
    core->SetVideoRenderer(renderer);
    core->SetAudioRenderer(sound->GetAudioRenderer());
    core->SetSources(view.video, view.audio.front());
    // Setup gets up to ten seconds to settle, to keep its work out of the processor reading taken
    // next.
    core->WaitForIdle(std::chrono::seconds(10));

    const double processorBefore = ProcessorSeconds();
    const Clock::time_point started = Clock::now();
    core->Play();
    // The allowance is the clip's whole seconds plus 30, so a 12.5 s clip gets 42 s before the run
    // counts as failed.
    if (!statuses.WaitFor(psPlaybackStoppedOnEOS, std::chrono::seconds(int(seconds) + 30))) {
        std::fprintf(stderr, "playback did not end\n");
        return 1;
    }
    const double wall = Seconds(Clock::now() - started);
    const double processor = ProcessorSeconds() - processorBefore;
    std::printf("played %.2fs in %.2fs: processor %.0f%% of one core, %ld pictures shown, %ld dropped\n", seconds, wall,
        100.0 * processor / wall, renderer->Count(), core->GetDroppedFrameCount());

    // The fixed seed repeats the same positions from run to run, which keeps results comparable.
    std::mt19937 random(7);
    const long frames = long(seconds * spec.fps);
    std::uniform_int_distribution<long> pick(0, frames - 1);
    std::vector<double> latencies;
    avTime lastTime = -1;
    for (int seek = 0; seek < seeks; ++seek) {
        avTime time = lastTime;
        // Draws again until the position differs from the previous one; otherwise WaitFor would
        // find the old picture still last and return at once with its old arrival time.
        while (time == lastTime) {
            // Turns a picture index into that picture's time: at 25 pictures a second, index 3
            // gives 3 * 1000000 / 25 = 120000 us.
            time = pick(random) * AV_TIME_SECOND / spec.fps;
        }
        lastTime = time;
        const Clock::time_point asked = Clock::now();
        core->Seek(time);
        Clock::time_point shown;
        if (!renderer->WaitFor(time, &shown)) {
            std::fprintf(stderr, "the picture at %lld us never came\n", static_cast<long long>(time));
            return 1;
        }
        latencies.push_back(Seconds(shown - asked) * 1000.0);
    }
    // Sorting lets the percentiles be read by index: with 50 seeks, 25 is the median, 45 the 90%
    // mark and 49 the longest.
    std::sort(latencies.begin(), latencies.end());
    std::printf("seek to a new picture, %d seeks: median %.1f ms, 90%% %.1f ms, longest %.1f ms\n", seeks,
        latencies[latencies.size() / 2], latencies[latencies.size() * 9 / 10], latencies.back());
    core->GetEventSender().UnregisterEventHandler(&statuses);
    return 0;
}
