// The main window's player mediator: how it reacts to the editor's and the window's requests,
// which view a tool and an item get, snapshots, and items that go away while they play.

#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsToolBar.h"
#include "Effect/EffectsToolBarButton.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/TrimToolPanel.h"
#include "Mediators/EffectMediator.h"
#include "Mediators/PlayerMediator.h"
#include "Player/PlayerControlPanel.h"
#include "Player/PlayerController.h"

#include "media/OstrelCore/Settings.h"
#include "support/InMemorySettingsManager.h"
#include "support/LogCapture.h"
#include "support/MediaFixture.h"
#include "support/TestPattern.h"
#include "ui/QtUtil/LibraryPath.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace Zelmar {
namespace {

using namespace PlayerTest;
namespace Keys = Ostrel::EffectKeys;

// Replaces the two points where the mediator would talk to the user: the snapshot question returns
// a prepared answer and messages are collected. The tests can therefore drive both paths straight
// through and check afterwards what was asked or shown.
class AnsweringPlayerMediator : public PlayerMediator {
public:
    using PlayerMediator::PlayerMediator;

    // The path given back as the user's choice. It starts empty, and an empty answer stands for a
    // cancelled question, so a test that does not set it takes the cancel path.
    QString answer;
    // Overwritten by the next question, so it holds the name proposed last; read it right after
    // the call under test.
    QString proposed;
    QString filter;
    // Keeps the text of a message and drops its first argument, in the order the messages arrive.
    QStringList messages;

protected:
    QString AskSnapshotFile(const QString& proposedName, const QString& dialogFilter) override
    {
        proposed = proposedName;
        filter = dialogFilter;
        return answer;
    }
    void ShowMessage(const QString&, const QString& text) override { messages << text; }
};

class PlayerMediatorTest : public ::testing::Test {
protected:
    // Runs once before the first test. The clip is made here because the tests share it, so a test
    // that has to delete or alter a file must make its own, as the vanishing file test does.
    static void SetUpTestSuite()
    {
        UseDummyAudio();
        media = std::make_unique<Zelmar::Test::MediaFixture>();
        Zelmar::Test::VideoSpec spec;
        spec.seconds = 1.0;
        // The second dot is deliberate test data: the window title must keep the whole name, while
        // the snapshot name is built from the part before the first dot.
        spec.fileName = "clip.final.mp4";
        clip = media->Make(spec);
    }
    // Releases the fixture at the end of the suite instead of leaving it to static destruction
    // after main has returned.
    static void TearDownTestSuite() { media.reset(); }

    // GoogleTest builds a new fixture object for a test, so items and settings start fresh here
    // and nothing stored by one test reaches the next.
    void SetUp() override { mediator = std::make_unique<AnsweringPlayerMediator>(nullptr, items, settings); }
    void TearDown() override { mediator.reset(); }

    // Looks the window up through the current mediator at the time of the call. It must not be
    // called after mediator.reset(), and a reference kept from before the mediator is replaced no
    // longer refers to the current window.
    PlayerWidget& Window() const { return *mediator->GetPlayerWidget(); }
    PlayerController& Controller() const { return *mediator->GetPlayerController(); }
    // Takes the route of a user: the item is added, made current by the click, and then the player
    // is opened on it. The returned uid lets a test name the item later, for instance to remove
    // it.
    std::uint32_t ShowPlayer(const std::string& path)
    {
        const std::uint32_t uid = items.Add(path);
        mediator->OnItemClicked(uid);
        mediator->OnShowPlayer();
        return uid;
    }

