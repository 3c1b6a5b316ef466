// The preview's player controller on the real playback engine, offscreen (the QPainter video
// window) with SDL's dummy sound: what it shows and reports while a user plays, pauses, steps,
// seeks and switches the view of a clip whose frames carry their numbers.

#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Features/Cut/Adapters/ITimeline.h"
#include "Player/ControlPanelLogic.h"
#include "Player/IPlaybackTimeline.h"
#include "Player/PlayerControlPanel.h"
#include "Player/PlayerController.h"
#include "Utils/IEffectPresenter.h"
#include "base/PropertyTree/Property.h"

#include "media/OstrelCore/Settings.h"
#include "support/InMemorySettingsManager.h"
#include "support/LogCapture.h"
#include "base/RefCount/RefCountImpl.h"
#include "support/MediaFixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyleHints>
#include <QWindow>

#include <thread>

#include <gtest/gtest.h>

namespace Zelmar {
namespace {

using namespace PlayerTest;
using Ostrel::Adapters::PlaybackControl;
using Ostrel::Adapters::PlayerToolbarControl;

// One frame of the clip at 25 frames a second. Frame n starts at n * FrameTime, so in the seeks
// below position 1000000 is frame 25 and 800000 is frame 20.
constexpr avTime FrameTime = AV_TIME_SECOND / 25;

// The clip is made once for the suite, while each test gets its own controller, panel, frame and
// settings. Tests act through the panel or the controller, then wait for the frame number seen in
// the video window, because the engine works on its own and reports back later.
class PlayerControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The dummy sound has to be chosen before a controller is made, so that playback needs no
        // sound device.
        UseDummyAudio();
        media = std::make_unique<Zelmar::Test::MediaFixture>();
        Zelmar::Test::VideoSpec spec;
        // Two seconds give frames 0 to 49, enough room for the seeks to frames 20 and 25.
        spec.seconds = 2.0;
        spec.fileName = "two seconds.mp4";
        clip = media->Make(spec);
    }
    // Releases the media at the end of the suite rather than when the program's static objects are
    // destroyed.
    static void TearDownTestSuite() { media.reset(); }

    void SetUp() override
    {
        // The controller switches between two pages of the frame, so both must exist before it is
        // initialized; a shown video is expected on page 1.
        frame.addWidget(new QWidget(&frame));
        frame.addWidget(new QWidget(&frame));
        frame.resize(640, 480);
        controller = std::make_unique<PlayerController>(items, settings);
        // The frame and the panel are set before Initialize, which throws when there is no parent
        // frame.
        controller->SetParentFrame(&frame);
        controller->SetControlPanel(&panel);
        controller->Initialize();
        controller->SetPlaybackEnabled(true);
        frame.show();
    }

    // The controller goes while the frame, panel and items it works with are still alive.
    void TearDown() override { controller.reset(); }

    int Shown() const { return ShownFrameNumber(controller->GetVideoWindow()); }
    bool WaitForFrame(int number) const
    {
        return WaitFor([&] { return Shown() == number; });
    }
    // The view is chosen before the item is shown, so the item opens in it directly. Waiting for
    // frame 0 gives each test the same starting picture.
    void Open(std::uint32_t uid, PlayerViewMode mode)
    {
        controller->SetViewMode(mode);
        controller->ShowItem(uid);
        ASSERT_TRUE(WaitForFrame(0)) << "shown: " << Shown();
    }
    // Takes the way of a user's click, through the toolbar of the panel, so the link from the
    // panel to the controller is tested as well.
    void Click(PlaybackControl control)
    {
        panel.GetPlayerToolbar()
            ->GetControlAs<Ostrel::Adapters::IPlaybackControls>(PlayerToolbarControl::PlaybackControls)
            ->Click(control);
    }
    // A picture can be visible before the engine has finished the request behind it. Tests wait
    // here before they send the next one or rely on a settled state.
    bool EngineIdle() { return controller->GetEngine().WaitForIdle(std::chrono::seconds(10)); }
    // The position as the panel's logic knows it, which is kept apart from the controller's
    // GetLastPosition and reaches it by way of events.
    avTime LogicPosition() const { return controller->GetControlPanelLogic()->GetPosition(); }

