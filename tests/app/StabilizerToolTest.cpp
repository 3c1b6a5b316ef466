// The stabilisation tool in the real editor: what its controls write and on to the conversion's
// two passes, how it and the looks exclude each other, and a real conversion that shakes less.
#include "EffectsToolTestSupport.h"
#include "FileListTestSupport.h"
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsToolBar.h"
#include "Effect/EffectsToolBarButton.h"
#include "Effect/EffectsWidget.h"
#include "Effect/SettingsWidgets/ItemLosslessSaverWidget.h"
#include "Effect/SettingsWidgets/StabilizerSettingsWidget.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsEffectRetroColors.h"
#include "media/ProcessingSettings/SettingsEffectSharpen.h"
#include "media/ProcessingSettings/SettingsEffectStabilizer.h"
#include "support/FrameMotion.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

extern "C" {
#include <libavfilter/avfilter.h>
}

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace Zelmar {
namespace {

using namespace EffectsToolSupport;

// --- Stabilisation ---

struct StabilizerCase {
    // Also becomes the suffix of the test's name, where GoogleTest accepts just letters, digits
    // and underscores.
    const char* name;
    // The Qt object name by which the panel's control is found.
    const char* control;
    int value;
    // The whole state expected after the one edit. The entries a case does not touch stand at the
    // defaults: accuracy 15, shakiness 5, step size 6, smoothing 15 and zooming 1.
    int accuracy, shakiness, stepSize, smoothing, zooming;
};

class StabilizerTableTest : public EffectsToolTest, public ::testing::WithParamInterface<StabilizerCase> { };

// Follows one edit through two stages: from the control into the settings of the working copy, and
// from there through the mapper into the options of the two filters. A value lost at either stage
// shows up in its own group of checks.
TEST_P(StabilizerTableTest, ControlWritesTheSettingsAndTheTwoPasses)
{
    const StabilizerCase& c = GetParam();
    Open(uid, Keys::GUI_EFFECT_STABILIZER);
    // The zoom mode is the one control that is a combo box, and its index is the stored value:
    // index 2 gives zooming 2. The others are spin boxes, which hold a value at the end of their
    // range, so 40 for shakiness arrives as 10.
    if (QString(c.control) == QLatin1String("optzoomComboBox")) {
        Stabilizer()->findChild<QComboBox*>(c.control)->setCurrentIndex(c.value);
    } else {
        Stabilizer()->findChild<QSpinBox*>(c.control)->setValue(c.value);
    }
    // Read from the working copy, because Apply has not been pressed and the list's item does not
    // have the edit yet.
    const auto settings = On<Proc::SettingsEffectStabilizer>(WorkingCopy());
    ASSERT_TRUE(settings);
    EXPECT_EQ(std::make_tuple(settings->GetFlag(), settings->GetAccuracy(), settings->GetShakiness(),
                  settings->GetStepSize(), settings->GetSmoothing(), int(settings->GetOptimalZooming())),
        std::make_tuple(true, c.accuracy, c.shakiness, c.stepSize, c.smoothing, c.zooming));

    OstrelCore::PresetEncoding preset;
    preset.hasVideo = true;
    QTemporaryDir folder;
    // The stream of the working copy is mapped for a 320 by 240 frame. The temporary folder is
    // passed in as a path and has to exist for as long as the mapping is used.
    const auto mapped = OstrelCore::ProcessingFilterMapper::Map(WorkingCopy()->GetVideoStreams().front(), nullptr,
        { 320, 240 }, preset, ioPath(folder.path().toStdString()), false);
    // One step is expected although there are two passes: the detecting filter is not a step of
    // its own but hangs on the transforming one as its analysis.
    ASSERT_EQ(mapped.video.size(), 1u);
    const Proc::FilterStep& step = mapped.video.front();
    EXPECT_EQ(step.name, "vidstabtransform");
    EXPECT_EQ(OptionValue(step, "smoothing"), c.smoothing);
    EXPECT_EQ(OptionValue(step, "optzoom"), c.zooming);
    ASSERT_TRUE(step.analysis);
    EXPECT_EQ(step.analysis->name, "vidstabdetect");
    // The options of the analysis are text, so they are turned into numbers here. A missing option
    // gives -1, a value no case expects, and so fails the comparison instead of passing unnoticed.
    const auto detect = [&step](const std::string& option) {
        for (const auto& [name, value] : step.analysis->options) {
            if (name == option) {
                return std::stoi(value);
            }
        }
        return -1;
    };
    EXPECT_EQ(detect("accuracy"), c.accuracy);
    EXPECT_EQ(detect("shakiness"), c.shakiness);
    EXPECT_EQ(detect("stepsize"), c.stepSize);
}

// Values beyond a range are held at its end by the controls.
INSTANTIATE_TEST_SUITE_P(Controls, StabilizerTableTest,
    ::testing::Values(StabilizerCase { "AccuracyLow", "accuracySpinBox", 1, 1, 5, 6, 15, 1 },
        StabilizerCase { "ShakinessBeyond", "shakinessSpinBox", 40, 15, 10, 6, 15, 1 },
        StabilizerCase { "ShakinessHigh", "shakinessSpinBox", 10, 15, 10, 6, 15, 1 },
        StabilizerCase { "StepSizeBeyond", "stepsizeSpinBox", 40, 15, 5, 32, 15, 1 },
        StabilizerCase { "SmoothingHigh", "smoothingSpinBox", 1000, 15, 5, 6, 1000, 1 },
        StabilizerCase { "SmoothingLow", "smoothingSpinBox", 0, 15, 5, 6, 1, 1 },
        StabilizerCase { "ZoomDisabled", "optzoomComboBox", 0, 15, 5, 6, 15, 0 },
        StabilizerCase { "ZoomAdaptive", "optzoomComboBox", 2, 15, 5, 6, 15, 2 }),
    [](const ::testing::TestParamInfo<StabilizerCase>& info) { return std::string(info.param.name); });

// Walks the panel through a full round: edit, apply, leave, return, reset. The advanced mark
// belongs to the settings in the advanced part, so a changed accuracy leaves it off and a changed
// step size turns it on.
TEST_F(EffectsToolTest, StabilizerShowsStoredSettingsAndResetsToDefaults)
{
    Open(uid, Keys::GUI_EFFECT_STABILIZER);
    StabilizerSettingsWidget* panel = Stabilizer();
    EXPECT_FALSE(panel->HasAdvancedIndication());
    panel->findChild<QSpinBox*>("accuracySpinBox")->setValue(10);
    EXPECT_FALSE(panel->HasAdvancedIndication());
    panel->findChild<QSpinBox*>("stepsizeSpinBox")->setValue(7);
    EXPECT_TRUE(panel->HasAdvancedIndication());
    ApplyButton()->click();
    ASSERT_TRUE(On<Proc::SettingsEffectStabilizer>(ListItem(uid)));

    // Going to another page and back makes the panel load the stored settings again, so the values
    // 10 and 7 below come from the item and not from what was typed.
    Open(uid, Keys::GUI_EFFECT_EFFECTS);
    Open(uid, Keys::GUI_EFFECT_STABILIZER);
    EXPECT_EQ(panel->findChild<QSlider*>("accuracySlider")->value(), 10);
    EXPECT_EQ(panel->findChild<QSlider*>("stepsizeSlider")->value(), 7);

    // Reset takes the settings off the item and returns the controls to their defaults, but
    // whether the panel is unfolded is the user's choice and must stay as it was.
    const bool expanded = panel->IsExpanded();
    ResetButton()->click();
    EXPECT_FALSE(On<Proc::SettingsEffectStabilizer>(ListItem(uid)));
    EXPECT_EQ(panel->findChild<QSlider*>("accuracySlider")->value(), 15);
    EXPECT_EQ(panel->findChild<QSpinBox*>("stepsizeSpinBox")->value(), 6);
    EXPECT_EQ(panel->findChild<QComboBox*>("optzoomComboBox")->currentIndex(), 1);
    EXPECT_EQ(panel->IsExpanded(), expanded);
}

// Stabilisation and the one-click looks are refused together on one file, whichever came first;
// each is applied alone as before.
TEST_F(EffectsToolTest, StabilisationAndLooksAreNeverAppliedTogether)
{
    QStringList alerts;
    effects->GetEffectController()->SetAlert([&alerts](const QString& title, const QString&) { alerts << title; });
    // A second item of the same clip, so that the other order of the two tools starts from a file
    // without edits.
    const std::uint32_t other = items.Add(clip);
    struct Case {
        std::uint32_t item;
        bool lookFirst;
    };
    for (const Case& c : { Case { uid, true }, Case { other, false } }) {
        SCOPED_TRACE(c.lookFirst);
        alerts.clear();
        const auto look = [&] {
            Open(c.item, Keys::GUI_EFFECT_EFFECTS);
            Click(Keys::EFFECT_WHITE_BLACK);
            ApplyButton()->click();
        };
        const auto stabilise = [&] {
            Open(c.item, Keys::GUI_EFFECT_STABILIZER);
            Stabilizer()->findChild<QSpinBox*>("shakinessSpinBox")->setValue(8);
            ApplyButton()->click();
        };
        if (c.lookFirst) {
            look();
            EXPECT_TRUE(alerts.isEmpty());
            stabilise();
        } else {
            stabilise();
            EXPECT_TRUE(alerts.isEmpty());
            look();
        }
        // Exactly one alert is expected, raised by the second tool's Apply; the first one was
        // checked to pass silently.
        EXPECT_EQ(alerts, QStringList { QStringLiteral("Incompatible Tools") });
        // The tool that came first stays on the item and the refused one leaves nothing there. For
        // uid that is the look, for the other item the stabiliser.
        EXPECT_EQ(On<Proc::SettingsEffectRetroColors>(ListItem(c.item)) != nullptr, c.lookFirst);
        EXPECT_EQ(On<Proc::SettingsEffectStabilizer>(ListItem(c.item)) != nullptr, !c.lookFirst);
        // The refused edit stays to be reset, not applied.
        ResetButton()->click();
    }

    // Left with "Apply" as the answer, a refused edit is dropped: no later Apply takes it along.
    effects->GetEffectController()->SetQuestion([] {
        return EffectController::Answer { EffectController::UnappliedChangesDecision::Apply, false };
    });
    // The item still carries the black and white look from the first round, so this stabiliser
    // edit cannot be applied. Changing the page asks the question, and the answer Apply runs into
    // the same refusal.
    Open(uid, Keys::GUI_EFFECT_STABILIZER);
    Stabilizer()->findChild<QSpinBox*>("shakinessSpinBox")->setValue(9);
    Open(uid, Keys::GUI_EFFECT_EFFECTS);
    EXPECT_FALSE(On<Proc::SettingsEffectStabilizer>(WorkingCopy()));
    // Sharpening is accepted beside the look, so this Apply does go through and would carry the
    // stabiliser along if the working copy still held it.
    Click(Keys::EFFECT_SHARPEN_HIGH);
    ApplyButton()->click();
    EXPECT_FALSE(On<Proc::SettingsEffectStabilizer>(ListItem(uid)));
    EXPECT_TRUE(On<Proc::SettingsEffectSharpen>(ListItem(uid)));
}

// Gives the mean shift between frames of a decoded file in pixels. The frame count is checked with
// EXPECT because the ASSERT macros return without a value and cannot be used in a function that
// returns a double.
double MeanMotion(const std::string& path)
{
    const Zelmar::Test::DecodedVideo video = Zelmar::Test::MediaProbe::DecodeVideo(path);
    EXPECT_GT(video.frames.size(), 10u) << path;
    return Zelmar::Test::FrameMotion::MeanShift(video.frames, 10);
}

TEST_F(EffectsToolTest, StabilizedConversionShakesLess)
{
    // The vid.stab filters are an optional part of libavfilter, so a build without them skips the
    // conversion instead of failing it. The mapping tests above compare names and options and do
    // not need this check.
    if (!avfilter_get_by_name("vidstabdetect") || !avfilter_get_by_name("vidstabtransform")) {
        GTEST_SKIP() << "this libavfilter has no vid.stab filters";
    }
    Zelmar::Test::VideoSpec spec;
    spec.seconds = 2.0;
    // The source is made to shake by a known amount, and without sound, which plays no part in the
    // measurement.
    spec.shakePixels = 6;
    spec.audioTracks = 0;
    const std::string shaky = media->Make(spec);
    const std::uint32_t item = items.Add(shaky);
    // As a person reaches it: the tool bar's button opens the stabiliser's page.
    effects->SetCurrentItem(item);
    Ostrel::EffectsToolBarButton* button = window->GetEffectsToolBar()->GetButton(Keys::GUI_EFFECT_STABILIZER);
    // The button has to exist before it is asked anything. Should it be disabled, its tool tip is
    // printed, as the reason is likely to be found there.
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled()) << button->toolTip().toStdString();
    button->click();
    ASSERT_EQ(effects->GetEffectController()->GetActiveEffectId(), Keys::GUI_EFFECT_STABILIZER);
    const auto* pages = window->GetEffectsWidget()->findChild<QStackedWidget*>("effectSettingsStackedWidget");
    ASSERT_TRUE(pages);
    // The active effect's identifier alone does not prove that the panel is visible; the current
    // page of the stack must also contain it.
    EXPECT_TRUE(pages->currentWidget()->isAncestorOf(Stabilizer()));
    Stabilizer()->findChild<QSpinBox*>("shakinessSpinBox")->setValue(8);
    Stabilizer()->findChild<QSpinBox*>("smoothingSpinBox")->setValue(30);
    ApplyButton()->click();
    ASSERT_TRUE(On<Proc::SettingsEffectStabilizer>(ListItem(item)));

    QTemporaryDir out;
    const std::string output = out.filePath("steady.mp4").toStdString();
    ListItem(item)->SetDestinationPath(ioPath(output));
    Transcoder transcoder;
    // Atomic, so that the result handler may set it from another thread while the test pumps
    // events.
    std::atomic<bool> done { false };
    // The handler takes any result, a failure too, as the end of the wait. That the conversion
    // worked is shown afterwards by decoding the output and measuring it.
    transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult&) { done = true; });
    transcoder.Start({ ListItem(item) });
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return done.load(); }, 120000));

    const double before = MeanMotion(shaky);
    const double after = MeanMotion(output);
    std::cout << "[ measured ] mean frame-to-frame motion " << before << " px -> " << after << " px" << std::endl;
    // The first limit makes sure the source really shakes, as a ratio taken from a still clip
    // would mean nothing. The second asks for less than 60 percent of that motion: 5.0 pixels
    // before would allow just under 3.0 after.
    EXPECT_GT(before, 2.0);
    EXPECT_LT(after, 0.6 * before);
    // Still, and still a picture: the pattern is there, not a blank frame.
    const Zelmar::Test::DecodedVideo steady = Zelmar::Test::MediaProbe::DecodeVideo(output);
    // Must stop the test when nothing was decoded, because back() on an empty list is undefined.
    ASSERT_FALSE(steady.frames.empty());
    EXPECT_GT(StatsOf(steady.frames.back()).edges, 2.0);
}