    static std::unique_ptr<Zelmar::Test::MediaFixture> media;
    static std::string clip;
    ItemSource items;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    // Declared last so that it is also destroyed first, while items and settings still exist.
    std::unique_ptr<AnsweringPlayerMediator> mediator;
};

std::unique_ptr<Zelmar::Test::MediaFixture> PlayerMediatorTest::media;
std::string PlayerMediatorTest::clip;

// What one reaction did: the view the switch was set to, the player's view and whether the
// player was asked to rebuild.
struct Outcome {
    // Empty means that the signal must not be sent at all, not that its value is ignored.
    std::optional<PlayerViewMode> checked;
    PlayerViewMode playerMode;
    bool rebuilt;
    // Empty means that the stored setting is not checked for that case.
    std::optional<int> storedMode;
};

// Runs a case from the same start: a new mediator, the clip shown and the player on its output
// view. Cases that expect the input therefore prove a real change, while those that expect the
// output prove that the view is kept.
TEST_F(PlayerMediatorTest, TheReactionsToTheEditorAndTheWindow)
{
    struct Case {
        const char* name;
        std::function<void(PlayerMediator&)> action;
        Outcome expected;
    };
    const std::vector<Case> cases = {
        { "nothing left to reset: back to the source", [](PlayerMediator& m) { m.OnResetActiveChanged(false); },
            { PlayerViewModeInput, PlayerViewModeInput, true, std::nullopt } },
        { "a reset that becomes possible changes nothing", [](PlayerMediator& m) { m.OnResetActiveChanged(true); },
            { std::nullopt, PlayerViewModeOutput, false, std::nullopt } },
        { "the window asks for the output", [](PlayerMediator& m) { m.OnViewModeRequested(PlayerViewModeOutput); },
            { std::nullopt, PlayerViewModeOutput, true, int(PlayerViewModeOutput) } },
        { "the window asks for the input", [](PlayerMediator& m) { m.OnViewModeRequested(PlayerViewModeInput); },
            { std::nullopt, PlayerViewModeInput, true, int(PlayerViewModeInput) } },
        { "an invalid view is applied and stored all the same",
            [](PlayerMediator& m) { m.OnViewModeRequested(PlayerViewModeNone); },
            { std::nullopt, PlayerViewModeNone, true, int(PlayerViewModeNone) } },
        { "the trim tool shows the output", [](PlayerMediator& m) { m.OnToolActivated(Keys::FILTER_CUT_CONTROLLER); },
            { PlayerViewModeOutput, PlayerViewModeOutput, true, std::nullopt } },
        { "the stabiliser shows the input", [](PlayerMediator& m) { m.OnToolActivated(Keys::GUI_EFFECT_STABILIZER); },
            { PlayerViewModeInput, PlayerViewModeInput, true, std::nullopt } },
        { "an edit keeps the trim tool's default view",
            [](PlayerMediator& m) {
                // Both calls happen after the spies are attached. The checked view is compared
                // with the first signal, whichever call sent it, while the player's view is read
                // after the edit, so an edit that fell back to the input would be noticed there.
                m.OnToolActivated(Keys::FILTER_CUT_CONTROLLER);
                m.OnEditorItemChanged();
            },
            { PlayerViewModeOutput, PlayerViewModeOutput, true, std::nullopt } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new mediator is built before the assignment destroys the old one, so both exist for
        // a moment. Items and settings carry over from case to case.
        mediator = std::make_unique<AnsweringPlayerMediator>(nullptr, items, settings);
        ShowPlayer(clip);
        ASSERT_TRUE(mediator->IsOutputViewAvailable());
        ASSERT_EQ(Controller().GetViewMode(), PlayerViewModeOutput);
        // Clears what an earlier case or the opening may have stored, so that a value found
        // afterwards was written by this action.
        settings->Remove(Settings::playerViewMode);
        // The spies are attached after the player has been opened, so signals sent while opening
        // are not counted as part of the reaction.
        QSignalSpy checked(&Window(), &PlayerWidget::PlayerViewModeChecked);
        QSignalSpy rebuilt(mediator.get(), &PlayerMediator::NeedRebuildNet);
        TestSupport::LogCapture log;
        c.action(*mediator);
        if (c.expected.checked) {
            // More than one signal is allowed; the first one is compared.
            ASSERT_GE(checked.count(), 1);
            EXPECT_EQ(checked.first().at(0).value<PlayerViewMode>(), *c.expected.checked);
        } else {
            EXPECT_EQ(checked.count(), 0);
        }
        EXPECT_EQ(Controller().GetViewMode(), c.expected.playerMode);
        // Asks whether a rebuild was requested at all, not how often.
        EXPECT_EQ(rebuilt.count() > 0, c.expected.rebuilt);
        if (c.expected.storedMode) {
            EXPECT_EQ(settings->GetInt(Settings::playerViewMode, -1), *c.expected.storedMode);
        }
        // An empty optional never equals an int, so a case without a stored mode expects no
        // warning. For the invalid view storedMode holds int(PlayerViewModeNone), the comparison
        // is true and exactly one warning is expected.
        EXPECT_EQ(log.Count(google::GLOG_WARNING, "Not valid PlayerViewMode"),
            c.expected.storedMode == int(PlayerViewModeNone) ? 1 : 0);
    }
}

TEST_F(PlayerMediatorTest, ThePlayerOpensOnTheOutputWhereThereIsOneAndPlays)
{
    ShowPlayer(clip);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(Window().GetState(), PlayerStatePlayer);
    EXPECT_EQ(Controller().GetViewMode(), PlayerViewModeOutput);
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("clip.final.mp4"));
    // Playback does not have to be running when ShowPlayer returns, so the state is waited for;
    // the same holds for stopping after the window is closed.
    ASSERT_TRUE(WaitFor([&] { return Controller().GetPlaybackState() == Playing; }));
    Window().close();
    ASSERT_TRUE(WaitFor([&] { return Controller().GetPlaybackState() != Playing; }));
}

TEST_F(PlayerMediatorTest, ClosingTheProgramWhilePlayingStopsTheEngineBeforeTheWindowGoes)
{
    ShowPlayer(clip);
    ASSERT_TRUE(WaitFor([&] { return Controller().GetPlaybackState() == Playing; }));
    // A QPointer turns null when its object is destroyed, so it can still be asked after the
    // mediator has gone, when Window() can no longer be used.
    QPointer<PlayerWidget> window = mediator->GetPlayerWidget();
    mediator.reset();
    EXPECT_TRUE(window.isNull());
    // Delivers what was still queued when the window and the engine went away, so a late event
    // that reaches for them shows up inside this test. The reset in TearDown then finds an empty
    // pointer and does nothing.
    QCoreApplication::processEvents();
}

// Leaves the first item on the output view on purpose. The second item has no output, so keeping
// the earlier view would show as PlayerViewModeOutput below.
TEST_F(PlayerMediatorTest, TheEditorViewOfAnItemIsItsOwnNotThatOfTheItemBefore)
{
    ShowPlayer(clip);
    ASSERT_EQ(Controller().GetViewMode(), PlayerViewModeOutput);
    Window().close();
    // A sound file made into a picture has no output to show.
    const std::uint32_t sound = items.Add(media->Path(Zelmar::Test::Clip::Wav), FileListTest::PngPreset());
    mediator->OnItemClicked(sound);
    QSignalSpy files(&Controller(), &PlayerController::PlayingFileChanged);
    mediator->OnShowEditor();
    EXPECT_FALSE(mediator->IsOutputViewAvailable());
    EXPECT_EQ(Controller().GetViewMode(), PlayerViewModeInput);
    EXPECT_EQ(Window().GetState(), PlayerStateEditor);
    // A picture output has nothing to trim: the editor opens on a tool the file allows.
    EXPECT_FALSE(Window().GetPlaybackControlPanel()->IsInCutMode());
    EXPECT_EQ(mediator->GetActiveToolId(), Keys::GUI_EFFECT_ADJUST_AUDIO);
}

// The view the window asks for reaches the timeline's hover picture too.
TEST_F(PlayerMediatorTest, TheRequestedViewReachesTheHoverPicture)
{
    TrimToolPanel* trim = mediator->GetEffectMediator()->GetEffectController()->GetTrimPanel();
    // Both views are requested in turn, so whichever one the panel started with, at least one of
    // the two checks needs the request to have arrived.
    mediator->OnViewModeRequested(PlayerViewModeInput);
    EXPECT_EQ(trim->GetViewMode(), int(PlayerViewModeInput));
    mediator->OnViewModeRequested(PlayerViewModeOutput);
    EXPECT_EQ(trim->GetViewMode(), int(PlayerViewModeOutput));
}

// "Boost Volume" of a quiet file: the editor opens on that file with its audio tool.
TEST_F(PlayerMediatorTest, BoostVolumeOpensTheAudioToolOfTheEditorForThatFile)
{
    const std::uint32_t quiet = items.Add(clip);
    // No click comes first: this one call has to make the item current, open the editor and choose
    // the tool.
    mediator->OnOpenAudioEditor(quiet);
    EXPECT_EQ(mediator->GetCurrentItemUid(), quiet);
    EXPECT_EQ(Window().GetState(), PlayerStateEditor);
    EXPECT_EQ(mediator->GetActiveToolId(), Keys::GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_TRUE(Window().GetEffectsToolBar()->GetButton(Keys::GUI_EFFECT_ADJUST_AUDIO)->isChecked());
    EXPECT_EQ(
        Window().GetEffectsWidget()->CurrentPage(), Window().GetEffectsWidget()->PageOf(Keys::GUI_EFFECT_ADJUST_AUDIO));
    EXPECT_FALSE(Window().GetPlaybackControlPanel()->IsInCutMode());
    // It lands on the audio panel with normalisation checked and Apply offered.
    const auto controller = mediator->GetEffectMediator()->GetEffectController();
    // Found by its object name, so renaming the check box in the form makes this null and the
    // assertion ends the test before it is used.
    const auto* normalize
        = Window().GetEffectsWidget()->findChild<QCheckBox*>(QStringLiteral("normalizeVolumeCheckBox"));
    ASSERT_NE(normalize, nullptr);
    // Asks whether the box would be seen if the window is shown, which also covers its parents up
    // to the window, such as the page it sits on.
    EXPECT_TRUE(normalize->isVisibleTo(&Window()));
    EXPECT_TRUE(normalize->isChecked());
    EXPECT_TRUE(controller->IsApplyActive());
    int asked = 0;
    // Counts the questions about unapplied changes. It answers DontApply, so if the question were
    // asked the test would go on and fail on the count.
    controller->SetQuestion([&asked] {
        ++asked;
        EffectController::Answer answer;
        answer.decision = EffectController::UnappliedChangesDecision::DontApply;
        return answer;
    });
    // Applied, the tool bar marks the tool, and closing has nothing left to ask.
    const auto* audioTool = Window().GetEffectsToolBar()->GetButton(Keys::GUI_EFFECT_ADJUST_AUDIO);
    // Read before Apply so that the check after it proves that applying, and not merely opening
    // the tool, sets the mark.
    EXPECT_FALSE(audioTool->IsIndicatorVisible());
    controller->Apply();
    EXPECT_TRUE(audioTool->IsIndicatorVisible());
    Window().close();
    EXPECT_EQ(asked, 0);
}

// The tool the editor opens on: the last one used, unless the file cannot use it; then trimming for
// a clip, cropping for a picture, the sound for what has neither.
TEST_F(PlayerMediatorTest, TheEditorOpensOnTheLastToolTheFileCanUse)
{
    // This preset has a video stream and no audio stream, so the output is a moving picture
    // without sound.
    const Conf::IPresetPtr gif = FileListTest::PresetFromJson(R"({"$$ID$$": "gif", "$$NAME$$": "GIF",
        "$$CONTAINER$$": {"$$CONTAINER$$": "gif", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "gif", "encoder": "gif"}}]}})");
    const std::string sound = media->Path(Zelmar::Test::Clip::Mp3);
    const std::string picture = media->Path(Zelmar::Test::Clip::Png);
    Zelmar::Test::VideoSpec silentSpec;
    // Without an audio track there is nothing for the audio tool to adjust, which makes a
    // remembered audio tool unusable for this file.
    silentSpec.audioTracks = 0;
    silentSpec.fileName = "silent.mp4";
    const std::string silent = media->Make(silentSpec);
    // Pairs a file and its preset with the remembered tool, because both matter. The same clip
    // opens on trimming when made into MP4 with nothing remembered, but on cropping when made into
    // a PNG.
    const struct {
        const char* name;
        std::string file;
        Conf::IPresetPtr preset;
        std::string last;
        std::string opened;
    } cases[] = {
        { "clip, last watermark", clip, Mp4SamePreset(), Keys::GUI_EFFECT_WATERMARK, Keys::GUI_EFFECT_WATERMARK },
        { "clip, nothing used yet", clip, Mp4SamePreset(), "", Keys::FILTER_CUT_CONTROLLER },
        { "sound, last crop", sound, FileListTest::Mp3Preset(), Keys::GUI_EFFECT_CROP, Keys::FILTER_CUT_CONTROLLER },
        { "clip without sound, last audio", silent, Mp4SamePreset(), Keys::GUI_EFFECT_ADJUST_AUDIO,
            Keys::FILTER_CUT_CONTROLLER },
        { "clip to GIF, last stabiliser", clip, gif, Keys::GUI_EFFECT_STABILIZER, Keys::FILTER_CUT_CONTROLLER },
        { "picture to PNG, last trim", picture, FileListTest::PngPreset(), Keys::FILTER_CUT_CONTROLLER,
            Keys::GUI_EFFECT_CROP },
        { "clip to PNG, last trim", clip, FileListTest::PngPreset(), Keys::FILTER_CUT_CONTROLLER,
            Keys::GUI_EFFECT_CROP },
    };
    // The cases share one mediator, so the window is closed at the end of each to let the next
    // item open the editor anew.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, so a tool remembered from the case before cannot decide this
        // one.
        settings->SetString(Settings::lastUsedEffectId, c.last);
        const std::uint32_t uid = items.Add(c.file, c.preset);
        mediator->OnItemClicked(uid);
        mediator->OnShowEditor();
        EXPECT_EQ(mediator->GetActiveToolId(), c.opened);
        Window().close();
    }
}

