/*
 * Drives the playback engine with real clips and checks what reaches its observers, its picture
 * renderer and its keep-awake hook. The fixture wires recorders to a new engine before each test;
 * a test loads a view, gives commands that the engine's own thread carries out, waits for a status
 * or for idle, and then compares. Waiting comes first because a command may return before its work
 * is done. The checks by picture number rest on a one-second clip with pictures 0 to 24. Decorated
 * sources stand between the engine and the real streams where a test needs a failure or a stuck
 * seek.
 */
#include "PlaybackTestSupport.h"

#include "base/Exception/Exception.h"
#include "base/RefCount/RefCountImpl.h"
#include "playback/PlaybackEngine/PlayerCoreImpl.h"
#include "playback/SdlAudioOutput/IAudioOutputDevice.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

using namespace Zelmar;
using namespace Zelmar::Test;
using namespace Zelmar::Player;

namespace {

// Times count microseconds: picture n starts at n * 40000, so picture 13 starts at 520000 (0.52 s)
// and the last one, 24, at 960000.
constexpr avTime Frame = 40000; // 25 fps

// Passes a real source through, and throws once a number of reads have gone by, or blocks in
// its seeks until let go.
template <class Interface> class DecoratedSource : public Interface {
public:
    explicit DecoratedSource(boost::intrusive_ptr<Interface> inner)
        : m_inner(std::move(inner))
    {
    }

    // With 8, eight reads pass and the ninth throws; with 0 the first one throws. The default of
    // -1 turns both the counting and the failing off.
    void FailAfter(int reads) { m_failAfter = reads; }
    void BlockSeeks() { m_blocked = true; }
    void Unblock()
    {
        {
            // The flag changes under the mutex, so a Seek that has just tested it cannot fall
            // asleep after the notification and miss it.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_blocked = false;
        }
        m_gate.notify_all();
    }
    bool WaitUntilBlocking(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // True while a Seek is held at the gate. A test waits for this before it gives more
        // commands, or the engine might not be stuck yet.
        return m_gate.wait_for(lock, timeout, [this] { return m_blocking; });
    }

    int GetStreamKind() const override { return m_inner->GetStreamKind(); }
    void Prepare(avTime position, const boost::optional<avTime>& end) override { m_inner->Prepare(position, end); }
    void Start() override { m_inner->Start(); }
    void Seek(avTime position) override
    {
        // One condition variable serves both directions: this call first tells WaitUntilBlocking
        // that it is held, then sleeps until Unblock. When nothing is blocked, the wait returns at
        // once and the seek goes straight on.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_blocking = m_blocked;
        m_gate.notify_all();
        m_gate.wait(lock, [this] { return !m_blocked; });
        m_blocking = false;
        // The lock guards the gate alone, so it is dropped before the real seek, which may take
        // long.
        lock.unlock();
        m_inner->Seek(position);
    }
    avTime GetDuration() const override { return m_inner->GetDuration(); }
    bool IsEndOfStream() const override { return m_inner->IsEndOfStream(); }

protected:
    void CountRead()
    {
        // The count goes on rising after the first failure, so later reads throw as well: the
        // source stays broken instead of recovering.
        if (m_failAfter >= 0 && m_reads++ >= m_failAfter) {
            throw Core::IOException("the file has gone");
        }
    }
    boost::intrusive_ptr<Interface> m_inner;

private:
    std::atomic<int> m_failAfter { -1 };
    int m_reads = 0;
    std::mutex m_mutex;
    std::condition_variable m_gate;
    bool m_blocked = false;
    bool m_blocking = false;
};

class DecoratedVideo : public DecoratedSource<Proc::IVideoViewSource> {
public:
    using DecoratedSource::DecoratedSource;
    Proc::ViewFramePtr ReadFrame() override
    {
        // Counting comes first, so a read that is to fail throws before the real source is
        // touched.
        CountRead();
        return m_inner->ReadFrame();
    }
};

class DecoratedAudio : public DecoratedSource<Proc::IAudioViewSource> {
public:
    using DecoratedSource::DecoratedSource;
    Proc::ViewSamplesPtr ReadSamples() override
    {
        CountRead();
        return m_inner->ReadSamples();
    }
};

class PlayerCoreTest : public ::testing::Test {
protected:
    // Runs once for each suite, the parametrised ones derived from this class included, so the
    // tests of a suite share one set of media files. The driver has to be chosen before SetUp
    // creates an audio device.
    static void SetUpTestSuite()
    {
        // No sound card here: SDL's dummy driver, which the output replaces by a silent clock.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fixture = std::make_unique<MediaFixture>();
        oneSecond = fixture->Path(Clip::Mp4H264Aac);
    }
    static void TearDownTestSuite() { fixture.reset(); }

