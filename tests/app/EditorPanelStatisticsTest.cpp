// The editor's panels offscreen, driven through the editor as a person drives them: what each
// tab's visit reports when the person leaves the tab or closes the editor.
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/AppliedEffects.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/EffectsSettingsWidget.h"
#include "Effect/SettingsWidgets/VisualEffectPreview.h"
#include "Mediators/EffectMediator.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "Statistics/EditorTabStatisticsHandlers.h"
#include "Statistics/PlayerStatistics.h"
#include "Statistics/WindowStatisticsTrackers.h"
#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaFixture.h"
#include "support/TrackerDoubles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Zelmar {
namespace {

namespace Keys = Ostrel::EffectKeys;
using Properties = std::map<std::string, std::string>;

using EventRecorder = Zelmar::Test::EventRecorder;

// Holds one complete editor over a single clip, with a tracker whose events end in the recorder.
// The tests act on the panels' own controls and read back the names and properties that were sent.
// The statistics handlers and the window tracker live outside the fixture, so SetUp clears the
// handlers and TearDown removes the tracker.
class EditorPanelStatisticsTest : public PlayerTest::OneClipSuite {
public:
    void SetUp() override
    {
        effects = std::make_unique<EffectMediator>(items, nullptr, settings);
        controller = effects->GetEffectController();
        // Leaving a tool with unapplied changes applies them, as the person would answer.
        controller->SetQuestion([] {
            EffectController::Answer answer;
            answer.decision = EffectController::UnappliedChangesDecision::Apply;
            return answer;
        });
        // A plain pointer obtained from the controller; the fixture does not delete it.
        window = controller->GetPlayerWidget();
        uid = items.Add(clip);
        // Other tests drive the same panels without a tracker; what they recorded stays until a reset.
        for (Ostrel::EditorTabStatisticsHandler* tab : std::initializer_list<Ostrel::EditorTabStatisticsHandler*> {
                 &Ostrel::AudioEffectsStatisticsHandler::GetInstance(),
                 &Ostrel::ColorCorrectionStatisticsHandler::GetInstance(),
                 &Ostrel::StabilizationStatisticsHandler::GetInstance(),
                 &Ostrel::VideoEffectsStatisticsHandler::GetInstance(),
                 &Ostrel::WatermarkStatisticsHandler::GetInstance(),
                 &Ostrel::CaptionsStatisticsHandler::GetInstance() }) {
            tab->Reset();
        }
        // This handler is shared by the tabs and is not in the list above, so its apply-to-all
        // state and flags have to be cleared separately.
        Ostrel::EditorCommonStatisticsHandler::GetInstance().SetApplyToAll(false);
        Ostrel::EditorCommonStatisticsHandler::GetInstance().ResetFlags();
        // Installed last, once the handlers are empty. It stays in force for the whole process
        // until TearDown takes it away.
        Ostrel::SetWindowStatisticsTracker(tracker);
    }
    void TearDown() override
    {
        // The tracker goes before the mediator, so that taking the editor down does not report to
        // this test's recorder.
        Ostrel::ResetWindowStatisticsTracker();
        effects.reset();
    }

    void Open(const std::string& tool)
    {
        // The item is made current first, because the tool then opens on it.
        effects->SetCurrentItem(uid);
        effects->ActivateEffect(tool);
        // A fatal assertion in a helper only leaves the helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_EQ(controller->GetActiveEffectId(), tool);
    }