// A turn applied to one file marks the crop tool only while that file is edited: the next file,
// which has none, opens with the tool bar clear.
TEST_F(PlayerMediatorTest, TheToolBarMarksAnAppliedTurnOnlyOnItsOwnFile)
{
    // The same file is added twice, so the two items differ in their edits and not in their
    // content. A mark that was kept by path instead of by item would show on both.
    const std::uint32_t turned = items.Add(clip);
    const std::uint32_t plain = items.Add(clip);
    const auto controller = mediator->GetEffectMediator()->GetEffectController();
    // Answers Apply if leaving the editor asks about changes, so the turn cannot be lost on the
    // way to the other file.
    controller->SetQuestion([] {
        EffectController::Answer answer;
        answer.decision = EffectController::UnappliedChangesDecision::Apply;
        return answer;
    });
    // The same button is looked at for both items; its mark has to follow the current item.
    const auto* cropTool = Window().GetEffectsToolBar()->GetButton(Keys::GUI_EFFECT_CROP);
    mediator->OnItemClicked(turned);
    mediator->OnShowEditor();
    mediator->GetEffectMediator()->ActivateEffect(Keys::GUI_EFFECT_CROP);
    auto* clockwise = Window().GetEffectsWidget()->findChild<QAbstractButton*>(QStringLiteral("rotateClockwiseButton"));
    ASSERT_NE(clockwise, nullptr);
    clockwise->click();
    controller->Apply();
    EXPECT_TRUE(cropTool->IsIndicatorVisible());
    Window().GetEffectsWidget()->GetDoneButton()->click();

    mediator->OnItemClicked(plain);
    mediator->OnShowEditor();
    EXPECT_FALSE(cropTool->IsIndicatorVisible()) << "the other file's turn still marks the crop tool";
    Window().GetEffectsWidget()->GetDoneButton()->click();
    // Going back proves that the mark is read from the item again: a tool bar that was simply
    // cleared on each change of file would pass the check before and fail here.
    mediator->OnItemClicked(turned);
    mediator->OnShowEditor();
    EXPECT_TRUE(cropTool->IsIndicatorVisible());
    Window().close();
}