    void SetUp() override
    {
        core = new RefCountImpl<PlayerCoreImpl>();
        // The engine gets the plain address of a fixture member, so it must be gone before the
        // fixture is.
        core->GetEventSender().RegisterEventHandler(&events);
        awake = std::make_shared<CountingAwakeKeeper>();
        core->SetAwakeKeeper(awake);
        renderer = new RefCountImpl<RecordingRenderer>();
        core->SetVideoRenderer(renderer);
        audioDevice = CreateAudioOutputDevice();
        core->SetAudioRenderer(audioDevice->GetAudioRenderer());
    }

    void TearDown() override
    {
        // The engine's thread ends here; the recorders outlive it.
        core.reset();
    }

    // Hands the view to the engine and waits for both answers.
    void Load(const Proc::IVideoViewSourcePtr& video, const Proc::IAudioViewSourcePtr& audio)
    {
        // The count is taken before the sources are handed over, since earlier notifications may
        // still be in the list. A load adds exactly two, one for the picture and one for the
        // sound, even when a source is null.
        const size_t before = events.Statuses().size();
        core->SetSources(video, audio);
        // A failed ASSERT leaves this helper alone; the test that called it goes on.
        ASSERT_TRUE(core->WaitForIdle(10s));
        ASSERT_EQ(events.Statuses().size(), before + 2);
    }

    void LoadClip(const std::string& path)
    {
        item = MakePlaybackItem(path);
        view = SourceView(*item);
        ASSERT_TRUE(view.video);
        ASSERT_FALSE(view.audio.empty());
        Load(view.video, view.audio.front());
        // Drops the two load notifications, so a test's list of statuses begins with its own
        // commands. The renderer is not cleared here: a test that counts pictures clears it
        // itself.
        events.Clear();
    }

    int ShownNumber()
    {
        // Idle means that the commands given so far have been dealt with, so the last recorded
        // picture is the one on screen. The result is -1 when no picture was shown.
        EXPECT_TRUE(core->WaitForIdle(10s));
        return renderer->LastNumber();
    }

    static std::unique_ptr<MediaFixture> fixture;
    static std::string oneSecond;