    static std::unique_ptr<Zelmar::Test::MediaFixture> media;
    static std::string clip;
    ItemSource items;
    // Kept in memory, so a volume stored by one test is not seen by another.
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    QStackedWidget frame;
    PlayerControlPanel panel;
    std::unique_ptr<PlayerController> controller;
};

std::unique_ptr<Zelmar::Test::MediaFixture> PlayerControllerTest::media;
std::string PlayerControllerTest::clip;

// The base is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PlayerControllerViewTest : public PlayerControllerTest, public ::testing::WithParamInterface<PlayerViewMode> { };

// Walks from frame 0 to 3, back to 2, plays beyond 8 and pauses, in the input view and again in
// the output view.
TEST_P(PlayerControllerViewTest, StepsPlaysAndPausesOnTheExactFrame)
{
    const std::uint32_t uid = items.Add(clip);
    Open(uid, GetParam());
    EXPECT_NE(controller->GetPlaybackState(), Playing);
    EXPECT_TRUE(controller->IsVideoShown());
    EXPECT_EQ(frame.currentIndex(), 1);

    for (int step = 0; step < 3; ++step) {
        // One click at a time: the next is sent only after the picture has changed and the engine
        // is idle, so no step is lost or merged with another.
        Click(PlaybackControl::NextFrame);
        ASSERT_TRUE(WaitForFrame(step + 1)) << "shown: " << Shown();
        ASSERT_TRUE(EngineIdle());
    }
    // Three steps of 40000 make 120000. The position must be exact, as a rounded one would drift
    // from the frame shown.
    ASSERT_TRUE(WaitFor([&] { return LogicPosition() == 3 * FrameTime; })) << LogicPosition();
    EXPECT_EQ(panel.GetCurrentPosition(), 3 * FrameTime);

    Click(PlaybackControl::PrevFrame);
    ASSERT_TRUE(WaitForFrame(2)) << "shown: " << Shown();
    ASSERT_TRUE(EngineIdle());

    Click(PlaybackControl::PlayPause);
    // The controller's state and the panel's play button are updated separately, so both must
    // agree before the test goes on.
    ASSERT_TRUE(WaitFor([&] { return controller->GetPlaybackState() == Playing && panel.IsPlaying(); }));
    // Playback goes on from frame 2, so passing 8 takes several new pictures and not just one late
    // one.
    ASSERT_TRUE(WaitFor([&] { return Shown() > 8; })) << "shown: " << Shown();
    Click(PlaybackControl::PlayPause);
    ASSERT_TRUE(WaitFor([&] { return controller->GetPlaybackState() == Paused && !panel.IsPlaying(); }));
    ASSERT_TRUE(EngineIdle());
    const int paused = Shown();
    // At 25 frames a second 200 ms would bring five more pictures. The events are then run so that
    // a picture still queued would show up in the comparison.
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), paused) << "the picture moved on after the pause";
}

INSTANTIATE_TEST_SUITE_P(BothViews, PlayerControllerViewTest,
    ::testing::Values(PlayerViewModeInput, PlayerViewModeOutput),
    [](const ::testing::TestParamInfo<PlayerViewMode>& info) {
        return info.param == PlayerViewModeInput ? "Input" : "Output";
    });

TEST_F(PlayerControllerTest, ASeekWhilePausedRefreshesThePicture)
{
    const std::uint32_t uid = items.Add(clip);
    Open(uid, PlayerViewModeInput);
    // The timeline tells the logic, which tells the controller.
    auto* timeline = qobject_cast<Ostrel::Adapters::ITimeline*>(panel.GetPlaybackTimeline()->GetSignalSource());
    ASSERT_TRUE(timeline);
    // 1000000 / 40000 is frame 25. The picture must change without playback being started.
    timeline->SetPlaybackPosition(1000000);
    ASSERT_TRUE(WaitForFrame(25)) << "shown: " << Shown();
    EXPECT_EQ(controller->GetLastPosition(), 1000000);
    EXPECT_NE(controller->GetPlaybackState(), Playing);
}

