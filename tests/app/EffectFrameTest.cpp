// The editing frame of the editor window offscreen: the effect controller's state table against
// a panel that writes one audio setting, the tool bar's availability per kind of file, and the
// row's applied-edits pop-up.
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/AbstractItemEditor.h"
#include "Effect/AppliedEffects.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsToolBar.h"
#include "Effect/EffectsToolBarButton.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "FileList/EffectListController.h"
#include "FileList/EffectListWidget.h"
#include "LookAndFeelInitialization.h"
#include "app/AppFramework/LookAndFeelManager.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Settings.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaFixture.h"
#include "ui/StyleSheetPrep/QssPreprocessor.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include "FileList/MediaFileListRoles.h"

Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(std::set<std::string>)

namespace Zelmar {
namespace {

namespace Keys = Ostrel::EffectKeys;

// The signals' argument types as the spies record them.
void RegisterSignalTypes()
{
    // QSignalSpy finds an argument's type by the name spelled in the signal's signature, so each
    // spelling needs its own registration. That is why std::string and the string set are also
    // registered under names that use GUIEffectId.
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::string>("GUIEffectId");
    qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
    qRegisterMetaType<std::set<std::string>>("std::set<GUIEffectId>");
}

using Decision = EffectController::UnappliedChangesDecision;

// The adjust-audio tool as far as the controller sees it: loaded, it sets the gain its slider
// holds on the working copy's audio streams.
class FakeAudioPanel : public Ostrel::AbstractItemEditor {
public:
    FakeAudioPanel()
    {
        // Crop is listed next to the volume class although this panel never writes a crop. It
        // gives the apply-to-all test a class that has to be dropped from the list it receives.
        SetSettingsClassList({ Proc::SettingsFilterAudioVolume::CLASS_ID, Proc::SettingsEffectCrop::CLASS_ID });
    }
    void ResetControls() override { }
    // The base call comes first so the panel is loaded as usual, then the count goes up. The
    // fixture's single activation therefore leaves loads at 1.
    void SetEditorActive() override
    {
        AbstractItemEditor::SetEditorActive();
        ++loads;
    }
    // The person moves the slider.
    void SetGain(double gain)
    {
        for (const auto& stream : GetEditedItem()->GetAudioStreams()) {
            // Each stream gets its own settings object, so no two streams share one.
            stream->SetSettings(std::make_shared<Proc::SettingsFilterAudioVolume>(gain, false), std::string());
        }
        emit ChangeApplyState(true);
        emit ChangeResetState(true);
        emit ItemChanged();
    }
    int loads = 0;
};

// Returns the gain of the first audio stream that holds volume settings and ignores later streams.
// A stream without them makes the cast give null and the search moves on. With none found the
// result is 1.0, so 1.0 means either no edit or an explicit gain of 1.0. The item must not be
// null.
double GainOf(const std::shared_ptr<DataItem>& item)
{
    for (const auto& stream : item->GetAudioStreams()) {
        if (const auto volume = std::dynamic_pointer_cast<Proc::SettingsFilterAudioVolume>(
                stream->GetSettings(Proc::SettingsFilterAudioVolume::CLASS_ID, std::string()))) {
            return volume->GetVolume();
        }
    }
    return 1.0;
}

class EffectControllerTest : public ::testing::Test {
protected:
    // The clip is made once for the suite and its name shared by all tests; each test adds it to
    // its own item source, so edits do not carry over.
    static void SetUpTestSuite()
    {
        PlayerTest::UseDummyAudio();
        media = std::make_unique<Zelmar::Test::MediaFixture>();
        Zelmar::Test::VideoSpec spec;
        clip = media->Make(spec);
    }
    static void TearDownTestSuite() { media.reset(); }