    // Finds a control by its object name and its type at any depth below the effects widget.
    // ASSERT macros need a function returning void, so a missing control is recorded with EXPECT
    // and null is returned.
    template <class T> T* Control(const char* name) const
    {
        T* control = window->GetEffectsWidget()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // The events sent, by name.
    std::vector<std::string> Names() const
    {
        // Names come out in the order of sending and repeats are kept, so comparing with a
        // one-element vector also proves that nothing else was sent.
        std::vector<std::string> names;
        for (const auto& event : recorder->events) {
            names.push_back(event.first);
        }
        return names;
    }

    PlayerTest::ItemSource items;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    std::unique_ptr<EffectMediator> effects;
    std::shared_ptr<EffectController> controller;
    PlayerWidget* window = nullptr;
    std::uint32_t uid = 0;
    // Shared with the tracker below: what the tracker sends appears in this object, which has to
    // be declared first because the tracker's initialiser uses it.
    std::shared_ptr<EventRecorder> recorder = std::make_shared<EventRecorder>();
    std::shared_ptr<Tracking::GeneralZelmarTracker> tracker
        = std::make_shared<Tracking::GeneralZelmarTracker>(recorder);
};

TEST_F(EditorPanelStatisticsTest, EachToolsVisitIsReportedWhenThePersonLeavesIt)
{
    struct Case {
        const char* name;
        std::string tool;
        // Receives the fixture as an argument, so the lambdas in the table need no capture.
        std::function<void(EditorPanelStatisticsTest&)> act;
        const char* event;
        // Only a part of what is sent: properties not named here are not checked.
        Properties expected;
    };
    const Case cases[] = {
        { "audio volume", Keys::GUI_EFFECT_ADJUST_AUDIO,
            [](EditorPanelStatisticsTest& t) { t.Control<QSlider>("volumeSlider")->setValue(35); },
            "AUDIO_EFFECTS_CLOSED",
            { { "VOLUME_CHANGED", "35" }, { "NORMALIZE_CHECKED", "NO" }, { "NOISE_LEVEL_CHANGED", "default" },
                { "CHANGES_APPLIED", "YES" } } },
        { "audio volume typed, noise removed", Keys::GUI_EFFECT_ADJUST_AUDIO,
            [](EditorPanelStatisticsTest& t) {
                // The same setting as in the case before, but changed through the spin box, and to
                // a value above 100.
                t.Control<QSpinBox>("volumeSpinBox")->setValue(150);
                t.Control<QCheckBox>("removeNoiseCheckBox")->setChecked(true);
            },
            "AUDIO_EFFECTS_CLOSED", { { "VOLUME_CHANGED", "150" }, { "REMOVE_NOISE_CHECKED", "YES" } } },
        { "video brightness and magic enhance", Keys::GUI_EFFECT_ADJUST_COLORS,
            [](EditorPanelStatisticsTest& t) {
                // A negative value has to keep its sign in the report, which holds it as the text
                // -20.
                t.Control<QSlider>("brightnessSlider")->setValue(-20);
                t.Control<QCheckBox>("magicEnhanceCheckBox")->setChecked(true);
            },
            "COLOR_CORRECTION_CLOSED",
            { { "BRIGHTNESS_CHANGED", "-20" }, { "MAGIC_ENHANCE_CHECKED", "YES" }, { "HUE_CHANGED", "default" } } },
        { "stabilisation accuracy and edge handling", Keys::GUI_EFFECT_STABILIZER,
            [](EditorPanelStatisticsTest& t) {
                t.Control<QSpinBox>("accuracySpinBox")->setValue(9);
                // Indexes count from 0, so this picks the third entry, which is reported as a word
                // and not as its index.
                t.Control<QComboBox>("optzoomComboBox")->setCurrentIndex(2);
            },
            "STABILIZATION_CLOSED", { { "ACCURACY_CHANGED", "9" }, { "EDGE_CROPPING_CHOSEN", "Adaptive" } } },
        { "a visual effect", Keys::GUI_EFFECT_EFFECTS,
            [](EditorPanelStatisticsTest& t) {
                Ostrel::EffectsSettingsWidget* looks = t.window->GetEffectsWidget()->GetEffectsSettingsWidget();
                // Clicking one tile must mark only that look: the vignette is reported as YES and
                // the untouched wood look as NO.
                looks->FindTile(Keys::EFFECT_VIGNETTE)->GetButton()->click();
            },
            "EFFECTS_CLOSED", { { "EFFECTS_VIGNETTE", "YES" }, { "EFFECTS_WOOD", "NO" } } },
        { "image watermark transparency", Keys::GUI_EFFECT_WATERMARK,
            [](EditorPanelStatisticsTest& t) {
                // The name transparencySlider is also used inside the captions' container, so the
                // search goes through the watermark's container first. A direct search from the
                // effects widget could return the other slider.
                t.window->GetEffectsWidget()
                    ->findChild<QWidget*>(QStringLiteral("transperancyWidget"))
                    ->findChild<QSlider*>(QStringLiteral("transparencySlider"))
                    ->setValue(40);
            },
            "IMAGE_WATERMARK_CLOSED", { { "WATERMARK_TRANSPARENCY_CHANGED", "YES" } } },
        { "captions transparency", Keys::GUI_EFFECT_CAPTIONS,
            [](EditorPanelStatisticsTest& t) {
                // The same two-step search for the captions. The container's name has to be
                // spelled exactly as the object's name, or findChild returns null.
                t.window->GetEffectsWidget()
                    ->findChild<QWidget*>(QStringLiteral("trancparancyWidget"))
                    ->findChild<QSlider*>(QStringLiteral("transparencySlider"))
                    ->setValue(40);
            },
            "TEXT_WATERMARK_CLOSED",
            { { "WATERMARK_TRANSPARENCY_CHANGED", "YES" }, { "WATERMARK_FONT_CHANGED", "NO" } } },
        { "subtitles looked at", Keys::GUI_EFFECT_SUBTITLES, [](EditorPanelStatisticsTest&) {}, "SUBTITLES_CLOSED",
            { { "SUBTITLES_POSITION_CHOSEN", "default" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing the editor at the end of the previous round reports the second tool of that
        // round, so the record has to be emptied here.
        recorder->events.clear();
        Open(c.tool);
        c.act(*this);
        EXPECT_TRUE(recorder->events.empty()) << "sent before the tool was left";
        // Leaving the tool for another one.
        effects->ActivateEffect(
            c.tool == Keys::GUI_EFFECT_ADJUST_AUDIO ? Keys::GUI_EFFECT_ADJUST_COLORS : Keys::GUI_EFFECT_ADJUST_AUDIO);
        // Exactly one event: the tool that was left is reported, the one just opened is not. The
        // audio tool is left for colours and every other tool for audio, so the target always
        // differs from the tool under test.
        ASSERT_EQ(Names(), std::vector<std::string> { c.event });
        for (const auto& [name, value] : c.expected) {
            // The presence check stops the test with the property's name, where at() would throw
            // on a missing key.
            ASSERT_EQ(recorder->events[0].second.count(name), 1u) << name;
            EXPECT_EQ(recorder->events[0].second.at(name), value) << name;
        }
        // The editor is closed, and the next case starts with a fresh item.
        controller->OnPlayerCloseRequest();
        controller->Reset();
        // The edits of this round were applied to the old item; a new one keeps them out of the
        // next case's starting values.
        uid = items.Add(clip);
    }
}

TEST_F(EditorPanelStatisticsTest, ResetAndApplyKeepOneVisitUntilTheEditorCloses)
{
    Open(Keys::GUI_EFFECT_ADJUST_AUDIO);
    // Traced through: 200 is set and applied, 50 is set and left unapplied, then the reset drops
    // both. Neither number may show in the report.
    Control<QSlider>("volumeSlider")->setValue(200);
    window->GetEffectsWidget()->GetApplyButton()->click();
    Control<QSlider>("volumeSlider")->setValue(50);
    window->GetEffectsWidget()->GetResetButton()->click();
    EXPECT_TRUE(recorder->events.empty()) << "applying or resetting is no leaving";
    // Closing ends the visit, and the one event covers everything since the tool was opened.
    controller->OnPlayerCloseRequest();
    ASSERT_EQ(Names(), std::vector<std::string> { "AUDIO_EFFECTS_CLOSED" });
    // A reference into the recorder, valid only while its events are not cleared or added to.
    const Properties& sent = recorder->events[0].second;
    EXPECT_EQ(sent.at("RESET_CLICKED"), "YES");
    EXPECT_EQ(sent.at("CHANGES_APPLIED"), "NO") << "a reset takes the applied edit back";
    EXPECT_EQ(sent.at("VOLUME_CHANGED"), "default") << "what was recorded before the reset is gone";
}

// An edit taken off a row from its applied-edits pop-up changes that file, not the editor's record:
// no tab is reported opened or closed for it, and the open tab's visit keeps what it recorded.
TEST_F(EditorPanelStatisticsTest, RemovingAnEditFromARowLeavesTheOpenTabsVisitAlone)
{
    // This second item stays for all cases, while the item under uid is replaced after each one.
    const std::uint32_t other = items.Add(clip);
    struct Case {
        const char* name;
        // Chooses the item the edit is taken from: the one open in the editor when true, the other
        // one when false.
        bool sameFile;
        std::set<GUIEffectId> removed;
    };
    const Case cases[] = {
        { "another file's volume", false, { Keys::GUI_EFFECT_ADJUST_AUDIO } },
        { "another file's crop", false, { Keys::GUI_EFFECT_CROP } },
        { "another file's trim", false, { Keys::FILTER_CUT_CONTROLLER } },
        { "this file's colours, their tool not open", true, { Keys::GUI_EFFECT_ADJUST_COLORS } },
        { "this file's look and subtitles", true, { Keys::GUI_EFFECT_EFFECTS, Keys::GUI_EFFECT_SUBTITLES } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& stream : items.GetItem(other)->GetAudioStreams()) {
            // The volume is put straight on the other item's audio streams, without opening a
            // tool, so no visit is recorded for it. It is renewed in each round because the first
            // case removes it.
            stream->SetSettings(std::make_shared<Proc::SettingsFilterAudioVolume>(3.0, false), std::string());
        }
        Open(Keys::GUI_EFFECT_ADJUST_AUDIO);
        // Gives the open visit something to lose: a changed volume and an applied edit, both of
        // which must still be in the report after the removal.
        Control<QSlider>("volumeSlider")->setValue(200);
        window->GetEffectsWidget()->GetApplyButton()->click();
        recorder->events.clear();

        controller->RemoveEffects(c.sameFile ? uid : other, c.removed);
        EXPECT_TRUE(recorder->events.empty()) << "a tab never opened was reported";
        EXPECT_EQ(controller->GetActiveEffectId(), Keys::GUI_EFFECT_ADJUST_AUDIO);
        // Only the first case removes the edit that the other item carries, so only then must no
        // applied edit be left on it.
        if (c.removed.count(Keys::GUI_EFFECT_ADJUST_AUDIO)) {
            EXPECT_TRUE(Ostrel::FindAppliedEffectGroups(*items.GetItem(other)).empty()) << "the edit stayed";
        }

        controller->OnPlayerCloseRequest();
        // A single event for the audio tab, even when the removed edits belong to other tools such
        // as colours or subtitles.
        ASSERT_EQ(Names(), std::vector<std::string> { "AUDIO_EFFECTS_CLOSED" });
        const Properties& sent = recorder->events[0].second;
        EXPECT_EQ(sent.at("CHANGES_APPLIED"), "YES");
        // Taking an edit off a file must not be counted as a click on the reset button.
        EXPECT_EQ(sent.at("RESET_CLICKED"), "NO");
        // The value is the one set on the slider in this visit, unaffected by the 3.0 that was put
        // on the other item.
        EXPECT_EQ(sent.at("VOLUME_CHANGED"), "200");
        controller->Reset();
        uid = items.Add(clip);
    }
}

} // namespace
} // namespace Zelmar