// A caption chosen for a part of the clip comes over the picture when the playhead, moved by the
// user, enters that part.
TEST_F(PlayerControllerTest, TheCaptionOverlayFollowsThePlayhead)
{
    const std::uint32_t uid = items.Add(clip);
    Open(uid, PlayerViewModeOutput);
    PlayerEffectCoordinator* coordinator = controller->GetEffectCoordinator();
    ASSERT_TRUE(coordinator);
    // The effect is made active first, because the presenter asked for below is that of the active
    // effect.
    coordinator->SetActiveEffect(Ostrel::EffectKeys::GUI_EFFECT_CAPTIONS);
    Core::Property caption(Ostrel::EffectKeys::GUI_EFFECT_CAPTIONS);
    // The caption covers 1.0 to 1.5 seconds. The playhead is tried at 0, before it, at 1.2, inside
    // it, and at 1.6, after it.
    caption.AddChild(Ostrel::EffectKeys::CAPTIONS_TEXT, std::string("Later"));
    caption.AddChild(Ostrel::EffectKeys::CAPTIONS_SHOW_FROM, std::int64_t(1'000'000));
    caption.AddChild(Ostrel::EffectKeys::CAPTIONS_SHOW_UNTIL, std::int64_t(1'500'000));
    coordinator->OnEffectParametersChanged(Ostrel::EffectKeys::GUI_EFFECT_CAPTIONS, caption);
    const auto presenter = coordinator->GetActivePresenter();
    ASSERT_TRUE(presenter);
    QCoreApplication::processEvents();
    // Setting the caption must not show it by itself: the playhead is still at 0.
    EXPECT_FALSE(presenter->HasOverlay());
    auto* timeline = qobject_cast<Ostrel::Adapters::ITimeline*>(panel.GetPlaybackTimeline()->GetSignalSource());
    ASSERT_TRUE(timeline);
    timeline->SetPlaybackPosition(1'200'000);
    EXPECT_TRUE(WaitFor([&] { return presenter->HasOverlay(); }));
    timeline->SetPlaybackPosition(1'600'000);
    EXPECT_TRUE(WaitFor([&] { return !presenter->HasOverlay(); }));
}

TEST_F(PlayerControllerTest, SwitchingTheViewKeepsThePosition)
{
    const std::uint32_t uid = items.Add(clip);
    Open(uid, PlayerViewModeInput);
    // A position other than the start is needed, since a rebuild that lost it would fall back to
    // frame 0.
    controller->SetPosition(800000);
    ASSERT_TRUE(WaitForFrame(20));
    ASSERT_TRUE(EngineIdle());

    // The mode is set before the rebuild, so that the net is rebuilt for the new view.
    controller->SetViewMode(PlayerViewModeOutput);
    controller->OnNeedRebuildNet();
    ASSERT_TRUE(WaitForFrame(20)) << "shown: " << Shown();
    EXPECT_EQ(controller->GetLastPosition(), 800000);
    EXPECT_EQ(controller->GetViewMode(), PlayerViewModeOutput);
}

TEST_F(PlayerControllerTest, ReopeningWhilePlayingPausesForTheRebuildAndPlaysOn)
{
    const std::uint32_t uid = items.Add(clip);
    Open(uid, PlayerViewModeInput);
    controller->StartPlayback();
    ASSERT_TRUE(WaitFor([&] { return Shown() > 3; }));
    // The spy is made after playback has started, so it counts only pauses caused by the rebuild.
    QSignalSpy paused(controller.get(), &PlayerController::PausePlbck);
    controller->SetViewMode(PlayerViewModeOutput);
    controller->OnNeedRebuildNet();
    // Read straight after the call, without waiting: both the pause and the return to Playing
    // happen before OnNeedRebuildNet returns.
    EXPECT_GE(paused.count(), 1);
    EXPECT_EQ(controller->GetPlaybackState(), Playing);
    const int before = Shown();
    // The state alone could say Playing over a still picture, so new frames have to appear as
    // well.
    ASSERT_TRUE(WaitFor([&] { return Shown() > before + 3; })) << "shown: " << Shown();
}