    PlayerEvents events;
    std::shared_ptr<CountingAwakeKeeper> awake;
    boost::intrusive_ptr<RecordingRenderer> renderer;
    std::shared_ptr<IAudioOutputDevice> audioDevice;
    DataItemPtr item;
    Proc::ViewStreams view;
    // Declared last and so destroyed first: the engine goes before the recorders it reports to,
    // even without the reset in TearDown.
    boost::intrusive_ptr<PlayerCoreImpl> core;
};

std::unique_ptr<MediaFixture> PlayerCoreTest::fixture;
std::string PlayerCoreTest::oneSecond;

// --- Stream notifications ---

struct SourcesCase {
    const char* name;
    bool video;
    bool audio;
};

// Runs with each mix of picture and sound, down to no source at all, since a listener that waits
// for both answers would hang if a missing stream were passed over in silence.
class PlayerCoreSourcesTest : public PlayerCoreTest, public ::testing::WithParamInterface<SourcesCase> { };

TEST_P(PlayerCoreSourcesTest, EverySetSourcesIsAnsweredByBothStreamNotificationsFromTheEngineThread)
{
    item = MakePlaybackItem(oneSecond);
    view = SourceView(*item);
    core->SetSources(GetParam().video ? view.video : nullptr, GetParam().audio ? view.audio.front() : nullptr);
    // The sound notification comes second, so once it is here the picture's must be in the list as
    // well.
    ASSERT_TRUE(events.WaitForStatus(psStreamAudioHasBeenSet));
    EXPECT_EQ(events.Statuses(), (std::vector<int> { psStreamVideoHasBeenSet, psStreamAudioHasBeenSet }));
    EXPECT_FALSE(events.CalledOnCallerThread());

    // Taking the view away is answered the same way.
    events.Clear();
    core->SetSources(nullptr, nullptr);
    ASSERT_TRUE(events.WaitForStatus(psStreamAudioHasBeenSet));
    EXPECT_EQ(events.Statuses(), (std::vector<int> { psStreamVideoHasBeenSet, psStreamAudioHasBeenSet }));
    // A null frame is how the renderer is told to clear the screen, and the recorder counts those
    // apart from pictures.
    EXPECT_GE(renderer->EmptyFrames(), 1) << "the old picture must go when the view goes";
}

INSTANTIATE_TEST_SUITE_P(Views, PlayerCoreSourcesTest,
    ::testing::Values(SourcesCase { "PictureAndSound", true, true }, SourcesCase { "PictureOnly", true, false },
        SourcesCase { "SoundOnly", false, true }, SourcesCase { "Nothing", false, false }),
    [](const ::testing::TestParamInfo<SourcesCase>& info) { return std::string(info.param.name); });

// --- Playing ---

TEST_F(PlayerCoreTest, PlayingToTheEndReportsStartedThenEndOfStreamWithPositionsEvery40Ms)
{
    LoadClip(oneSecond);
    // Reading the pictures' numbers would slow the engine's thread; their times tell enough here.
    renderer->SetReadNumbers(false);
    renderer->Clear();
    core->Play();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 10s));
    EXPECT_EQ(
        events.Statuses(), (std::vector<int> { psPlaybackBeingStarted, psPlaybackStarted, psPlaybackStoppedOnEOS }));
    ASSERT_FALSE(renderer->Frames().empty());
    // 24 * 40000 = 960000, the start of the last picture: playback must not end before it is
    // shown.
    EXPECT_EQ(renderer->Frames().back().time, 24 * Frame);
    EXPECT_FALSE(awake->IsHeld());
    EXPECT_EQ(awake->Holds(), 1);

    const auto positions = events.Positions();
    // The clip has 25 pictures; asking for 20 leaves room for a busy machine. It also ensures that
    // the list of gaps below is not empty.
    ASSERT_GE(positions.size(), 20u);
    EXPECT_GE(positions.back().first, 960000);
    // The pace is the player's own: each notice tells its clock, which is what the position
    // slider follows, not the wall clock.
    std::vector<avTime> gaps;
    for (size_t index = 1; index < positions.size(); ++index) {
        EXPECT_GE(positions[index].first, positions[index - 1].first) << "the position went back at " << index;
        gaps.push_back(positions[index].first - positions[index - 1].first);
    }
    std::sort(gaps.begin(), gaps.end());
    // A loaded machine may hold up a single notice; nearly all keep the pace.
    EXPECT_LE(gaps[gaps.size() * 95 / 100], Frame) << "position notices come too seldom";
}