// The editor of a still picture made into a picture: the file's availability decides the tools,
// so no trim timeline opens and the trim tool is off.
TEST_F(PlayerMediatorTest, AStillPictureOpensTheEditorWithoutTheTrimTimeline)
{
    const std::uint32_t picture = items.Add(media->Path(Zelmar::Test::Clip::Png), FileListTest::PngPreset());
    mediator->OnItemClicked(picture);
    mediator->OnShowEditor();
    EXPECT_EQ(Window().GetState(), PlayerStateEditor);
    EXPECT_FALSE(Window().GetPlaybackControlPanel()->IsInCutMode());
    EXPECT_NE(mediator->GetActiveToolId(), Keys::FILTER_CUT_CONTROLLER);
    EXPECT_FALSE(Window().GetEffectsToolBar()->GetButton(Keys::FILTER_CUT_CONTROLLER)->isEnabled());
    // A tool that is switched off must still carry a tool tip; its wording is left open.
    EXPECT_FALSE(Window().GetEffectsToolBar()->GetButton(Keys::FILTER_CUT_CONTROLLER)->toolTip().isEmpty());
    Window().close();
}

TEST_F(PlayerMediatorTest, ClosingInFullScreenReturnsToTheWindow)
{
    ShowPlayer(clip);
    mediator->OnGoFullscreen();
    ASSERT_TRUE(mediator->IsFullScreen());
    ASSERT_TRUE(Window().IsFullScreen());
    Window().close();
    EXPECT_FALSE(mediator->IsFullScreen());
    EXPECT_FALSE(Window().IsFullScreen());
    // A further close request when the window is already closed must not bring full screen back.
    mediator->OnPlayerCloseRequest();
    EXPECT_FALSE(Window().IsFullScreen());
}