TEST_F(PlayerControllerTest, TheEndOfTheStreamGoesBackToTheStart)
{
    const std::uint32_t uid = items.Add(clip);
    Open(uid, PlayerViewModeInput);
    // Starts 0.3 seconds before the end, so the test need not play the whole clip.
    controller->SetPosition(1700000);
    ASSERT_TRUE(EngineIdle());
    controller->StartPlayback();
    // The end of the stream gives Stopped, not Paused; the return to frame 0 and the panel's reset
    // follow through events and are waited for.
    ASSERT_TRUE(WaitFor([&] { return controller->GetPlaybackState() == Stopped; }, 15000));
    ASSERT_TRUE(WaitForFrame(0)) << "shown: " << Shown();
    ASSERT_TRUE(WaitFor([&] { return LogicPosition() == 0 && !panel.IsPlaying(); }));
    // Frame buttons right after the end do nothing until the engine has settled; then they step.
    ASSERT_TRUE(EngineIdle());
    // Once the engine has settled the state must still be Stopped: going back to the start does
    // not start playback again.
    ASSERT_TRUE(WaitFor([&] { return controller->GetPlaybackState() == Stopped; }));
}

TEST_F(PlayerControllerTest, AFileGoneFromDiskIsReportedOnTheNextRebuild)
{
    Zelmar::Test::VideoSpec spec;
    spec.fileName = "goes away.mp4";
    // A clip of its own, because the test deletes it and the other tests still need the shared
    // one.
    const std::string path = media->Make(spec);
    const std::uint32_t uid = items.Add(path);
    Open(uid, PlayerViewModeInput);
    QSignalSpy ioError(controller.get(), &PlayerController::InputFileIOError);
    QSignalSpy fileChanged(controller.get(), &PlayerController::PlayingFileChanged);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));

    controller->SetViewMode(PlayerViewModeOutput);
    controller->OnNeedRebuildNet();
    // The error is signalled during the rebuild itself, so nothing is waited for. It must come
    // once, and the item is let go: the current item becomes 0.
    EXPECT_EQ(ioError.count(), 1);
    EXPECT_EQ(controller->GetPlaybackState(), Failed);
    EXPECT_EQ(controller->GetCurrentItem(), 0u);
    ASSERT_GE(fileChanged.count(), 1);
    EXPECT_TRUE(fileChanged.last().at(1).toBool() == false);
}

TEST_F(PlayerControllerTest, AFileGoneWhilePlayingIsReportedAtItsEnd)
{
    Zelmar::Test::VideoSpec spec;
    spec.fileName = "vanishes.mp4";
    // About 15 frames, so the end comes soon after the start.
    spec.seconds = 0.6;
    const std::string path = media->Make(spec);
    const std::uint32_t uid = items.Add(path);
    Open(uid, PlayerViewModeInput);
    QSignalSpy ioError(controller.get(), &PlayerController::InputFileIOError);
    controller->StartPlayback();
    // Removed only after playback has begun: a file already open can still be read under Linux, so
    // the loss is noticed when the end is reached.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    ASSERT_TRUE(WaitFor([&] { return ioError.count() == 1; }, 15000));
    EXPECT_EQ(controller->GetPlaybackState(), Failed);
}

TEST_F(PlayerControllerTest, TheVolumeIsStoredOnceAndOnlyWhenItChanges)
{
    const std::uint32_t uid = items.Add(clip);
    // Without an item nothing is stored.
    controller->OnVolumeChanged(40);
    // The change to 40 above came before any item was opened.
    EXPECT_FALSE(settings->Contains(Settings::audioVolume));

    Open(uid, PlayerViewModeInput);
    // Made after Open, so a volume sent while opening is not counted.
    QSignalSpy volume(controller->GetControlPanelLogic(), &ControlPanelLogic::SetAudioVolumeSignal);
    controller->OnVolumeChanged(35);
    EXPECT_EQ(settings->GetInt(Settings::audioVolume, -1), 35);
    ASSERT_EQ(volume.count(), 1);
    // The same value again must not send a second signal.
    controller->OnVolumeChanged(35);
    EXPECT_EQ(volume.count(), 1);
}