TEST_F(PlayerCoreTest, PauseThenSeekWhilePausedShowsTheFrameAndPlayingGoesOnFromThere)
{
    LoadClip(oneSecond);
    core->Play();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStarted));
    // 200000 is the start of picture 5, far enough from both ends for the pause to fall in the
    // middle of playing.
    ASSERT_TRUE(events.WaitForPosition([](avTime position) { return position >= 200000; }));
    core->Pause();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStopped));
    EXPECT_EQ(events.Statuses(),
        (std::vector<int> { psPlaybackBeingStarted, psPlaybackStarted, psPlaybackBeingStopped, psPlaybackStopped }));
    EXPECT_FALSE(awake->IsHeld());

    core->Seek(13 * Frame);
    EXPECT_EQ(ShownNumber(), 13);
    // The position must be the seek's target, 520000, and not the place where the pause happened.
    EXPECT_EQ(events.Positions().back().first, 13 * Frame);
    EXPECT_EQ(events.Statuses().size(), 4u) << "a seek while paused starts nothing";

    renderer->Clear();
    core->Play();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 10s));
    const auto frames = renderer->Frames();
    ASSERT_FALSE(frames.empty());
    // Picture 13 is already on screen from the seek, so showing it again would look like a
    // stutter.
    EXPECT_EQ(frames.front().number, 14) << "playing on starts with the picture after the one on screen";
    EXPECT_EQ(frames.back().number, 24);
}

TEST_F(PlayerCoreTest, ASeekWhilePlayingPlaysOnFromThereInStep)
{
    LoadClip(oneSecond);
    const IAudioRendererPtr sound = audioDevice->GetAudioRenderer();
    // A negative value marks a moment when the output has no playing time, and the comparison
    // below skips such pictures. The lambda holds its own reference, so the renderer can call it
    // for as long as it keeps it.
    renderer->SetClockHook([sound] { return sound->GetPlayingTime().value_or(-AV_TIME_SECOND); });
    core->Play();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStarted));
    ASSERT_TRUE(events.WaitForPosition([](avTime position) { return position >= 4 * Frame; }));
    renderer->Clear();
    core->Seek(13 * Frame);
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 10s));

    // The seek adds no status of its own: to an observer, playback never stopped.
    EXPECT_EQ(
        events.Statuses(), (std::vector<int> { psPlaybackBeingStarted, psPlaybackStarted, psPlaybackStoppedOnEOS }));
    const auto frames = renderer->Frames();
    // Pictures 13 to 24 are 12 in all, so two may be dropped on a busy machine.
    ASSERT_GE(frames.size(), 10u);
    EXPECT_EQ(frames.front().number, 13);
    EXPECT_EQ(frames.back().number, 24);
    for (const auto& shown : frames) {
        if (shown.clock >= 0) {
            EXPECT_LT(std::abs(shown.time - shown.clock), Frame) << "picture of " << shown.time << " out of step";
        }
    }
    // The rest of the clip plays at its own speed: from the picture of 0.52 s to that of 0.96 s
    // takes 0.44 s. Measured from the first picture shown, since how long the seek itself takes
    // depends on how busy the machine is.
    const auto played = frames.back().at - frames.front().at;
    // The expected 440 ms gets a little room below and more above, since load delays pictures but
    // does not hurry them.
    EXPECT_GE(played, 400ms);
    EXPECT_LT(played, 800ms);
}

TEST_F(PlayerCoreTest, PlayAtTheEndStartsOver)
{
    LoadClip(oneSecond);
    // Going to the end shows the last picture, not an empty screen, and Play from there must begin
    // again at picture 0 instead of ending at once.
    core->GoToEnd();
    EXPECT_EQ(ShownNumber(), 24);
    renderer->Clear();
    core->Play();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 10s));
    const auto frames = renderer->Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().number, 0);
    EXPECT_EQ(frames.back().number, 24);
}

// --- Seeking and stepping, paused ---

struct SeekCase {
    const char* name;
    avTime position;
    int frame;
};

// Each case seeks once while paused. The picture expected is the one whose 40 ms contain the time,
// and times outside the clip are held to its first or last picture.
class PlayerCoreSeekTest : public PlayerCoreTest, public ::testing::WithParamInterface<SeekCase> { };

TEST_P(PlayerCoreSeekTest, ShowsThePictureOnScreenAtThatTime)
{
    LoadClip(oneSecond);
    core->Seek(GetParam().position);
    EXPECT_EQ(ShownNumber(), GetParam().frame);
}