    // Order matters here: the panel is registered before its tool is activated, and a current item
    // is set before activation so the panel has something to edit. Each test thus starts with the
    // first item open in the audio tool and no edit pending.
    void SetUp() override
    {
        RegisterSignalTypes();
        controller = std::make_unique<EffectController>(items, nullptr, nullptr, settings);
        controller->RegisterPanel(Keys::GUI_EFFECT_ADJUST_AUDIO, &panel);
        // The answer is read when the question is put, not when the callback is installed, so a
        // test can set it at any time before leaving. The counter shows whether a question was
        // asked at all.
        controller->SetQuestion([this] {
            ++asked;
            return answer;
        });
        // The same clip goes in twice to give two items with separate ids: one to edit, one to act
        // as another file.
        first = items.Add(clip);
        second = items.Add(clip);
        // Installed after both additions, so the counter covers only what happens from here on.
        items.onChanged = [this](std::uint32_t) { ++changes; };
        controller->SetCurrentItem(first);
        controller->ActivateEffect(Keys::GUI_EFFECT_ADJUST_AUDIO);
    }
    void TearDown() override
    {
        // The callback is cleared before the controller goes, so nothing reported during its
        // destruction reaches the counter.
        items.onChanged = nullptr;
        controller.reset();
    }

    static std::unique_ptr<Zelmar::Test::MediaFixture> media;
    static std::string clip;
    PlayerTest::ItemSource items;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    FakeAudioPanel panel;
    // Declared after the items and the panel it was given, so it is also destroyed before them
    // when TearDown has not already done so.
    std::unique_ptr<EffectController> controller;
    EffectController::Answer answer;
    int asked = 0;
    int changes = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

std::unique_ptr<Zelmar::Test::MediaFixture> EffectControllerTest::media;
std::string EffectControllerTest::clip;

TEST_F(EffectControllerTest, TheToolEditsTheCopyAndApplyWritesTheListItemOnce)
{
    EXPECT_EQ(controller->GetActiveEffectId(), Keys::GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_EQ(panel.loads, 1);
    panel.SetGain(2.0);
    EXPECT_TRUE(controller->IsApplyActive());
    // Previewing never writes the list's item.
    EXPECT_DOUBLE_EQ(GainOf(items.GetItem(first)), 1.0);
    EXPECT_DOUBLE_EQ(GainOf(controller->GetItem(first)), 2.0);
    // Asking for an item that is in the list but not being edited gives null, so callers have to
    // check the result.
    EXPECT_EQ(controller->GetItem(second), nullptr) << "the controller hands out only the copy it edits";
    controller->Apply();
    EXPECT_DOUBLE_EQ(GainOf(items.GetItem(first)), 2.0);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(controller->IsApplyActive());
    EXPECT_TRUE(controller->IsEffectApplied(Keys::GUI_EFFECT_ADJUST_AUDIO));
    // Apply carries the values over without making the list and the controller share one object;
    // otherwise the next slider move would show in the list before it was applied.
    EXPECT_NE(controller->GetItem(first), items.GetItem(first)) << "the copy stays a copy";
}

// Reset drops the pending 0.5 and also the 3.0 already applied, and it writes to the list's item
// at once, with no Apply after it. Both sides therefore end at 1.0, not back at 3.0.
TEST_F(EffectControllerTest, ResetTakesTheToolsEditOffTheFile)
{
    panel.SetGain(3.0);
    controller->Apply();
    panel.SetGain(0.5);
    controller->Reset();
    EXPECT_DOUBLE_EQ(GainOf(items.GetItem(first)), 1.0);
    EXPECT_DOUBLE_EQ(GainOf(controller->GetItem(first)), 1.0);
    EXPECT_FALSE(controller->IsEffectApplied(Keys::GUI_EFFECT_ADJUST_AUDIO));
}

TEST_F(EffectControllerTest, ApplyToAllSendsTheToolsClassesButNeverCrop)
{
    std::vector<std::pair<std::uint32_t, std::vector<std::string>>> spread;
    // The controller only announces which item and which settings classes to spread; the test
    // records the announcement, and nothing here copies settings to other items.
    QObject::connect(controller.get(), &EffectController::ApplyEffectToAll,
        [&spread](uint32_t item, std::vector<std::string> classes) { spread.emplace_back(item, classes); });
    controller->GetPlayerWidget()->GetEffectsWidget()->SetApplyToAllChecked(true);
    EXPECT_TRUE(controller->IsApplyToAll());
    panel.SetGain(2.0);
    controller->Apply();
    ASSERT_EQ(spread.size(), 1u);
    EXPECT_EQ(spread[0].first, first);
    // The panel named two classes, volume and crop, and one arrives.
    EXPECT_EQ(spread[0].second, std::vector<std::string> { Proc::SettingsFilterAudioVolume::CLASS_ID });
}

// Leaving a tool, or the file, or the window with changes not applied asks; the answer decides.
TEST_F(EffectControllerTest, UnappliedChangesAreSettledByTheAnswer)
{
    // One row per way of leaving combined with an answer. The last two fields are what must hold
    // afterwards: the gain on the first item in the list and the remembered action in the
    // settings.
    struct Case {
        const char* name;
        Decision decision;
        bool remember;
        std::function<void(EffectController&, std::uint32_t other)> leave;
        double listGain;
        int remembered;
    };
    // Activating the tool that is already open counts as leaving it, so one panel is enough to
    // test a switch.
    const auto reactivate = [](EffectController& c, std::uint32_t) { c.ActivateEffect(Keys::GUI_EFFECT_ADJUST_AUDIO); };
    const auto nextFile = [](EffectController& c, std::uint32_t other) { c.SetCurrentItem(other); };
    const auto close = [](EffectController& c, std::uint32_t) { c.OnPlayerCloseRequest(); };
    // Each row starts from a pending gain of 2.0, so 2.0 in the list means the edit was applied
    // and 1.0 that it was not. The third row ticks remember but makes no choice, and the stored
    // action must stay undefined: only Apply or DontApply can be remembered.
    const Case cases[] = {
        { "switch, apply", Decision::Apply, false, reactivate, 2.0, Settings::rememberedEffectActionUndefined },
        { "switch, don't apply", Decision::DontApply, false, reactivate, 1.0, Settings::rememberedEffectActionUndefined },
        { "switch, closed without a choice resets", Decision::Cancelled, true, reactivate, 1.0,
            Settings::rememberedEffectActionUndefined },
        { "next file, apply and remember", Decision::Apply, true, nextFile, 2.0, Settings::rememberedEffectActionApply },
        { "close, don't apply and remember", Decision::DontApply, true, close, 1.0,
            Settings::rememberedEffectActionReject },
        { "close, closed without a choice leaves the file", Decision::Cancelled, false, close, 1.0,
            Settings::rememberedEffectActionUndefined },
    };
    // The rows share one controller, so each round undoes the one before. The remembered action is
    // cleared or the fourth row's stored Apply would silence later questions. The first item is
    // made current again because that row moves to the second. Reset removes an applied 2.0, which
    // would otherwise spoil the next row expecting 1.0.
    for (const Case& c : cases) {
        settings->SetInt(Settings::rememberedEffectAction, Settings::rememberedEffectActionUndefined);
        controller->SetCurrentItem(first);
        controller->ActivateEffect(Keys::GUI_EFFECT_ADJUST_AUDIO);
        controller->Reset();
        // Zeroed after the preparation steps, so only the question raised by leaving is counted.
        asked = 0;
        answer = { c.decision, c.remember };
        panel.SetGain(2.0);
        c.leave(*controller, second);
        EXPECT_EQ(asked, 1) << c.name;
        EXPECT_DOUBLE_EQ(GainOf(items.GetItem(first)), c.listGain) << c.name;
        EXPECT_EQ(settings->GetInt(Settings::rememberedEffectAction, -1), c.remembered) << c.name;
    }
}

TEST_F(EffectControllerTest, ARememberedAnswerIsNotAskedAgainAndNothingIsAskedWithoutChanges)
{
    controller->ActivateEffect(Keys::GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_EQ(asked, 0) << "nothing to settle";
    // With a stored reject, leaving discards the 2.0 without calling the question, so the list
    // stays at 1.0.
    settings->SetInt(Settings::rememberedEffectAction, Settings::rememberedEffectActionReject);
    panel.SetGain(2.0);
    controller->ActivateEffect(Keys::GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_EQ(asked, 0);
    EXPECT_DOUBLE_EQ(GainOf(items.GetItem(first)), 1.0);
}

// The row's list takes a tool off an item; the file being edited stays the one edited.
TEST_F(EffectControllerTest, RemovingEffectsNeverSwitchesTheWorkingCopy)
{
    panel.SetGain(2.0);
    controller->Apply();
    // The gain of 4.0 is written directly to the list's item, bypassing the controller, because
    // the second item is not the one being edited.
    for (const auto& stream : items.GetItem(second)->GetAudioStreams()) {
        stream->SetSettings(std::make_shared<Proc::SettingsFilterAudioVolume>(4.0, false), std::string());
    }
    controller->RemoveEffects(second, { Keys::GUI_EFFECT_ADJUST_AUDIO });
    EXPECT_DOUBLE_EQ(GainOf(items.GetItem(second)), 1.0);
    // Removing from the second item must not make it the working copy: the first is still handed
    // out and the second still gives null.
    ASSERT_TRUE(controller->GetItem(first));
    EXPECT_EQ(controller->GetItem(second), nullptr);
    EXPECT_DOUBLE_EQ(GainOf(items.GetItem(first)), 2.0);

    // For the item being edited, removal has to reach both the list's item and the working copy.
    // If the copy kept its 2.0, a later Apply could bring the removed edit back.
    controller->RemoveEffects(first, { Keys::GUI_EFFECT_ADJUST_AUDIO });
    EXPECT_DOUBLE_EQ(GainOf(items.GetItem(first)), 1.0);
    EXPECT_DOUBLE_EQ(GainOf(controller->GetItem(first)), 1.0);
}

TEST_F(EffectControllerTest, ATrimOnTheListIsRemovedByTheTrimGroup)
{
    const avTime duration = items.GetItem(second)->GetSourceMetadata().duration;
    // Two intervals that meet at half the duration and together span the whole clip.
    items.GetItem(second)->SetCutIntervals({ { 1, 0, duration / 2, true }, { 2, duration / 2, duration, false } });
    // Checked before the removal, since the final count of 0 would also hold if the trim had never
    // been recognised.
    ASSERT_EQ(Ostrel::FindAppliedEffectGroups(*items.GetItem(second)).count(Keys::GROUP_TRIM), 1u);
    controller->RemoveEffects(second, { Keys::FILTER_CUT_CONTROLLER });
    EXPECT_EQ(Ostrel::FindAppliedEffectGroups(*items.GetItem(second)).count(Keys::GROUP_TRIM), 0u);
}

// What the tool bar offers for each kind of file; a tool without a panel is never offered.
TEST(EffectsToolBar, AvailabilityPerKindOfFile)
{
    struct Case {
        const char* name;
        bool hasVideo, hasAudio, isImage, picturePreset;
        std::set<std::string> enabled;
    };
    const std::set<std::string> all = { Keys::GUI_EFFECT_ADJUST_AUDIO, Keys::GUI_EFFECT_ADJUST_COLORS,
        Keys::GUI_EFFECT_EFFECTS, Keys::GUI_EFFECT_STABILIZER, Keys::GUI_EFFECT_SUBTITLES, Keys::GUI_EFFECT_CAPTIONS,
        Keys::GUI_EFFECT_CROP, Keys::FILTER_CUT_CONTROLLER };
    // Measured against the eight tools, audio keeps two, a still picture loses audio, stabilizer
    // and trim, and a video going to a picture preset loses trim alone.
    const Case cases[] = {
        { "video", true, true, false, false, all },
        { "audio", false, true, false, false, { Keys::GUI_EFFECT_ADJUST_AUDIO, Keys::FILTER_CUT_CONTROLLER } },
        { "still picture", true, false, true, true,
            { Keys::GUI_EFFECT_ADJUST_COLORS, Keys::GUI_EFFECT_EFFECTS, Keys::GUI_EFFECT_SUBTITLES,
                Keys::GUI_EFFECT_CAPTIONS, Keys::GUI_EFFECT_CROP } },
        { "video to a picture preset", true, true, false, true,
            { Keys::GUI_EFFECT_ADJUST_AUDIO, Keys::GUI_EFFECT_ADJUST_COLORS, Keys::GUI_EFFECT_EFFECTS,
                Keys::GUI_EFFECT_STABILIZER, Keys::GUI_EFFECT_SUBTITLES, Keys::GUI_EFFECT_CAPTIONS,
                Keys::GUI_EFFECT_CROP } },
    };
    EffectsToolBar bar;
    for (const Case& c : cases) {
        // Restores the full set, because the end of the previous round narrowed it to trim.
        bar.SetToolsWithPanel(all);
        bar.SetAvailableEffects(c.hasVideo, c.hasAudio, c.isImage, c.picturePreset);
        for (const std::string& id : all) {
            Ostrel::EffectsToolBarButton* button = bar.GetButton(id);
            const bool expected = c.enabled.count(id) > 0;
            EXPECT_EQ(button->isEnabled(), expected) << c.name << " " << id;
            EXPECT_EQ(button->toolTip(), expected ? QString() : QStringLiteral("Not available for the selected format"))
                << c.name << " " << id;
        }
        // Only trim has its panel in this version: the others stay off, saying why.
        bar.SetToolsWithPanel({ Keys::FILTER_CUT_CONTROLLER });
        for (const std::string& id : all) {
            // Both conditions must hold. For a video going to a picture preset, trim has its panel
            // but is not available, so all eight buttons are off.
            const bool expected = id == Keys::FILTER_CUT_CONTROLLER && c.enabled.count(id) > 0;
            EXPECT_EQ(bar.GetButton(id)->isEnabled(), expected) << c.name << " " << id;
            // Exactly one of the two must be true: enabled, or carrying a reason. For an audio
            // file trim is on with an empty tip, while crop is off with a text.
            EXPECT_NE(bar.GetButton(id)->isEnabled(), !bar.GetButton(id)->toolTip().isEmpty()) << c.name << " " << id;
        }
    }
}

TEST(EffectsToolBar, EightNamedToolsClickIdsAndSharedIndicators)
{
    RegisterSignalTypes();
    EffectsToolBar bar;
    QStringList texts;
    for (auto* button : bar.findChildren<Ostrel::EffectsToolBarButton*>()) {
        texts << button->text();
    }
    EXPECT_EQ(texts,
        (QStringList { "Adjust audio", "Adjust video", "Effects", "Stabilize", "Subtitles", "Watermark", "Crop", "Trim" }));
    QSignalSpy activated(&bar, &EffectsToolBar::EffectActivated);
    // Two ids can lead to one button. Clicking the button found by the watermark id reports
    // captions, and the one found by the rotate id reports crop, so listeners receive the tool's
    // own id. The second click also unchecks the first button.
    bar.GetButton(Keys::GUI_EFFECT_WATERMARK)->click();
    bar.GetButton(Keys::GUI_EFFECT_ROTATE)->click();
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(0).at(0).value<std::string>(), Keys::GUI_EFFECT_CAPTIONS);
    EXPECT_EQ(activated.at(1).at(0).value<std::string>(), Keys::GUI_EFFECT_CROP);
    EXPECT_TRUE(bar.GetButton(Keys::GUI_EFFECT_CROP)->isChecked());
    EXPECT_FALSE(bar.GetButton(Keys::GUI_EFFECT_CAPTIONS)->isChecked());

    // Captions and watermark share a button but are tracked apart, and the mark shows while either
    // is applied. Clearing watermark leaves it on because captions is still set; clearing captions
    // then turns it off.
    bar.SetEffectApplied(Keys::GUI_EFFECT_CAPTIONS, true);
    bar.SetEffectApplied(Keys::GUI_EFFECT_WATERMARK, false);
    EXPECT_TRUE(bar.GetButton(Keys::GUI_EFFECT_WATERMARK)->IsIndicatorVisible());
    bar.SetEffectApplied(Keys::GUI_EFFECT_CAPTIONS, false);
    EXPECT_FALSE(bar.GetButton(Keys::GUI_EFFECT_WATERMARK)->IsIndicatorVisible());
}

// Both themes give the tool bar's applied mark its pictures: one on a tool's own button, another
// on the open tool's, so that a person sees which tools hold an edit whichever is open.
TEST(EffectsToolBar, BothThemesPictureTheAppliedMark)
{
    for (const char* theme : { "Dark", "Light" }) {
        App::LookAndFeelManager looks(
            ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources"), "ThemeName", LookAndFeelModules(std::string()), {});
        looks.SetQssPreprocessor(std::make_shared<App::QssPreprocessor>());
        looks.SetSettingsManager(std::make_shared<InMemorySettingsManager>());
        looks.Initialize("en", theme);
        // Stops the test if the requested theme was not taken, since the pictures would then be
        // judged against another theme.
        ASSERT_EQ(looks.GetCurrentTheme(), theme);
        qApp->setStyleSheet(QString::fromStdString(looks.GetUnitedStylesheet()));
        {
            // The inner scope destroys the bar before the application's style sheet is cleared.
            EffectsToolBar bar;
            bar.show();
            bar.ActivateEffect(Keys::FILTER_CUT_CONTROLLER);
            bar.SetEffectApplied(Keys::FILTER_CUT_CONTROLLER, true);
            bar.SetEffectApplied(Keys::GUI_EFFECT_EFFECTS, true);
            // Lets pending events run after the changes, before the pictures are read.
            QApplication::processEvents();
            // Gives a null image when the label is missing, hidden or without a picture, so one
            // isNull check covers all three. A child counts as visible only if its window is
            // shown, which is why the bar is shown first.
            const auto mark = [&bar](const std::string& id) {
                const QLabel* indicator = bar.GetButton(id)->findChild<QLabel*>(QStringLiteral("effectsIndicator"));
                return indicator && indicator->isVisible() ? indicator->pixmap(Qt::ReturnByValue).toImage() : QImage();
            };
            const QImage open = mark(Keys::FILTER_CUT_CONTROLLER);
            const QImage other = mark(Keys::GUI_EFFECT_EFFECTS);
            EXPECT_FALSE(open.isNull()) << theme << ": the open tool's mark has no picture";
            EXPECT_FALSE(other.isNull()) << theme << ": a tool's mark has no picture";
            EXPECT_NE(open, other) << theme;
            EXPECT_FALSE(bar.GetButton(Keys::GUI_EFFECT_CROP)->IsIndicatorVisible());
        }
        // The style sheet belongs to the whole application and would otherwise stay in force for
        // later tests.
        qApp->setStyleSheet(QString());
    }
}

// The editor page is its form, by the names style sheets and tutorials address: the container
// with the stacked pages of the nine tools, the applied line, the check box, and the tool buttons
// Reset and Apply side by side above Done, in a column 303 wide.
TEST(EffectsWidget, ThePageIsItsFormOfNamedParts)
{
    EffectsWidget page;
    EXPECT_EQ(page.objectName(), QStringLiteral("EffectsWidget"));
    // Equal minimum and maximum fix the width, so the layout cannot stretch or shrink the column.
    EXPECT_EQ(page.minimumWidth(), 303);
    EXPECT_EQ(page.maximumWidth(), 303);
    auto* container = page.findChild<QWidget*>(QStringLiteral("containerWidget"));
    ASSERT_NE(container, nullptr);
    auto* pages = container->findChild<QStackedWidget*>(QStringLiteral("effectSettingsStackedWidget"));
    ASSERT_NE(pages, nullptr);
    // Eight pages suffice because the watermark and captions ids share one.
    EXPECT_EQ(pages->count(), 8);
    EXPECT_EQ(pages->maximumHeight(), 500);
    auto* frame = container->findChild<QFrame*>(QStringLiteral("buttonsFrame"));
    ASSERT_NE(frame, nullptr);
    auto* buttons = frame->findChild<QWidget*>(QStringLiteral("buttonsWidget"));
    ASSERT_NE(buttons, nullptr);
    const std::pair<const char*, const char*> kinds[] = { { "effectResetButton", "rejectButton" },
        { "effectApplyButton", "rejectButton" }, { "doneButton", "activeButton" } };
    for (const auto& [name, hint] : kinds) {
        auto* button = frame->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->property("styleHint").toString(), QString::fromLatin1(hint)) << name;
        // Compares two truths: Reset and Apply must sit directly in the buttons widget, and Done
        // must not, though it is still inside the frame. For doneButton both sides are false,
        // which passes.
        EXPECT_EQ(button->parentWidget() == buttons, std::string(name) != "doneButton") << name;
    }
    EXPECT_EQ(page.GetApplyButton()->objectName(), QStringLiteral("effectApplyButton"));
    EXPECT_FALSE(page.GetApplyButton()->isEnabled());
    EXPECT_FALSE(page.GetResetButton()->isEnabled());
    // The page is never shown, so isVisible would be false in any case; isHidden tells that the
    // label itself was hidden.
    EXPECT_TRUE(page.findChild<QLabel*>(QStringLiteral("appliedEffectLabel"))->isHidden());

    // Each tool's page by its panel; an id that is no tool shows the first page.
    const std::pair<std::string, const char*> shown[] = { { Keys::GUI_EFFECT_WATERMARK, "watermarkPage" },
        { Keys::GUI_EFFECT_CAPTIONS, "watermarkPage" }, { Keys::GUI_EFFECT_ADJUST_COLORS, "adjustVideoPage" },
        { Keys::GUI_EFFECT_ADJUST_AUDIO, "adjustAudioPage" }, { Keys::GUI_EFFECT_CROP, "cropPage" },
        { Keys::GUI_EFFECT_STABILIZER, "stabilizerPage" }, { Keys::FILTER_CUT_CONTROLLER, "trimPage" },
        { Keys::GUI_EFFECT_SUBTITLES, "subtitlesPage" }, { Keys::GUI_EFFECT_EFFECTS, "effectsPage" },
        { Keys::GUI_EFFECT_ROTATE, "watermarkPage" }, { Keys::GUI_EFFECT_NONE, "watermarkPage" } };
    for (const auto& [id, name] : shown) {
        page.ShowEffectSettings(id);
        EXPECT_EQ(pages->currentWidget()->objectName(), QString::fromLatin1(name)) << id;
    }
}

// The row's star button: what the item carries, grouped; Remove asks for the whole group.
TEST(AppliedEditsPopup, ListsTheGroupsAndRemovesOne)
{
    RegisterSignalTypes();
    Zelmar::Test::MediaFixture media;
    Zelmar::Test::VideoSpec spec;
    // Two tracks each get a volume edit, yet the pop-up must show a single audio group, so groups
    // count tools and not streams.
    spec.audioTracks = 2;
    PlayerTest::ItemSource items;
    const std::uint32_t uid = items.Add(media.Make(spec));
    const std::shared_ptr<DataItem> item = items.GetItem(uid);
    ASSERT_EQ(item->GetAudioStreams().size(), 2u);
    for (const auto& stream : item->GetAudioStreams()) {
        stream->SetSettings(std::make_shared<Proc::SettingsFilterAudioVolume>(2.0, false), std::string());
    }
    const avTime duration = item->GetSourceMetadata().duration;
    item->SetCutIntervals({ { 1, 0, duration / 2, true }, { 2, duration / 2, duration, false } });

    EffectListController list;
    list.SetItem(item);
    std::vector<std::pair<std::uint32_t, std::set<std::string>>> removed;
    // The listener records the request and does not touch the item. The pop-up therefore has to
    // drop the removed group from its own list, as the item still carries the trim.
    QObject::connect(&list, &EffectListController::RemoveEffects,
        [&removed](uint32_t item, std::set<GUIEffectId> ids) { removed.emplace_back(item, ids); });
    // Called before GetPopup so that the list has been filled from the item when it is read.
    list.ShowEffectsList(nullptr);
    EffectListWidget* popup = list.GetPopup();
    EXPECT_EQ(popup->GetEffectGroups(), (QStringList { "AdjustAudio", "Trim" }));
    EXPECT_EQ(popup->GetList()->item(0)->data(260).toString(), QStringLiteral("Adjust audio"));
    EXPECT_EQ(popup->GetList()->height() > 0, true);

    // Shown so that the final check for an invisible pop-up proves it was closed.
    popup->show();
    // Row 1 is Trim by the order checked above.
    popup->GetList()->setCurrentRow(1);
    popup->GetRemoveButton()->click();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].first, uid);
    EXPECT_EQ(removed[0].second, std::set<std::string> { Keys::FILTER_CUT_CONTROLLER });
    EXPECT_EQ(popup->GetEffectGroups(), QStringList { "AdjustAudio" });
    QSignalSpy closed(popup, &EffectListWidget::Closed);
    // No row is picked again before this click, so the pop-up must be able to remove the remaining
    // group without a new selection. The spy is attached beforehand to catch the close that
    // follows.
    popup->GetRemoveButton()->click();
    EXPECT_EQ(closed.count(), 1) << "the last group removed closes the pop-up";
    EXPECT_FALSE(popup->isVisible());
}

} // namespace
} // namespace Zelmar