TEST_F(PlayerControllerTest, TheStoredVolumeIsTheOneTheNextPlayerStartsWith)
{
    // Stored before the second controller exists, as its Initialize is where the volume is read
    // and passed on.
    settings->SetInt(Settings::audioVolume, 20);
    PlayerControlPanel otherPanel;
    QStackedWidget otherFrame;
    otherFrame.addWidget(new QWidget(&otherFrame));
    otherFrame.addWidget(new QWidget(&otherFrame));
    PlayerController other(items, settings);
    other.SetParentFrame(&otherFrame);
    other.SetControlPanel(&otherPanel);
    // Connected before Initialize; later the signal would already have gone by. The last value
    // sent is the one compared, since the volume may be sent more than once.
    QSignalSpy volume(other.GetControlPanelLogic(), &ControlPanelLogic::SetVolumeSignal);
    other.Initialize();
    ASSERT_GE(volume.count(), 1);
    EXPECT_EQ(volume.last().at(0).toInt(), 20);
}

TEST_F(PlayerControllerTest, UnknownOrNoItemsChangeNothingButTheState)
{
    // 0 means no item and leaves the player Idle. An id the source does not know must leave no
    // current item either.
    controller->OpenItem(0, true, true);
    EXPECT_EQ(controller->GetPlaybackState(), Idle);
    controller->OpenItem(987654, true, true);
    EXPECT_NE(controller->GetPlaybackState(), Playing);
    EXPECT_EQ(controller->GetCurrentItem(), 0u);
}