// Rounding is down: 39999 still shows picture 0, 540000 lies halfway through picture 13, and
// 999999 is the last moment of picture 24. Five seconds gives 24 and -40000 gives 0.
INSTANTIATE_TEST_SUITE_P(Positions, PlayerCoreSeekTest,
    ::testing::Values(SeekCase { "Start", 0, 0 }, SeekCase { "JustBeforeTheSecondFrame", Frame - 1, 0 },
        SeekCase { "SecondFrame", Frame, 1 }, SeekCase { "Middle", 13 * Frame, 13 },
        SeekCase { "InsideAFrame", 13 * Frame + Frame / 2, 13 }, SeekCase { "LastFrame", 24 * Frame, 24 },
        SeekCase { "JustBeforeTheEnd", 25 * Frame - 1, 24 }, SeekCase { "PastTheEnd", 5 * AV_TIME_SECOND, 24 },
        SeekCase { "BeforeTheStart", -Frame, 0 }),
    [](const ::testing::TestParamInfo<SeekCase>& info) { return std::string(info.param.name); });

// A start position, a string of moves played in order, and the picture that must be on screen
// after them.
struct StepCase {
    const char* name;
    avTime start;
    // '+' one frame on, '-' one back, 's' to the start, 'e' to the end.
    const char* moves;
    int frame;
};

class PlayerCoreStepTest : public PlayerCoreTest, public ::testing::WithParamInterface<StepCase> { };

TEST_P(PlayerCoreStepTest, LandsOnTheExactFrame)
{
    LoadClip(oneSecond);
    core->Seek(GetParam().start);
    ASSERT_TRUE(core->WaitForIdle(10s));
    // The moves are given without waiting between them. Unlike seeks, steps may not be merged: ten
    // steps back from picture 10 must reach 0.
    for (const char* move = GetParam().moves; *move; ++move) {
        switch (*move) {
        case '+':
            core->StepForward();
            break;
        case '-':
            core->StepBackward();
            break;
        case 's':
            core->GoToStart();
            break;
        case 'e':
            core->GoToEnd();
            break;
        }
    }
    EXPECT_EQ(ShownNumber(), GetParam().frame);
    // A position inside a picture is not kept: from 521000 one step back lands on picture 12 and
    // reports 480000, not 481000.
    EXPECT_EQ(events.Positions().back().first, GetParam().frame * Frame)
        << "the position is that of the picture on screen";
}

// The ends hold: a step back at picture 0 or on at picture 24 changes nothing. In the mixed cases
// each move counts from where the last one landed, as in 13 - 2 + 1 = 12 and 24 - 1 = 23.
INSTANTIATE_TEST_SUITE_P(Moves, PlayerCoreStepTest,
    ::testing::Values(StepCase { "OneOn", 0, "+", 1 }, StepCase { "ThreeOn", 0, "+++", 3 },
        StepCase { "OneBack", 13 * Frame, "-", 12 }, StepCase { "BackAndOn", 13 * Frame, "--+", 12 },
        StepCase { "BackFromInsideAFrame", 13 * Frame + 1000, "-", 12 }, StepCase { "BackAtTheStartStays", 0, "-", 0 },
        StepCase { "OnAtTheEndStays", 24 * Frame, "+", 24 }, StepCase { "EndThenBack", 0, "e-", 23 },
        StepCase { "StartThenOn", 20 * Frame, "s+", 1 }, StepCase { "ManyBack", 10 * Frame, "----------", 0 }),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerCoreTest, AStepWhilePlayingPausesFirst)
{
    LoadClip(oneSecond);
    core->Play();
    ASSERT_TRUE(events.WaitForPosition([](avTime position) { return position >= 200000; }));
    core->StepForward();
    ASSERT_TRUE(core->WaitForIdle(10s));
    const auto statuses = events.Statuses();
    ASSERT_GE(statuses.size(), 4u);
    // Index 3 follows being started, started and being stopped, so the step has gone through a
    // full pause. The size is asserted first to keep the index in range.
    EXPECT_EQ(statuses[3], psPlaybackStopped);
    const auto frames = renderer->Frames();
    ASSERT_GE(frames.size(), 2u);
    // The step must show the picture right after the one on screen, with none skipped or repeated,
    // wherever the pause happened to fall.
    EXPECT_EQ(frames.back().number, frames[frames.size() - 2].number + 1);
}