// --- Screenshots of the panels in the editor window ---

QString ScreenshotFolder()
{
    // The test runs from <build>/tests/app.
    const QString folder
        = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../screenshots"));
    // Makes the missing parent folders too and does nothing when the folder is already there.
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

TEST_F(EffectsToolTest, ScreenshotsOfTheStabilisationLooksAndLosslessSavePanels)
{
    // The pictures are meant for looking at: they are not compared with anything, and the checks
    // cover just that each one could be written.
    window->resize(1134, 690);
    window->show();
    Open(uid, Keys::GUI_EFFECT_STABILIZER);
    Stabilizer()->findChild<QToolButton*>("advancedSettingsButton")->click();
    Stabilizer()->findChild<QSpinBox*>("smoothingSpinBox")->setValue(30);
    // Lets the pending layout and paint events run, so that the grab shows the panel with its new
    // value.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(ScreenshotFolder() + QStringLiteral("/stabilizer-panel.png")));
    // The look tiles, whose pictures are drawn as they are first shown.
    Open(uid, Keys::GUI_EFFECT_EFFECTS);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(ScreenshotFolder() + QStringLiteral("/looks-panel.png")));

    Ostrel::ItemLosslessSaverWidget lossless;
    lossless.SetClearAllEffectsToolTip(QStringLiteral("Clear all effects"));
    // The widget has no parent and so no layout to size it. expandedTo takes the larger value in
    // each direction: a hint of 250 by 180 becomes 320 by 180, while a wider hint is kept.
    lossless.resize(lossless.sizeHint().expandedTo(QSize(320, 0)));
    lossless.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(lossless.grab().save(ScreenshotFolder() + QStringLiteral("/lossless-save-panel.png")));
    // The same widget is grabbed a second time with its progress showing.
    lossless.SetProgressEnabled(true);
    lossless.SetProgress(40);
    QCoreApplication::processEvents();
    EXPECT_TRUE(lossless.grab().save(ScreenshotFolder() + QStringLiteral("/lossless-save-panel-progress.png")));
    window->hide();
}

} // namespace
} // namespace Zelmar