TEST_F(PlayerControllerTest, ASingleClickOnThePictureTogglesPlaybackAndADoubleClickFullScreenOnly)
{
    const std::uint32_t uid = items.Add(clip);
    Open(uid, PlayerViewModeInput);
    // The events go straight to the native video window, so the test depends neither on a real
    // pointer nor on a window system.
    QWindow* window = controller->GetVideoWindow()->GetWindow();
    const QPointF at(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
    // The toggle is waited for because a single click acts only once it can no longer be the first
    // half of a double click.
    ASSERT_TRUE(WaitFor([&] { return controller->GetPlaybackState() == Playing; }, 3000));

    // Both spies start after the first toggle, so they see only what the double click does.
    QSignalSpy fullScreen(controller.get(), &PlayerController::FullscreenStateChanged);
    QSignalSpy paused(controller.get(), &PlayerController::PausePlbck);
    QMouseEvent doubleClick(
        QEvent::MouseButtonDblClick, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A double click reaches a window as press, release, double click, release; the first pair
    // looks just like a single click.
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
    QCoreApplication::sendEvent(window, &doubleClick);
    QCoreApplication::sendEvent(window, &release);
    // The condition is never true, so this runs events for the whole double-click interval and
    // gives a toggle that should have been cancelled the time to fire.
    WaitFor([] { return false; }, QGuiApplication::styleHints()->mouseDoubleClickInterval());
    ASSERT_EQ(fullScreen.count(), 1);
    EXPECT_TRUE(fullScreen.first().at(0).toBool());
    // The release after the double click starts one more toggle; the one before it was cut off.
    EXPECT_LE(paused.count(), 1);
}

TEST_F(PlayerControllerTest, DestroyingThePlayerWhilePlayingStopsTheEngineFirst)
{
    const std::uint32_t uid = items.Add(clip);
    Open(uid, PlayerViewModeInput);
    controller->StartPlayback();
    ASSERT_TRUE(WaitFor([&] { return Shown() > 2; }));
    // Destroyed while pictures are still coming; the test passes if this neither hangs nor
    // crashes.
    controller.reset();
    // Queued reports of the engine find no controller and are dropped.
    QCoreApplication::processEvents();
    SUCCEED();
}

// A renderer that takes its time over every picture, as a stuck display would.
class StuckRenderer : public Player::IVideoRenderer {
public:
    // An empty frame returns at once; a real picture holds the calling thread for three seconds,
    // longer than the time the test below allows.
    void RenderFrame(const Proc::ViewFramePtr& frame) override
    {
        if (frame) {
            std::this_thread::sleep_for(std::chrono::seconds(3));
        }
    }
    void RenderLayer(const Proc::ViewFramePtr&, unsigned) override { }
    void SetFrameFormat(int, int, double) override { }
};

TEST_F(PlayerControllerTest, ABusyEngineHoldsTheWindowOnlyForABoundedTime)
{
    const std::uint32_t uid = items.Add(clip);
    Open(uid, PlayerViewModeInput);
    // The longest the controller may wait for the engine to confirm new sources, made short here
    // to keep the test quick.
    controller->SetStreamsWaitLimit(std::chrono::milliseconds(200));
    controller->GetEngine().SetVideoRenderer(new RefCountImpl<StuckRenderer>());
    // The seek makes the engine draw a picture, so it is held in the renderer when the rebuild
    // asks for new sources.
    controller->SetPosition(500000);
    TestSupport::LogCapture log;
    QElapsedTimer timer;
    timer.start();
    controller->SetViewMode(PlayerViewModeOutput);
    controller->OnNeedRebuildNet();
    // Waiting out the renderer would take about 3000 ms. A limit of 200 ms leaves ample room below
    // 2500 even on a slow machine.
    EXPECT_LT(timer.elapsed(), 2500) << "the GUI thread waited for the engine";
    EXPECT_GE(log.Count(google::GLOG_ERROR, "did not confirm its new sources"), 1);
    // The engine gets time to come out of the renderer before the fixture is torn down.
    ASSERT_TRUE(controller->GetEngine().WaitForIdle(std::chrono::seconds(20)));
}

TEST(PlayerVisibleEffects, OnlyTheToolsSeenInTheViewAreVisible)
{
    struct Case {
        std::string tool;
        int mode;
        std::set<std::string> expected;
    };
    namespace Keys = Ostrel::EffectKeys;
    // A tool may bring others with it or be unseen in a view: crop in view 1 also shows rotate,
    // while crop in view 2 shows nothing.
    const std::vector<Case> cases = {
        { Keys::GUI_EFFECT_CROP, 1, { Keys::GUI_EFFECT_CROP, Keys::GUI_EFFECT_ROTATE } },
        { Keys::GUI_EFFECT_CROP, 2, {} },
        { Keys::GUI_EFFECT_CAPTIONS, 2, { Keys::GUI_EFFECT_CAPTIONS } },
        { Keys::GUI_EFFECT_WATERMARK, 2, { Keys::GUI_EFFECT_WATERMARK } },
        { Keys::GUI_EFFECT_WATERMARK, 1, {} },
        { Keys::GUI_EFFECT_NONE, 1, {} },
        { Keys::FILTER_CUT_CONTROLLER, 2, {} },
    };
    UseDummyAudio();
    PlayerTest::ItemSource items;
    PlayerController controller(items, std::make_shared<InMemorySettingsManager>());
    // One controller runs all the cases, so the set must be replaced and not added to: the second
    // case expects it empty right after the first filled it.
    for (const Case& c : cases) {
        controller.UpdateVisibleEffects(c.tool, c.mode);
        EXPECT_EQ(controller.GetVisibleEffects(), c.expected) << c.tool << " in view " << c.mode;
    }
}

TEST(PlayerControllerSetup, InitializingWithoutAFrameFails)
{
    UseDummyAudio();
    PlayerTest::ItemSource items;
    PlayerController controller(items, std::make_shared<InMemorySettingsManager>());
    // Caught by hand because the message is checked as well as the type.
    try {
        controller.Initialize();
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Parent frame has not been created");
    }
}

// The player shows its video page for an output that writes a picture, the sound page otherwise.
TEST(PresetVideo, OnlyPresetsWithAPictureStreamHaveVideo)
{
    EXPECT_TRUE(VideoAvailableInPreset(FileListTest::Mp4Preset()));
    // A still picture counts as video too, so the player shows its video page for it.
    EXPECT_TRUE(VideoAvailableInPreset(FileListTest::PngPreset()));
    EXPECT_FALSE(VideoAvailableInPreset(FileListTest::Mp3Preset()));
    // A missing preset is an error, not an output without video.
    EXPECT_THROW(VideoAvailableInPreset(nullptr), std::invalid_argument);
}

} // namespace
} // namespace Zelmar