TEST_F(PlayerCoreTest, WithoutASoundOutputTheClipPlaysAtItsOwnSpeed)
{
    // With no sound there is no sound clock to follow, so the engine has to keep time by itself.
    core->SetAudioRenderer(nullptr);
    LoadClip(oneSecond);
    renderer->Clear();
    const auto started = std::chrono::steady_clock::now();
    core->Play();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 10s));
    // The last picture shows for its whole time before the end.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 950ms) << "played faster than the clip runs";
    EXPECT_EQ(renderer->LastNumber(), 24);
    EXPECT_GE(renderer->Frames().size(), 20u);
}

TEST_F(PlayerCoreTest, PicturesThatComeTooLateAreDroppedAndTheSoundKeepsItsPace)
{
    LoadClip(oneSecond);
    const IAudioRendererPtr sound = audioDevice->GetAudioRenderer();
    renderer->SetClockHook([sound] { return sound->GetPlayingTime().value_or(-AV_TIME_SECOND); });
    // Converting pictures would add to the drawing time set below, and the times alone are enough
    // here.
    renderer->SetReadNumbers(false);
    // Drawing takes longer than a picture shows: not every picture can be shown in time.
    renderer->SetDrawTime(70ms);
    renderer->Clear();
    core->Play();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStarted));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 10s));
    const auto elapsed = std::chrono::steady_clock::now() - started;

    // At 70 ms each, about 14 of the 25 pictures fit into one second, so some 11 are dropped; more
    // than 5 is a cautious bound.
    EXPECT_GT(core->GetDroppedFrameCount(), 5);
    // Drawing all 25 would take 25 * 70 = 1750 ms, so staying under 1300 ms shows that the late
    // ones were given up.
    EXPECT_LT(elapsed, 1300ms) << "the late pictures held the playback up";
    for (const auto& shown : renderer->Frames()) {
        if (shown.clock >= 0) {
            // A picture is handed over no later than its own time is over.
            EXPECT_LT(shown.clock - shown.time, 2 * Frame) << "picture of " << shown.time << " came late";
        }
    }
}

// --- A storm of seeks ---

TEST_F(PlayerCoreTest, ASeekStormEndsOnTheLastSeekWithoutDecodingEveryOne)
{
    LoadClip(oneSecond);
    renderer->Clear();
    for (int seek = 0; seek < 200; ++seek) {
        // Steps of 7 modulo 25 jump about the clip (0, 7, 14, 21, 3 and so on) and visit each of
        // the 25 pictures 8 times in 200 seeks.
        core->Seek((seek * 7 % 25) * Frame);
        // A refresh stands between each two seeks, so an old seek has to give way even when the
        // next one does not follow it directly.
        core->Refresh();
    }
    core->Seek(17 * Frame);
    EXPECT_EQ(ShownNumber(), 17);
    EXPECT_EQ(events.Positions().back().first, 17 * Frame);
    EXPECT_LT(renderer->Frames().size(), 100u) << "waiting seeks must give way to the latest";
}