TEST_F(PlayerMediatorTest, FullScreenRequestsWhileTheWindowIsHiddenAreIgnored)
{
    // The window has not been shown yet, so the request must be dropped, not remembered: the
    // player opened next is still expected to need its own request.
    mediator->OnToggleFullScreenMode(true);
    EXPECT_FALSE(mediator->IsFullScreen());
    ShowPlayer(clip);
    mediator->OnToggleFullScreenMode(true);
    EXPECT_TRUE(mediator->IsFullScreen());
    mediator->OnGoWindowed();
    EXPECT_FALSE(mediator->IsFullScreen());
    // Asking for the window mode twice must be harmless: the second call leaves it windowed
    // instead of toggling.
    mediator->OnGoWindowed();
    EXPECT_FALSE(Window().IsFullScreen());
}

TEST_F(PlayerMediatorTest, AnItemStillBeingAnalysedDoesNotBecomeCurrent)
{
    const std::uint32_t ready = ShowPlayer(clip);
    Window().close();
    // Built directly and never added to items, so the mediator cannot find its uid there. The
    // assertion confirms that a new item starts in the analysing state.
    auto analysing = std::make_shared<DataItem>(ioPath(clip), Mp4SamePreset());
    ASSERT_EQ(analysing->GetStatus(), DataItemStatusAnalyzing);
    mediator->OnCurrentItemChanged(analysing->GetUid());
    EXPECT_EQ(mediator->GetCurrentItemUid(), 0u) << "an unknown item clears the player";
    // The ready item is chosen again to show that the mediator still accepts items after having
    // been cleared.
    mediator->OnItemClicked(ready);
    EXPECT_EQ(mediator->GetCurrentItemUid(), ready);
}