TEST_F(PlayerCoreTest, CommandsReturnAtOnceWhileTheEngineIsBusy)
{
    item = MakePlaybackItem(oneSecond);
    view = SourceView(*item);
    boost::intrusive_ptr<DecoratedVideo> video(new RefCountImpl<DecoratedVideo>(view.video));
    Load(video, view.audio.front());
    // Blocking starts after the load, which waits for the engine to be idle and would fail if a
    // seek were held there.
    video->BlockSeeks();
    core->Seek(5 * Frame);
    ASSERT_TRUE(video->WaitUntilBlocking(10s));

    // The engine is stuck in a source; a GUI thread giving commands must not be.
    auto commands = std::async(std::launch::async, [this] {
        for (int seek = 0; seek < 200; ++seek) {
            core->Seek(seek * 1000);
        }
        core->Play();
        core->Pause();
        core->StepForward();
        core->Seek(9 * Frame);
    });
    // EXPECT, not ASSERT: leaving here would destroy the future, which waits for its task, while
    // the source is still shut.
    EXPECT_EQ(commands.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(core->WaitForIdle(50ms));
    video->Unblock();
    // The last seek must have been given before the result is read, or idle could be reached too
    // early.
    commands.wait();
    EXPECT_EQ(ShownNumber(), 9);
    EXPECT_EQ(events.Positions().back().first, 9 * Frame);
}

// --- Failures ---

struct FailureCase {
    const char* name;
    bool video;
};

class PlayerCoreFailureTest : public PlayerCoreTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(PlayerCoreFailureTest, ASourceThatFailsWhilePlayingEndsPlaybackAndTheEngineServesOn)
{
    item = MakePlaybackItem(oneSecond);
    view = SourceView(*item);
    boost::intrusive_ptr<DecoratedVideo> video(new RefCountImpl<DecoratedVideo>(view.video));
    boost::intrusive_ptr<DecoratedAudio> audio(new RefCountImpl<DecoratedAudio>(view.audio.front()));
    // One stream breaks and the other stays whole, so either failure must end playback by itself.
    // Reads made while loading count towards the eight.
    if (GetParam().video) {
        video->FailAfter(8);
    } else {
        audio->FailAfter(8);
    }
    Load(video, audio);
    events.Clear();
    core->Play();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 10s));
    // An observer sees the same statuses as for a clip that ran out; the failure has no status of
    // its own.
    EXPECT_EQ(
        events.Statuses(), (std::vector<int> { psPlaybackBeingStarted, psPlaybackStarted, psPlaybackStoppedOnEOS }));
    EXPECT_FALSE(awake->IsHeld());

    // A new view plays as usual.
    events.Clear();
    // Loading again replaces the broken sources with plain ones on the same engine, which shows
    // that its thread survived the exception.
    LoadClip(oneSecond);
    core->Play();
    EXPECT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 10s));
    EXPECT_EQ(renderer->LastNumber(), 24);
}

INSTANTIATE_TEST_SUITE_P(Streams, PlayerCoreFailureTest,
    ::testing::Values(FailureCase { "Picture", true }, FailureCase { "Sound", false }),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerCoreTest, AStartThatFailsIsEndedAsWellAsBegun)
{
    item = MakePlaybackItem(oneSecond);
    view = SourceView(*item);
    boost::intrusive_ptr<DecoratedVideo> video(new RefCountImpl<DecoratedVideo>(view.video));
    // The very first read throws, yet the load must still give its two answers.
    video->FailAfter(0);
    Load(video, view.audio.front());
    events.Clear();
    core->Play();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 10s))
        << "heard only " << ::testing::PrintToString(events.Statuses());
    // Just the first status is checked, since whether started is reported before the failure is
    // left open.
    EXPECT_EQ(events.Statuses().front(), psPlaybackBeingStarted);
    EXPECT_FALSE(awake->IsHeld());
}

// An observer that throws from a notification.
class ThrowingObserver : public IPlayerEventObserver {
public:
    void OnPlaybackPositionChanged(avTime) override { }
    void OnPlayerStatusChanged(PlayerStatus status) override
    {
        // Throws in the middle of a start, between the first status and the end, where a lost
        // exception would do the most harm.
        if (status == psPlaybackStarted) {
            throw std::runtime_error("observer failed");
        }
    }
};

TEST_F(PlayerCoreTest, AnObserverThatThrowsDoesNotEndTheEngine)
{
    ThrowingObserver throwing;
    core->GetEventSender().RegisterEventHandler(&throwing);
    LoadClip(oneSecond);
    core->Play();
    // EXPECT lets the test go on to the line below. The observer is a local object and the engine
    // lives until TearDown, so it must be unregistered before the test returns.
    EXPECT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 10s));
    core->GetEventSender().UnregisterEventHandler(&throwing);

    events.Clear();
    core->Seek(13 * Frame);
    EXPECT_EQ(ShownNumber(), 13);
}