TEST_F(PlayerMediatorTest, RemovingThePlayingItemClosesThePlayer)
{
    const std::uint32_t uid = ShowPlayer(clip);
    ASSERT_TRUE(Window().isVisible());
    // Announces the removal while the item is still in the list. Afterwards the mediator and the
    // controller must both hold 0, the uid that stands for no item.
    mediator->OnItemAboutToRemove(uid);
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(mediator->GetCurrentItemUid(), 0u);
    EXPECT_EQ(Controller().GetCurrentItem(), 0u);
}

TEST_F(PlayerMediatorTest, AFileThatVanishesClosesThePlayerWithAMessage)
{
    // Makes a file of its own because it is deleted below; the shared clip has to survive for the
    // other tests.
    Zelmar::Test::VideoSpec spec;
    spec.fileName = "short lived.mp4";
    const std::string path = media->Make(spec);
    ShowPlayer(path);
    ASSERT_TRUE(Window().isVisible());
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    // Changing the view asks for a rebuild, which is what makes the player notice that the file
    // has gone. The message may come later, so it is waited for.
    mediator->OnViewModeRequested(PlayerViewModeInput);
    ASSERT_TRUE(WaitFor([&] { return !mediator->messages.isEmpty(); }));
    EXPECT_TRUE(mediator->messages.first().contains(QStringLiteral("short lived.mp4")));
    EXPECT_FALSE(Window().isVisible());
}