// --- Keeping the system awake, and ending ---

enum class Ending { Pause, EndOfStream, Destruction };

class PlayerCoreAwakeTest : public PlayerCoreTest, public ::testing::WithParamInterface<Ending> { };

// Playback is ended in three ways, and each must let go of the hold that the start took.
TEST_P(PlayerCoreAwakeTest, TheSystemIsKeptAwakeOnlyWhilePlaying)
{
    LoadClip(oneSecond);
    EXPECT_FALSE(awake->IsHeld());
    core->Play();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStarted));
    // Read right after the status, so the hold has to be taken before started is reported. In the
    // same way it must be released before the stop is.
    EXPECT_TRUE(awake->IsHeld());
    switch (GetParam()) {
    case Ending::Pause:
        core->Pause();
        ASSERT_TRUE(events.WaitForStatus(psPlaybackStopped));
        break;
    case Ending::EndOfStream:
        ASSERT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 10s));
        break;
    case Ending::Destruction: {
        const auto before = std::chrono::steady_clock::now();
        // Drops the fixture's reference while the clip still plays. The keeper is shared with the
        // fixture, so it can be asked afterwards, and the second reset in TearDown finds nothing
        // to do.
        core.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << "the engine's thread did not end";
        break;
    }
    }
    EXPECT_FALSE(awake->IsHeld());
    // One start takes one hold, however playback ends.
    EXPECT_EQ(awake->Holds(), 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, PlayerCoreAwakeTest,
    ::testing::Values(Ending::Pause, Ending::EndOfStream, Ending::Destruction),
    [](const ::testing::TestParamInfo<Ending>& info) {
        // The names become part of the test names, so each must be unique and made of letters,
        // digits or underscores.
        return std::string(info.param == Ending::Pause ? "Pause"
                : info.param == Ending::EndOfStream    ? "EndOfStream"
                                                       : "Destruction");
    });

// --- Picture against sound ---

TEST_F(PlayerCoreTest, PicturesKeepToTheSoundOverAMinute)
{
    VideoSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 60.0;
    spec.fileName = "a minute.mp4";
    item = MakePlaybackItem(fixture->Make(spec));
    view = SourceView(*item);
    ASSERT_TRUE(view.video);
    ASSERT_FALSE(view.audio.empty());
    const IAudioRendererPtr sound = audioDevice->GetAudioRenderer();
    renderer->SetReadNumbers(false);
    renderer->SetClockHook([sound] { return sound->GetPlayingTime().value_or(-AV_TIME_SECOND); });
    // Load is used directly because LoadClip would build its own view. The load notifications stay
    // in the list, which does no harm as the waits below look for other statuses.
    Load(view.video, view.audio.front());
    renderer->Clear();

    core->Play();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStarted));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(events.WaitForStatus(psPlaybackStoppedOnEOS, 1, 90s));
    const auto elapsed = std::chrono::steady_clock::now() - started;

    const auto frames = renderer->Frames();
    // At 25 fps a minute holds 60 * 25 = 1500 pictures, so fewer than 100 may be missing.
    ASSERT_GT(frames.size(), 1400u) << "too many pictures were dropped";
    avTime worst = 0;
    for (const auto& shown : frames) {
        // While the sound plays, every picture comes when the sound heard reaches its time.
        if (shown.clock >= 0 && shown.time < 59 * AV_TIME_SECOND) {
            worst = std::max(worst, std::abs(shown.time - shown.clock));
        }
    }
    // The worst picture of the whole minute must be less than one picture's time off, so a small
    // error that adds up would show here though a one-second clip would hide it.
    EXPECT_LT(worst, 40000) << "picture and sound drifted apart";
    // The sound plays at its own speed, neither hurried nor held back.
    EXPECT_NEAR(std::chrono::duration<double>(elapsed).count(), 60.0, 0.5);
}

} // namespace