TEST_F(PlayerMediatorTest, TheSnapshotIsProposedUnderAFreeNameAndWritten)
{
    QTemporaryDir folder;
    settings->SetString(Settings::snapshotDestinationPath, folder.path().toStdString());
    // Empty files are enough, since a name counts as taken as soon as a file has it. For
    // clip.final.mp4 the base is "clip": clip.png and clip (1).png exist, so clip (2).png is
    // proposed.
    for (const char* taken : { "clip.png", "clip (1).png" }) {
        QFile file(folder.filePath(QString::fromLatin1(taken)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ShowPlayer(clip);
    Controller().PausePlayback();
    // Differs from the proposal in both name and extension, so the format remembered below, jpg,
    // must come from the chosen file and not from the proposed png.
    mediator->answer = folder.filePath(QStringLiteral("chosen.jpg"));
    mediator->OnSaveSnapshot();
    EXPECT_EQ(mediator->proposed, folder.path() + QDir::separator() + QStringLiteral("clip (2).png"));
    EXPECT_TRUE(mediator->filter.startsWith(QStringLiteral("Portable Network Graphics (*.png)")));
    QImage written;
    ASSERT_TRUE(written.load(mediator->answer));
    // Reading a frame number back from the saved image shows that it holds a picture of the clip
    // and is not just a loadable file.
    EXPECT_GE(Zelmar::Test::TestPattern::FrameNumberOf(written), 0);
    EXPECT_TRUE(mediator->messages.isEmpty());
    EXPECT_EQ(settings->GetString(Settings::snapshotFormat, ""), "jpg");
    EXPECT_EQ(QString::fromStdString(settings->GetString(Settings::snapshotDestinationPath, "")),
        QFileInfo(mediator->answer).absolutePath());
}

TEST_F(PlayerMediatorTest, AFailedSnapshotIsReportedAndACancelledOneChangesNothing)
{
    ShowPlayer(clip);
    // An empty answer is a cancelled question: no message is shown and no format is stored.
    mediator->answer.clear();
    mediator->OnSaveSnapshot();
    EXPECT_TRUE(mediator->messages.isEmpty());
    EXPECT_FALSE(settings->Contains(Settings::snapshotFormat));

    QTemporaryDir folder;
    // The temporary folder exists but the folder inside it does not, so the image cannot be
    // written and one message is expected.
    mediator->answer = folder.filePath(QStringLiteral("missing folder/shot.png"));
    mediator->OnSaveSnapshot();
    EXPECT_EQ(mediator->messages.size(), 1);
}

TEST_F(PlayerMediatorTest, AVanishedSnapshotFolderGivesWayToTheMediaFolder)
{
    settings->SetString(Settings::snapshotDestinationPath, "/nonexistent/snapshots/folder");
    ShowPlayer(clip);
    // The answer is empty here, so nothing is saved; the proposal recorded before the cancel is
    // what the test needs.
    mediator->OnSaveSnapshot();
    const QString library = Util::GetZelmarLibraryPath(QString::fromStdString(Settings::zelmarLibraryDefault));
    // Both sides go through absolutePath, so a different spelling of the same folder does not fail
    // the comparison.
    EXPECT_EQ(QFileInfo(mediator->proposed).absolutePath(), QDir(library).absolutePath());
    EXPECT_TRUE(QDir(library).exists());
}

TEST_F(PlayerMediatorTest, ThePictureAreasShapeIsKeptButNotInFullScreen)
{
    ShowPlayer(clip);
    Window().resize(1300, 800);
    QCoreApplication::processEvents();
    // The stored ratio is that of the picture area, not of the 1300 by 800 window, so it is
    // measured here. The height check also protects the division below.
    const QSize area = Window().GetPlayerStackedWidget()->size();
    ASSERT_GT(area.height(), 0);
    EXPECT_DOUBLE_EQ(settings->GetDouble(Settings::playerSizeRatio, 0), double(area.width()) / area.height());
    mediator->OnGoFullscreen();
    // Removed after full screen has been entered, so any value found at the end was written by the
    // resize that follows.
    settings->Remove(Settings::playerSizeRatio);
    Window().resize(1400, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(settings->Contains(Settings::playerSizeRatio));
}

TEST_F(PlayerMediatorTest, ThePlayersKeysWorkThroughTheSharedHotkeyManager)
{
    Zelmar::Test::VideoSpec spec;
    // Longer than the shared clip of one second, which could reach its end before the key presses
    // arrive.
    spec.seconds = 6.0;
    spec.fileName = "long enough.mp4";
    ShowPlayer(media->Make(spec));
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    ASSERT_TRUE(WaitFor([&] { return Controller().GetPlaybackState() == Playing; }));
    QTest::keyClick(&Window(), Qt::Key_Space);
    ASSERT_TRUE(WaitFor([&] { return Controller().GetPlaybackState() == Paused; }, 3000))
        << "Space did not pause: " << Controller().GetPlaybackState();
    // A step is taken once the engine has come to rest.
    ASSERT_TRUE(Controller().GetEngine().WaitForIdle(std::chrono::seconds(5)));
    // The condition is never true, so this simply lets the wait run out and gives pending position
    // updates time to arrive. Without it, such an update could be taken for the step made by the
    // key.
    WaitFor([] { return false; }, 100);
    const avTime before = Controller().GetLastPosition();
    QTest::keyClick(&Window(), Qt::Key_Right);
    ASSERT_TRUE(WaitFor([&] { return Controller().GetLastPosition() > before; }, 3000));
    mediator->OnGoFullscreen();
    ASSERT_TRUE(mediator->IsFullScreen());
    QTest::keyClick(&Window(), Qt::Key_Escape);
    EXPECT_FALSE(mediator->IsFullScreen());
}

// Full screen as a user asks for it, in any order: Alt with either Enter key, a double click on
// the picture, the toolbar's button; Escape comes back whichever way it was entered.
TEST_F(PlayerMediatorTest, FullScreenByEitherEnterTheDoubleClickOrTheButtonAndBackByEscape)
{
    ShowPlayer(clip);
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    // The double clicks are sent to the video's own QWindow, while the keys go to the player
    // widget.
    QWindow* picture = Controller().GetVideoWindow()->GetWindow();
    ASSERT_TRUE(picture);
    const QPoint middle(picture->width() / 2, picture->height() / 2);
    // An assertion that fails in a lambda leaves the lambda and not the test, so the steps after
    // it still run and may fail as a consequence.
    const auto escape = [&] {
        QTest::keyClick(&Window(), Qt::Key_Escape);
        ASSERT_FALSE(mediator->IsFullScreen());
        ASSERT_FALSE(Window().IsFullScreen());
    };

    QTest::keyClick(&Window(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(mediator->IsFullScreen()) << "Alt+Enter";
    // The lower-case call is Qt's own window state, checked besides the mediator's flag so that
    // the two cannot disagree.
    EXPECT_TRUE(Window().isFullScreen());
    escape();

    // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return, so a shortcut
    // bound to one does not cover the other.
    QTest::keyClick(&Window(), Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_TRUE(mediator->IsFullScreen()) << "Alt and the keypad's Enter";
    escape();

    QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_TRUE(mediator->IsFullScreen()) << "double click after Escape";
    // The double click works as a toggle: a second one in full screen leaves it, without Escape.
    QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_FALSE(mediator->IsFullScreen()) << "a second double click";

    Window().GetPlaybackControlPanel()->GetPlayerToolbar()->Click(Ostrel::Adapters::PlayerToolbarControl::Fullscreen);
    EXPECT_TRUE(mediator->IsFullScreen()) << "the button";
    escape();
    QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_TRUE(mediator->IsFullScreen()) << "double click after the button and Escape";
    escape();
}

// ViewModeForTool is static, so its rule is tested without the fixture, a window or a file. An
// applied crop moves from input to output, the stabiliser stays on the input even when applied,
// and trimming falls back to the input when there is no output.
TEST(PlayerMediatorViews, AToolOpensOnItsDefaultUnlessItsEffectIsApplied)
{
    struct Case {
        std::string tool;
        bool applied;
        bool outputAvailable;
        PlayerViewMode expected;
    };
    const std::vector<Case> cases = {
        { Keys::GUI_EFFECT_CROP, false, true, PlayerViewModeInput },
        { Keys::GUI_EFFECT_CROP, true, true, PlayerViewModeOutput },
        { Keys::GUI_EFFECT_STABILIZER, true, true, PlayerViewModeInput },
        { Keys::FILTER_CUT_CONTROLLER, false, true, PlayerViewModeOutput },
        { Keys::FILTER_CUT_CONTROLLER, false, false, PlayerViewModeInput },
        { "an unknown tool", false, true, PlayerViewModeOutput },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerMediator::ViewModeForTool(c.tool, c.applied, c.outputAvailable), c.expected)
            << c.tool << (c.applied ? " applied" : "") << (c.outputAvailable ? "" : " without output");
    }
}

} // namespace
} // namespace Zelmar
