// The editor's Adjust audio and Adjust video panels offscreen, driven as a person drives them
// through the effect controller: what each control writes on the working copy, what the
// conversion core makes of it, what a reopened item shows, and real conversions of a small clip.
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/AdjustAudioSettingsWidget.h"
#include "Effect/SettingsWidgets/AdjustVideoSettingsWidget.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/ProcessingSettings/DeprecatedSettingsEffectDenoiseChromaLuma.h"
#include "media/ProcessingSettings/SettingsAudioNoiseGate.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsEffectMagicEnhance.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <QCheckBox>
#include <QColor>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>

namespace Zelmar {
namespace {

namespace Keys = Ostrel::EffectKeys;

// Looks a settings object up by the class id of T. The result is null when the stream has no such
// object or it is of another type, and the tests use null to tell that a setting was never written
// or was taken off again.
template <class T> std::shared_ptr<T> Stored(const Proc::SettingsEditStreamPtr& stream)
{
    return std::dynamic_pointer_cast<T>(stream->GetSettings(T::CLASS_ID, std::string()));
}

// One filter of a chain by name, or none.
std::optional<Proc::FilterStep> FilterOf(const Proc::FilterChain& chain, const std::string& name)
{
    // The first match wins. A chain may hold several filters of one name, as the two normalize
    // steps in the test of the automatic switches, and those have to be counted by hand.
    for (const Proc::FilterStep& step : chain) {
        if (step.name == name) {
            return step;
        }
    }
    return std::nullopt;
}

// A missing option gives a text that no expected value equals, so the comparison fails with a
// readable message instead of needing a check of its own.
std::string OptionOf(const Proc::FilterStep& step, const std::string& option)
{
    for (const auto& entry : step.options) {
        if (entry.first == option) {
            return entry.second;
        }
    }
    return "(none)";
}

// Shares the generated clips between the tests of a suite, since they are costly to make, and
// gives each test its own item list, settings and controller. An edit goes from a panel's control
// to the controller's working copy; Apply takes it to the item in the list. Most checks compare
// these two places, so it matters whether a test reads Copy(uid) or items.GetItem(uid).
class AdjustPanelsTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        // Comes before anything that could open a sound device, as the controllers are made later,
        // in SetUp.
        PlayerTest::UseDummyAudio();
        media = std::make_unique<Zelmar::Test::MediaFixture>();
        Zelmar::Test::VideoSpec spec;
        spec.seconds = 1.0;
        clip = media->Make(spec);
        // The same spec is changed and used again, so the two-track file also lasts one second.
        // The shaky clip starts from a fresh spec and keeps the default length.
        spec.audioTracks = 2;
        spec.container = "mkv";
        spec.fileName = "two-tracks.mkv";
        twoTracks = media->Make(spec);
        Zelmar::Test::VideoSpec shaky;
        shaky.shakePixels = 3;
        shaky.fileName = "shaky.mp4";
        handheld = media->Make(shaky);
    }
    // Googletest calls this pair once for each suite, so the conversion suite derived from this
    // class makes its own clips after these are dropped.
    static void TearDownTestSuite() { media.reset(); }

    void SetUp() override
    {
        controller = std::make_unique<EffectController>(items, nullptr, nullptr, settings);
        // Where the controller would ask a person about unapplied changes, it gets Apply as the
        // answer at once, so no test waits for a dialog.
        controller->SetQuestion([] {
            EffectController::Answer answer;
            answer.decision = EffectController::UnappliedChangesDecision::Apply;
            return answer;
        });
        EffectsWidget* page = controller->GetPlayerWidget()->GetEffectsWidget();
        audio = page->GetAdjustAudioWidget();
        video = page->GetAdjustVideoWidget();
        ASSERT_NE(audio, nullptr);
        ASSERT_NE(video, nullptr);
    }
    // The controller was built with items and settings, so it goes first. The audio and video
    // pointers come from its player widget and must not be used after this.
    void TearDown() override { controller.reset(); }

    // Makes the file current and opens the tool on it.
    std::uint32_t Open(const std::string& path, const std::string& tool)
    {
        // Each call adds a new item, even for a path that was added before, so a loop over cases
        // starts from an unedited file each time. The item has to be current before the tool is
        // opened on it.
        const std::uint32_t uid = items.Add(path);
        controller->SetCurrentItem(uid);
        controller->ActivateEffect(tool);
        return uid;
    }

    template <class T> T* Control(QWidget* panel, const char* name)
    {
        // ASSERT cannot be used in a function that returns a value, so a missing control is
        // reported by its name here and the caller still gets null.
        T* control = panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // The working copy that the panels write to. It equals the item in the list when nothing is
    // left to apply.
    std::shared_ptr<DataItem> Copy(std::uint32_t uid) const { return controller->GetItem(uid); }

    // Asks the core which video filters it would build from the working copy as it is now, applied
    // or not, without converting anything. Only the first video and the first audio stream take
    // part.
    Proc::FilterChain VideoChain(std::uint32_t uid)
    {
        const std::shared_ptr<DataItem> item = Copy(uid);
        OstrelCore::PresetEncoding preset;
        preset.hasVideo = true;
        return OstrelCore::ProcessingFilterMapper::Map(item->GetVideoStreams().front(), item->GetAudioStreams().front(),
            { 320, 240, 1, 1 }, preset, ioPath(folder.path().toStdString()), false)
            .video;
    }

    static std::unique_ptr<Zelmar::Test::MediaFixture> media;
    static std::string clip;
    static std::string twoTracks;
    static std::string handheld;
    PlayerTest::ItemSource items;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    std::unique_ptr<EffectController> controller;
    AdjustAudioSettingsWidget* audio = nullptr;
    AdjustVideoSettingsWidget* video = nullptr;
    // Belongs to one test's fixture object, so two tests can both write a plain.mp4 without
    // meeting.
    QTemporaryDir folder;
};

std::unique_ptr<Zelmar::Test::MediaFixture> AdjustPanelsTest::media;
std::string AdjustPanelsTest::clip;
std::string AdjustPanelsTest::twoTracks;
std::string AdjustPanelsTest::handheld;

// ---- Adjust audio ----

TEST_F(AdjustPanelsTest, AudioControlsWriteEveryTrackAndTheCoreFiltersThem)
{
    // Zero is a real value for both the volume and the gate level, so NAN marks the absence of a
    // setting instead. NAN never compares equal, not even to itself, which is why the checks below
    // go through std::isnan.
    struct Case {
        const char* name;
        std::function<void(AdjustPanelsTest&)> act;
        double volume; // stored factor; NAN: no volume settings
        bool normalize;
        double gate; // stored level; NAN: no gate
        const char* volumeFilter; // the core's volume option; nullptr: no volume filter
        const char* gateThreshold; // the core's agate threshold; nullptr: no gate filter
        bool edited = true; // the working copy differs from the file
    };
    // The stored volume is the percentage divided by 100, so 150 becomes 1.5, and a factor of 1
    // adds no volume filter. The gate level is stored in dB, while the filter takes an amplitude:
    // 10^(-30/20) = 0.0316228.
    const Case cases[] = {
        { "150 %", [](AdjustPanelsTest& t) { t.Control<QSlider>(t.audio, "volumeSlider")->setValue(150); }, 1.5,
            false, NAN, "1.5", nullptr },
        { "0 % is silence", [](AdjustPanelsTest& t) { t.Control<QSlider>(t.audio, "volumeSlider")->setValue(0); },
            0.0, false, NAN, "0", nullptr },
        { "400 % is the top", [](AdjustPanelsTest& t) { t.Control<QSlider>(t.audio, "volumeSlider")->setValue(400); },
            4.0, false, NAN, "4", nullptr },
        { "past the top stays 400 %",
            [](AdjustPanelsTest& t) { t.Control<QSpinBox>(t.audio, "volumeSpinBox")->setValue(999); }, 4.0, false, NAN,
            "4", nullptr },
        { "typed 115 %", [](AdjustPanelsTest& t) { t.Control<QSpinBox>(t.audio, "volumeSpinBox")->setValue(115); },
            1.15, false, NAN, "1.15", nullptr },
        { "normalize at 100 % still writes the volume",
            [](AdjustPanelsTest& t) { t.Control<QCheckBox>(t.audio, "normalizeVolumeCheckBox")->setChecked(true); },
            1.0, true, NAN, nullptr, nullptr },
        { "remove noise at the reset level -30 dB",
            [](AdjustPanelsTest& t) { t.Control<QCheckBox>(t.audio, "removeNoiseCheckBox")->setChecked(true); }, NAN,
            false, -30.0, nullptr, "0.0316228" },
        { "noise level 0 dB gates nothing",
            [](AdjustPanelsTest& t) {
                // The box comes first, because the level is written only while noise removal is
                // on.
                t.Control<QCheckBox>(t.audio, "removeNoiseCheckBox")->setChecked(true);
                // 0 dB is stored as a level like the others, but the core leaves the gate filter
                // out for it.
                t.Control<QSlider>(t.audio, "noiseLevelSlider")->setValue(0);
            },
            NAN, false, 0.0, nullptr, nullptr },
        { "noise level below the range stays -30 dB",
            [](AdjustPanelsTest& t) {
                t.Control<QCheckBox>(t.audio, "removeNoiseCheckBox")->setChecked(true);
                // setValue clamps to the box's range, so -80 arrives as -30.
                t.Control<QSpinBox>(t.audio, "noiseLevelSpinBox")->setValue(-80);
            },
            NAN, false, -30.0, nullptr, "0.0316228" },
        { "noise removed again",
            [](AdjustPanelsTest& t) {
                t.Control<QCheckBox>(t.audio, "removeNoiseCheckBox")->setChecked(true);
                // Unchecking removes the settings object rather than storing an off state. The
                // copy then equals the file again, which makes this the one case where Apply stays
                // inactive.
                t.Control<QCheckBox>(t.audio, "removeNoiseCheckBox")->setChecked(false);
            },
            NAN, false, NAN, nullptr, nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file with two sound tracks, so that the loop below would catch an edit written to the
        // first track alone.
        const std::uint32_t uid = Open(twoTracks, Keys::GUI_EFFECT_ADJUST_AUDIO);
        c.act(*this);
        const auto tracks = Copy(uid)->GetAudioStreams();
        ASSERT_EQ(tracks.size(), 2u);
        for (const Proc::SettingsEditStreamPtr& track : tracks) {
            const auto volume = Stored<Proc::SettingsFilterAudioVolume>(track);
            // Both sides are reduced to present or absent, so a setting that is there without
            // being expected fails as well as a missing one. It is an ASSERT because the values
            // below are read through the pointer.
            ASSERT_EQ(volume != nullptr, !std::isnan(c.volume));
            if (volume) {
                EXPECT_DOUBLE_EQ(volume->GetVolume(), c.volume);
                EXPECT_EQ(volume->GetNormalize(), c.normalize);
            }
            const auto gate = Stored<Proc::SettingsAudioNoiseGate>(track);
            ASSERT_EQ(gate != nullptr, !std::isnan(c.gate));
            if (gate) {
                EXPECT_DOUBLE_EQ(gate->GetLevel(), c.gate);
            }
            const Proc::FilterChain chain = OstrelCore::ProcessingFilterMapper::MapAudio(track);
            const auto volumeFilter = FilterOf(chain, "volume");
            ASSERT_EQ(volumeFilter.has_value(), c.volumeFilter != nullptr);
            if (volumeFilter) {
                EXPECT_EQ(OptionOf(*volumeFilter, "volume"), c.volumeFilter);
            }
            // Normalising shows up as a filter of its own, independent of the volume filter: at
            // 100 % there is a loudnorm step and no volume step.
            EXPECT_EQ(FilterOf(chain, "loudnorm").has_value(), c.normalize);
            const auto gateFilter = FilterOf(chain, "agate");
            ASSERT_EQ(gateFilter.has_value(), c.gateThreshold != nullptr);
            if (gateFilter) {
                EXPECT_EQ(OptionOf(*gateFilter, "threshold"), c.gateThreshold);
            }
        }
        // Has to be read before Reset, which drops the edit this case made.
        EXPECT_EQ(controller->IsApplyActive(), c.edited);
        controller->Reset();
    }
}

TEST_F(AdjustPanelsTest, AudioSettingsComeBackWhenTheItemIsOpenedAgain)
{
    // Applies one set of values, leaves the item and comes back to it, so the panel has to rebuild
    // its controls from the stored settings instead of keeping what it last showed.
    const std::uint32_t uid = Open(clip, Keys::GUI_EFFECT_ADJUST_AUDIO);
    Control<QSpinBox>(audio, "volumeSpinBox")->setValue(115);
    Control<QCheckBox>(audio, "removeNoiseCheckBox")->setChecked(true);
    Control<QSlider>(audio, "noiseLevelSlider")->setValue(-12);
    controller->Apply();
    EXPECT_TRUE(controller->IsEffectApplied(Keys::GUI_EFFECT_ADJUST_AUDIO));
    // Away to another tool, the window closed, and the file opened again.
    controller->ActivateEffect(Keys::GUI_EFFECT_ADJUST_COLORS);
    controller->OnPlayerCloseRequest();
    controller->SetCurrentItem(uid);
    controller->ActivateEffect(Keys::GUI_EFFECT_ADJUST_AUDIO);

    // As doubles, 1.15 * 100 comes out slightly below 115, so a conversion that cut off the
    // fraction would show 114. The load has to round.
    EXPECT_EQ(Control<QSlider>(audio, "volumeSlider")->value(), 115) << "1.15 is 115 %, not 114 %";
    EXPECT_EQ(Control<QSpinBox>(audio, "volumeSpinBox")->value(), 115);
    EXPECT_TRUE(Control<QCheckBox>(audio, "removeNoiseCheckBox")->isChecked()) << "the saved gate shows";
    EXPECT_TRUE(Control<QSlider>(audio, "noiseLevelSlider")->isEnabled());
    EXPECT_EQ(Control<QSlider>(audio, "noiseLevelSlider")->value(), -12);
    EXPECT_EQ(Control<QSpinBox>(audio, "noiseLevelSpinBox")->value(), -12);
    EXPECT_FALSE(controller->IsApplyActive()) << "loading is not an edit";
    // Apply and Reset answer different questions: nothing differs from the file now, but the file
    // itself carries settings that can be taken off.
    EXPECT_TRUE(controller->IsResetActive());
    EXPECT_TRUE(*Copy(uid) == *items.GetItem(uid));

    // Unchecking the shown box takes the gate off; Reset takes everything off the file.
    Control<QCheckBox>(audio, "removeNoiseCheckBox")->setChecked(false);
    // This reads the working copy, as unchecking alone changes nothing in the list. After Reset
    // the checks turn to the item in the list.
    EXPECT_EQ(Stored<Proc::SettingsAudioNoiseGate>(Copy(uid)->GetAudioStreams().front()), nullptr);
    controller->Reset();
    EXPECT_EQ(Stored<Proc::SettingsFilterAudioVolume>(items.GetItem(uid)->GetAudioStreams().front()), nullptr);
    EXPECT_FALSE(controller->IsEffectApplied(Keys::GUI_EFFECT_ADJUST_AUDIO));
    EXPECT_EQ(Control<QSlider>(audio, "volumeSlider")->value(), 100);
}

// Typed into the number box, a noise level below the range ends at its lowest, -30 dB, not at
// the "-4" left when the last key was refused.
TEST_F(AdjustPanelsTest, ANoiseLevelTypedBeyondTheRangeIsHeldToIt)
{
    const std::uint32_t uid = Open(clip, Keys::GUI_EFFECT_ADJUST_AUDIO);
    Control<QCheckBox>(audio, "removeNoiseCheckBox")->setChecked(true);
    // The start at -12 matters: -30 is also the level that the box begins with, so without it the
    // result could not be told from an untouched value.
    Control<QSlider>(audio, "noiseLevelSlider")->setValue(-12);
    auto* box = Control<QSpinBox>(audio, "noiseLevelSpinBox");
    box->selectAll();
    // Typed keys pass the box's validator one by one, unlike setValue, which clamps the finished
    // number. Selecting everything first makes the typed text replace the old value, and Return
    // ends the typing.
    QTest::keyClicks(box, QStringLiteral("-45"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->value(), -30);
    EXPECT_EQ(Control<QSlider>(audio, "noiseLevelSlider")->value(), -30);
    const auto gate = Stored<Proc::SettingsAudioNoiseGate>(Copy(uid)->GetAudioStreams().front());
    ASSERT_NE(gate, nullptr);
    EXPECT_DOUBLE_EQ(gate->GetLevel(), -30.0);
}

TEST_F(AdjustPanelsTest, QuietFileWarnsUntilNormalizedAndBoostVolumeChecksIt)
{
    // Uses Add rather than Open, because the low volume mark has to be on the item before the
    // controller takes its working copy.
    const std::uint32_t quiet = items.Add(clip);
    items.GetItem(quiet)->SetLowVolume(true);
    controller->SetCurrentItem(quiet);
    controller->ActivateEffect(Keys::GUI_EFFECT_ADJUST_AUDIO);
    QWidget* warning = Control<QWidget>(audio, "lowVolumeWarningWidget");
    EXPECT_FALSE(warning->isHidden());
    Control<QCheckBox>(audio, "normalizeVolumeCheckBox")->setChecked(true);
    EXPECT_TRUE(warning->isHidden());
    // Takes the normalising off again, so that the checked box below can come only from the boost
    // request.
    controller->Reset();

    // "Boost Volume" of the row: the tool opens with normalisation checked and Apply offered.
    EXPECT_EQ(controller->PrepareAudioEditor(), audio);
    // The request is remembered and takes effect when the tool opens, so the test moves to another
    // tool and back. The change is written to the working copy like a click, and therefore Apply
    // becomes active.
    controller->ActivateEffect(Keys::GUI_EFFECT_ADJUST_COLORS);
    controller->ActivateEffect(Keys::GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_TRUE(Control<QCheckBox>(audio, "normalizeVolumeCheckBox")->isChecked());
    EXPECT_TRUE(warning->isHidden());
    EXPECT_TRUE(controller->IsApplyActive());
    EXPECT_TRUE(Stored<Proc::SettingsFilterAudioVolume>(Copy(quiet)->GetAudioStreams().front())->GetNormalize());

    // Opens a second item of the same clip, without the low volume mark. A request that was not
    // cleared on its first use would check the box here too.
    const std::uint32_t loud = Open(clip, Keys::GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_FALSE(Control<QCheckBox>(audio, "normalizeVolumeCheckBox")->isChecked()) << "the request is used once";
    EXPECT_TRUE(warning->isHidden());
    EXPECT_NE(loud, quiet);
}

// While the slider is held, edits reach the working copy at once but the preview waits for a
// delayed rebuild. The release rebuilds right away. This keeps a drag fluent without losing its
// last position.
TEST_F(AdjustPanelsTest, DraggingASliderRebuildsThePreviewOnlyNowAndThen)
{
    const std::uint32_t uid = Open(clip, Keys::GUI_EFFECT_ADJUST_AUDIO);
    int rebuilds = 0;
    QObject::connect(controller.get(), &EffectController::UpdatePlayer, [&rebuilds] { ++rebuilds; });
    QSlider* slider = Control<QSlider>(audio, "volumeSlider");
    slider->setSliderDown(true);
    // 200 steps with no return to the event loop, so a rebuild that is put off with a timer cannot
    // run before PumpUntil, and a count above zero here means that a step rebuilt directly.
    for (int value = 101; value <= 300; ++value) {
        slider->setValue(value);
    }
    EXPECT_EQ(rebuilds, 0) << "no rebuild per step of the drag";
    EXPECT_DOUBLE_EQ(Stored<Proc::SettingsFilterAudioVolume>(Copy(uid)->GetAudioStreams().front())->GetVolume(), 3.0)
        << "the working copy follows every step";
    EXPECT_TRUE(FileListTest::PumpUntil([&rebuilds] { return rebuilds == 1; }, 2000)) << "a held drag still shows";
    // Moves once more while still held, so that the release has something new to show: the count
    // goes from 1 to 2.
    slider->setValue(250);
    slider->setSliderDown(false);
    EXPECT_EQ(rebuilds, 2) << "the release shows where the drag ended";
}

// Values set without a held slider, as by a key or by typing, must not wait for a drag to end. A
// slider and its number box also update each other, and that echo must not cause a second rebuild.
TEST_F(AdjustPanelsTest, AStepOutsideADragRebuildsThePreviewOnce)
{
    struct Case {
        std::string effect;
        const char* toggle; // a box that must be on before the control writes; nullptr: none
        const char* control; // a slider or a number box
        int value;
    };
    const Case cases[] = {
        { Keys::GUI_EFFECT_ADJUST_AUDIO, nullptr, "volumeSlider", 150 },
        { Keys::GUI_EFFECT_ADJUST_AUDIO, nullptr, "volumeSpinBox", 115 },
        { Keys::GUI_EFFECT_ADJUST_AUDIO, "removeNoiseCheckBox", "noiseLevelSlider", -10 },
        { Keys::GUI_EFFECT_ADJUST_AUDIO, "removeNoiseCheckBox", "noiseLevelSpinBox", -12 },
        { Keys::GUI_EFFECT_ADJUST_COLORS, nullptr, "brightnessSlider", 20 },
        { Keys::GUI_EFFECT_ADJUST_COLORS, nullptr, "hueValueEdit", -30 },
        { Keys::GUI_EFFECT_ADJUST_COLORS, "denoiseCheckBox", "noiseSlider", 70 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Open(clip, c.effect);
        QWidget* panel = c.effect == Keys::GUI_EFFECT_ADJUST_AUDIO ? static_cast<QWidget*>(audio) : video;
        // Switched on before the counting starts, because checking the box is an edit too and its
        // rebuild would be counted.
        if (c.toggle) {
            Control<QCheckBox>(panel, c.toggle)->setChecked(true);
        }
        int rebuilds = 0;
        const QMetaObject::Connection counting
            = QObject::connect(controller.get(), &EffectController::UpdatePlayer, [&rebuilds] { ++rebuilds; });
        // The table names both kinds of control. The lookup by type gives null for a number box,
        // which selects the other branch, where Control reports a name that fits neither.
        if (auto* slider = panel->findChild<QSlider*>(c.control)) {
            slider->setValue(c.value);
        } else {
            Control<QSpinBox>(panel, c.control)->setValue(c.value);
        }
        EXPECT_EQ(rebuilds, 1) << "one step, one rebuild";
        // The lambda refers to a counter that ends with this pass of the loop, and both Reset and
        // the next Open may still rebuild the preview.
        QObject::disconnect(counting);
        controller->Reset();
    }
}

// ---- Adjust video ----

TEST_F(AdjustPanelsTest, VideoControlsWriteTheColoursAndTheCoreFiltersThem)
{
    struct Case {
        const char* slider;
        int value;
        int brightness, contrast, hue; // stored
        double saturation;
        const char* filter; // the filter the core adds, nullptr: none
        const char* option;
        const char* optionValue;
        int readBack; // the slider after the item is opened again
    };
    // Stored values follow the sliders, except that saturation becomes 1 + value / 100 and a
    // negative hue gets 360 added, so -90 is kept as 270. The core scales further: brightness 51 /
    // 255 = 0.2, contrast 1 + 127 / 127 = 2. A hue of -180 is the same turn as 180; the slider
    // stops at -179, which is stored as 181 and read back as -179.
    const Case cases[] = {
        { "brightnessSlider", 255, 255, 0, 0, 1.0, "eq", "brightness", "1", 255 },
        { "brightnessSlider", -255, -255, 0, 0, 1.0, "eq", "brightness", "-1", -255 },
        { "brightnessSlider", 51, 51, 0, 0, 1.0, "eq", "brightness", "0.2", 51 },
        { "contrastSlider", 127, 0, 127, 0, 1.0, "eq", "contrast", "2", 127 },
        { "contrastSlider", -127, 0, -127, 0, 1.0, "eq", "contrast", "0", -127 },
        { "saturationSlider", 50, 0, 0, 0, 1.5, "eq", "saturation", "1.5", 50 },
        { "saturationSlider", -100, 0, 0, 0, 0.0, "eq", "saturation", "0", -100 },
        { "saturationSlider", 100, 0, 0, 0, 2.0, "eq", "saturation", "2", 100 },
        { "saturationSlider", 13, 0, 0, 0, 1.13, "eq", "saturation", "1.13", 13 },
        { "hueSlider", -90, 0, 0, 270, 1.0, "hue", "h", "270", -90 },
        { "hueSlider", 180, 0, 0, 180, 1.0, "hue", "h", "180", 180 },
        { "hueSlider", -180, 0, 0, 181, 1.0, "hue", "h", "181", -179 },
        { "hueSlider", 1, 0, 0, 1, 1.0, "hue", "h", "1", 1 },
        // Back at neutral the settings are still written, and the core adds nothing.
        { "brightnessSlider", 0, 0, 0, 0, 1.0, nullptr, nullptr, nullptr, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " " + std::to_string(c.value));
        const std::uint32_t uid = Open(clip, Keys::GUI_EFFECT_ADJUST_COLORS);
        QSlider* slider = Control<QSlider>(video, c.slider);
        // A slider that already stands at 0 sends no change for setValue(0), and nothing would be
        // written. Moving it to 10 first makes the return to neutral a real edit.
        if (c.value == 0) {
            slider->setValue(10);
        }
        slider->setValue(c.value);
        const auto stored = Stored<Proc::SettingsEffectMagicEnhance>(Copy(uid)->GetVideoStreams().front());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetBrightness(), c.brightness);
        EXPECT_EQ(stored->GetContrast(), c.contrast);
        EXPECT_EQ(stored->hue, c.hue);
        EXPECT_DOUBLE_EQ(stored->GetSaturation(), c.saturation);
        const Proc::FilterChain chain = VideoChain(uid);
        if (c.filter) {
            const auto filter = FilterOf(chain, c.filter);
            ASSERT_TRUE(filter.has_value());
            EXPECT_EQ(OptionOf(*filter, c.option), c.optionValue);
        } else {
            // Both filters are looked for, since brightness, contrast and saturation share one and
            // hue has its own.
            EXPECT_FALSE(FilterOf(chain, "eq").has_value());
            EXPECT_FALSE(FilterOf(chain, "hue").has_value());
        }
        controller->Apply();
        // The hue is the value most likely to go wrong here, as 270 in the settings must appear as
        // -90 on a slider that ends at 180.
        EXPECT_EQ(slider->value(), c.readBack);
        EXPECT_TRUE(controller->IsEffectApplied(Keys::GUI_EFFECT_ADJUST_COLORS)) << "even the neutral object counts";
        EXPECT_FALSE(controller->IsApplyActive());
        controller->Reset();
    }
}

// Auto contrast takes over brightness and leaves saturation free. Magic enhance takes over
// saturation and the auto contrast box itself, while hue and white balance stay usable. A control
// is enabled only when no switch holds it, so the test turns the switches off one at a time and
// checks what each one releases.
TEST_F(AdjustPanelsTest, AutomaticSwitchesDisableWhatTheyTakeOver)
{
    const std::uint32_t uid = Open(clip, Keys::GUI_EFFECT_ADJUST_COLORS);
    auto* magic = Control<QCheckBox>(video, "magicEnhanceCheckBox");
    auto* autoContrast = Control<QCheckBox>(video, "autoContrastCheckBox");
    auto* whiteBalance = Control<QCheckBox>(video, "autoWhiteBalanceCheckBox");
    QSlider* brightness = Control<QSlider>(video, "brightnessSlider");
    QSlider* saturation = Control<QSlider>(video, "saturationSlider");
    QSlider* hue = Control<QSlider>(video, "hueSlider");
    // Set before the slider is disabled, so that the later check can tell a value that was kept
    // from one that was cleared.
    brightness->setValue(30);
    autoContrast->setChecked(true);
    EXPECT_FALSE(brightness->isEnabled());
    EXPECT_TRUE(saturation->isEnabled());
    magic->setChecked(true);
    EXPECT_FALSE(autoContrast->isEnabled());
    EXPECT_TRUE(autoContrast->isChecked()) << "it keeps its check while disabled";
    EXPECT_FALSE(saturation->isEnabled());
    EXPECT_TRUE(hue->isEnabled());
    EXPECT_TRUE(whiteBalance->isEnabled());
    whiteBalance->setChecked(true);
    const auto stored = Stored<Proc::SettingsEffectMagicEnhance>(Copy(uid)->GetVideoStreams().front());
    EXPECT_EQ(stored->magicEnhance, 1);
    EXPECT_EQ(stored->autoContrast, 1);
    EXPECT_EQ(stored->autoWhiteBalance, 1);
    EXPECT_EQ(stored->GetBrightness(), 30) << "values of disabled controls are written all the same";
    const Proc::FilterChain chain = VideoChain(uid);
    // Counted in a loop because FilterOf stops at the first match and could not tell one normalize
    // step from two.
    int normalizers = 0;
    for (const Proc::FilterStep& step : chain) {
        normalizers += step.name == "normalize" ? 1 : 0;
    }
    EXPECT_EQ(normalizers, 2) << "white balance and auto contrast";
    // Turned off first while auto contrast is still checked. A handler that simply enabled
    // everything at this point would wrongly free the brightness slider.
    magic->setChecked(false);
    EXPECT_TRUE(autoContrast->isEnabled());
    EXPECT_TRUE(saturation->isEnabled());
    EXPECT_FALSE(brightness->isEnabled()) << "auto contrast still holds it";
    autoContrast->setChecked(false);
    EXPECT_TRUE(brightness->isEnabled());
}

// The slider sets the luma strength to a tenth of its value and the other three follow in fixed
// proportions: 40 gives luma 4, chroma 4 * 0.75 = 3, luma over time 4 * 1.5 = 6 and chroma over
// time 6 * 3 / 4 = 4.5. Worked out as that last ratio, a slider at 0 would divide zero by zero,
// which is why 0 has its own row.
TEST_F(AdjustPanelsTest, DenoiseStrengthsAcrossTheRangeAndNoneAtZero)
{
    struct Case {
        int slider;
        double luma, chroma, lumaTemporal, chromaTemporal;
        bool filtered;
    };
    const Case cases[] = {
        { 40, 4.0, 3.0, 6.0, 4.5, true },
        { 100, 10.0, 7.5, 15.0, 11.25, true },
        { 1, 0.1, 0.075, 0.15, 0.1125, true },
        { 0, 0.0, 0.0, 0.0, 0.0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        const std::uint32_t uid = Open(clip, Keys::GUI_EFFECT_ADJUST_COLORS);
        Control<QCheckBox>(video, "denoiseCheckBox")->setChecked(true);
        EXPECT_TRUE(Control<QSlider>(video, "noiseSlider")->isEnabled());
        EXPECT_TRUE(Control<QSpinBox>(video, "noiseSpin")->isEnabled());
        Control<QSpinBox>(video, "noiseSpin")->setValue(c.slider);
        const auto stored = Stored<Proc::DeprecatedSettingsEffectDenoiseChromaLuma>(Copy(uid)->GetVideoStreams().front());
        // Required at 0 as well: the object is stored with all strengths at zero while the box is
        // checked, and it is the core that leaves the filter out.
        ASSERT_NE(stored, nullptr);
        EXPECT_DOUBLE_EQ(stored->lumaSpatial, c.luma);
        EXPECT_DOUBLE_EQ(stored->chromaSpatial, c.chroma);
        EXPECT_DOUBLE_EQ(stored->lumaTemporal, c.lumaTemporal);
        EXPECT_DOUBLE_EQ(stored->chromaTemporal, c.chromaTemporal) << "never NaN";
        const auto filter = FilterOf(VideoChain(uid), "hqdn3d");
        ASSERT_EQ(filter.has_value(), c.filtered);
        if (filter) {
            // QString::number writes up to six significant digits without trailing zeros, so 4.0
            // is expected as "4" and 0.1 as "0.1".
            EXPECT_EQ(OptionOf(*filter, "luma_spatial"), QString::number(c.luma).toStdString());
        }
        // An applied setting leaves the copy equal to the file: nothing is left to apply.
        controller->Apply();
        EXPECT_FALSE(controller->IsApplyActive());
        EXPECT_TRUE(*Copy(uid) == *items.GetItem(uid));
        controller->Reset();
    }
    // Asks the conversion directly, so a NaN is caught here even if a panel or a stored object
    // would hide it.
    EXPECT_DOUBLE_EQ(AdjustVideoSettingsWidget::DenoiseOfSlider(0).chromaTemporal, 0.0);
}

TEST_F(AdjustPanelsTest, VideoSettingsComeBackWhenTheItemIsOpenedAgain)
{
    const std::uint32_t uid = Open(clip, Keys::GUI_EFFECT_ADJUST_COLORS);
    // Three kinds of stored value are put through the round trip: a factor, a wrapped angle and a
    // set of strengths that the slider position has to be recovered from.
    Control<QSlider>(video, "saturationSlider")->setValue(13);
    Control<QSlider>(video, "hueSlider")->setValue(-90);
    Control<QCheckBox>(video, "denoiseCheckBox")->setChecked(true);
    Control<QSlider>(video, "noiseSlider")->setValue(70);
    controller->Apply();
    controller->ActivateEffect(Keys::GUI_EFFECT_ADJUST_AUDIO);
    controller->OnPlayerCloseRequest();
    controller->SetCurrentItem(uid);
    // Checked before the tool is opened, so the mark has to come from the item's settings and not
    // from the panel's controls.
    EXPECT_TRUE(controller->IsEffectApplied(Keys::GUI_EFFECT_ADJUST_COLORS)) << "the tool bar marks the tool";
    controller->ActivateEffect(Keys::GUI_EFFECT_ADJUST_COLORS);

    // As doubles, (1.13 - 1) * 100 is slightly below 13, so the load has to round here as well.
    EXPECT_EQ(Control<QSlider>(video, "saturationSlider")->value(), 13) << "1.13 is 13, not 12";
    EXPECT_EQ(Control<QSlider>(video, "hueSlider")->value(), -90);
    EXPECT_EQ(Control<QSpinBox>(video, "hueValueEdit")->value(), -90);
    EXPECT_TRUE(Control<QCheckBox>(video, "denoiseCheckBox")->isChecked()) << "the saved denoising shows";
    EXPECT_TRUE(Control<QSlider>(video, "noiseSlider")->isEnabled());
    EXPECT_EQ(Control<QSlider>(video, "noiseSlider")->value(), 70);
    EXPECT_FALSE(controller->IsApplyActive()) << "loading is not an edit";
    EXPECT_TRUE(controller->IsResetActive());
    EXPECT_TRUE(*Copy(uid) == *items.GetItem(uid));

    controller->Reset();
    // This tool writes two settings objects, one for the colours and one for the denoising, and
    // Reset has to remove both from the item in the list.
    EXPECT_EQ(Stored<Proc::SettingsEffectMagicEnhance>(items.GetItem(uid)->GetVideoStreams().front()), nullptr);
    EXPECT_EQ(
        Stored<Proc::DeprecatedSettingsEffectDenoiseChromaLuma>(items.GetItem(uid)->GetVideoStreams().front()), nullptr);
    EXPECT_FALSE(controller->IsEffectApplied(Keys::GUI_EFFECT_ADJUST_COLORS));
    EXPECT_FALSE(Control<QCheckBox>(video, "denoiseCheckBox")->isChecked());
    EXPECT_EQ(Control<QSlider>(video, "hueSlider")->value(), 0);
}

// ---- Real conversions of the edited files ----

struct PictureStats {
    double luma = 0.0; // mean, 0..255
    double contrast = 0.0; // luma's standard deviation
    double saturation = 0.0; // mean HSV saturation, 0..255
    double detail = 0.0; // mean absolute difference of neighbouring pixels' luma
};

// Gathers all means in one pass by adding each pixel's share. A null picture has no pixels, so the
// loops do not run, nothing is divided by zero and all figures stay 0.
PictureStats StatsOf(const QImage& frame)
{
    PictureStats stats;
    const double count = double(frame.width()) * frame.height();
    double square = 0.0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor colour = frame.pixelColor(x, y);
            const double luma = 0.299 * colour.red() + 0.587 * colour.green() + 0.114 * colour.blue();
            stats.luma += luma / count;
            // The mean of the squares, from which the deviation follows below as the root of mean
            // square minus squared mean. Half black and half white gives 32512.5 - 127.5 * 127.5 =
            // 16256.25, and so a contrast of 127.5.
            square += luma * luma / count;
            stats.saturation += colour.hsvSaturation() / count;
            // The first column has no left neighbour. The sum is still divided by the number of
            // all pixels, which scales pictures of one size alike, so compare this figure only
            // between such pictures.
            if (x > 0) {
                const QColor left = frame.pixelColor(x - 1, y);
                const double leftLuma = 0.299 * left.red() + 0.587 * left.green() + 0.114 * left.blue();
                stats.detail += std::fabs(luma - leftLuma) / count;
            }
        }
    }
    // In a flat picture rounding can push the difference just below zero, and the root of that
    // would be NaN.
    stats.contrast = std::sqrt(std::max(0.0, square - stats.luma * stats.luma));
    return stats;
}

// The mean turn of the colour wheel from one picture to the other, over the coloured pixels, -180..180.
double HueTurn(const QImage& from, const QImage& to)
{
    // Turns are added as unit vectors because angles wrap. A pixel going from 350 to 80 has a
    // difference of -270, which is the same turn as 90; a plain mean of 90 and -270 would give
    // -90, while the vectors agree.
    double sx = 0.0;
    double sy = 0.0;
    for (int y = 0; y < from.height(); ++y) {
        for (int x = 0; x < from.width(); ++x) {
            const QColor a = from.pixelColor(x, y);
            const QColor b = to.pixelColor(x, y);
            // Grey pixels have no hue, which Qt reports as -1, and in pale ones a small coding
            // error swings the hue widely. Both pictures have to be coloured enough at the same
            // spot.
            if (a.hsvSaturation() < 80 || b.hsvSaturation() < 80 || a.hsvHue() < 0 || b.hsvHue() < 0) {
                continue;
            }
            const double turn = (b.hsvHue() - a.hsvHue()) * M_PI / 180.0;
            sx += std::cos(turn);
            sy += std::sin(turn);
        }
    }
    // When no pixel qualified, both sums are 0 and the result is 0, so a picture without colour
    // reads as not turned.
    return std::atan2(sy, sx) * 180.0 / M_PI;
}

// The level of the whole sound in dB, where a mean square of 1 is 0 dB. A constant 0.5 gives 10 *
// log10(0.25), about -6. Silence would send the logarithm to minus infinity, so it is held at
// 1e-20, which is -200 dB, the same figure that an empty sound gets.
double RmsDb(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float sample : samples) {
        sum += double(sample) * sample;
    }
    return samples.empty() ? -200.0 : 10.0 * std::log10(std::max(1e-20, sum / samples.size()));
}

// Takes the edits all the way to a written file and measures the decoded result. It is a suite of
// its own, so the clips are made anew for it, and the comparisons allow for the losses of
// encoding.
class AdjustPanelsConversionTest : public AdjustPanelsTest {
protected:
    // Opens a fresh item of the clip in the tool, lets edit drive the panel, applies and converts
    // the list's item; the written file.
    std::string ConvertEdited(
        const std::string& tool, const std::function<void()>& edit, const char* name, const std::string& source = clip)
    {
        const std::uint32_t uid = Open(source, tool);
        // Without an edit the clip is converted untouched. That file is the base for comparisons,
        // since it went through the same encoding and differs from the others by the edit alone.
        if (edit) {
            edit();
            controller->Apply();
        }
        controller->OnPlayerCloseRequest();
        // The item in the list is converted, not the working copy, so an edit that was not applied
        // would be missing from the output.
        const std::shared_ptr<DataItem> item = items.GetItem(uid);
        const std::string out = folder.filePath(QString::fromLatin1(name)).toStdString();
        item->SetDestinationPath(ioPath(out));
        Transcoder transcoder;
        // Atomic because the result may be reported from another thread. The callback sets done
        // last, so once the wait sees it, success already holds the outcome.
        std::atomic<bool> done { false };
        std::atomic<bool> success { false };
        transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& result) {
            success = result.success;
            done = true;
        });
        transcoder.Start({ item });
        // Keeps handling events while it waits, for at most 60 seconds, so work that the
        // conversion posts to this thread can still run.
        EXPECT_TRUE(FileListTest::PumpUntil([&] { return done.load(); }, 60000));
        EXPECT_TRUE(success.load()) << name << ": " << item->GetProcessingError().GetErrorDescription();
        return out;
    }
    std::vector<float> SoundOf(const std::string& path) { return Zelmar::Test::MediaProbe::DecodeAudio(path, 0).samples; }
    QImage FrameOf(const std::string& path)
    {
        const Zelmar::Test::DecodedVideo decoded = Zelmar::Test::MediaProbe::DecodeVideo(path);
        // Takes the eleventh frame of each file, so that the compared pictures show the same
        // moment of the clip. A file with ten frames or fewer gives a null picture.
        return decoded.frames.size() > 10 ? decoded.frames[10].convertToFormat(QImage::Format_RGB32) : QImage();
    }
};

TEST_F(AdjustPanelsConversionTest, TheAudioToolsEditsAreHeardInTheOutput)
{
    // Sets the slider at once, so it has to be called inside an edit function, which ConvertEdited
    // runs after it has opened the new item.
    const auto slider = [this](const char* name, int value) { Control<QSlider>(audio, name)->setValue(value); };
    const double plain = RmsDb(SoundOf(ConvertEdited(Keys::GUI_EFFECT_ADJUST_AUDIO, nullptr, "plain.mp4")));
    const double boosted = RmsDb(SoundOf(
        ConvertEdited(Keys::GUI_EFFECT_ADJUST_AUDIO, [&] { slider("volumeSlider", 200); }, "boosted.mp4")));
    const std::vector<float> muted
        = SoundOf(ConvertEdited(Keys::GUI_EFFECT_ADJUST_AUDIO, [&] { slider("volumeSlider", 0); }, "muted.mp4"));
    const double gated = RmsDb(SoundOf(ConvertEdited(Keys::GUI_EFFECT_ADJUST_AUDIO,
        [&] {
            Control<QCheckBox>(audio, "removeNoiseCheckBox")->setChecked(true);
            // Above the tone's peak: all of it counts as noise.
            slider("noiseLevelSlider", -3);
        },
        "gated.mp4")));
    std::cout << "[ measured ] plain " << plain << " dB, +6 dB setting " << boosted << " dB, gated " << gated
              << " dB\n";
    // A factor of 2 is 20 * log10(2), about 6.02 dB.
    EXPECT_NEAR(boosted - plain, 6.0, 1.0);
    // An empty sound would pass the check of the peak, so it is ruled out first. The limit of
    // 0.001 is -60 dB and not 0, because a lossy encoder need not return exact silence.
    ASSERT_FALSE(muted.empty());
    float peak = 0.0f;
    for (float sample : muted) {
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_LT(peak, 0.001f);
    // The gate turns down what lies below its level rather than cutting it off, so a clear drop is
    // asked for and not silence.
    EXPECT_LT(gated, plain - 3.0);
}

TEST_F(AdjustPanelsConversionTest, TheVideoToolsEditsAreSeenInTheOutput)
{
    // Returns the edit instead of making it. ConvertEdited runs it once the new item is open; a
    // slider moved earlier would change the item before.
    const auto slider = [this](const char* name, int value) {
        return [this, name, value] { Control<QSlider>(video, name)->setValue(value); };
    };
    const std::string colours = Keys::GUI_EFFECT_ADJUST_COLORS;
    const QImage plain = FrameOf(ConvertEdited(colours, nullptr, "plain.mp4"));
    ASSERT_FALSE(plain.isNull());
    const PictureStats base = StatsOf(plain);
    const PictureStats brighter = StatsOf(FrameOf(ConvertEdited(colours, slider("brightnessSlider", 60), "bright.mp4")));
    const PictureStats darker = StatsOf(FrameOf(ConvertEdited(colours, slider("brightnessSlider", -60), "dark.mp4")));
    const PictureStats punchier = StatsOf(FrameOf(ConvertEdited(colours, slider("contrastSlider", 60), "contrast.mp4")));
    const PictureStats flatter = StatsOf(FrameOf(ConvertEdited(colours, slider("contrastSlider", -60), "flat.mp4")));
    const PictureStats vivid = StatsOf(FrameOf(ConvertEdited(colours, slider("saturationSlider", 80), "vivid.mp4")));
    const PictureStats grey = StatsOf(FrameOf(ConvertEdited(colours, slider("saturationSlider", -100), "grey.mp4")));
    const QImage turned = FrameOf(ConvertEdited(colours, slider("hueSlider", 90), "hue.mp4"));
    // Denoising smooths the grain of a textured handheld shot.
    const PictureStats grainy = StatsOf(FrameOf(ConvertEdited(colours, nullptr, "grainy.mp4", handheld)));
    const PictureStats denoised = StatsOf(FrameOf(ConvertEdited(colours,
        [this] {
            Control<QCheckBox>(video, "denoiseCheckBox")->setChecked(true);
            Control<QSlider>(video, "noiseSlider")->setValue(100);
        },
        "denoised.mp4", handheld)));
    const double turn = HueTurn(plain, turned);
    std::cout << "[ measured ] luma " << base.luma << " -> +60: " << brighter.luma << ", -60: " << darker.luma
              << "; contrast " << base.contrast << " -> +60: " << punchier.contrast << ", -60: " << flatter.contrast
              << "; saturation " << base.saturation << " -> +80: " << vivid.saturation << ", -100: " << grey.saturation
              << "; hue 90 turns " << turn << "; detail " << grainy.detail << " -> denoised " << denoised.detail << "\n";
    // A brightness of 60 is 60 / 255 of the full range, so the mean could move by about 60. Half
    // of that is required, because pixels stop at black and white.
    EXPECT_GT(brighter.luma, base.luma + 30);
    EXPECT_LT(darker.luma, base.luma - 30);
    EXPECT_GT(punchier.contrast, base.contrast * 1.05) << "the pattern's extremes are already at the ends";
    // The slider at -60 gives a factor of 1 - 60 / 127, about 0.53. Nothing is cut off in this
    // direction, so the limit can be stricter than for the raised contrast.
    EXPECT_LT(flatter.contrast, base.contrast * 0.8);
    EXPECT_GT(vivid.saturation, base.saturation * 1.2);
    // The factor is 0 here, so the picture should be grey; the small allowance out of 255 covers
    // rounding in the colour conversion and the encoding.
    EXPECT_LT(grey.saturation, 8.0);
    // Only the size of the turn is checked, not its direction. The wide tolerance is needed
    // because the filter and the HSV wheel used for measuring do not space hues alike.
    EXPECT_NEAR(std::fabs(turn), 90.0, 20.0);
    // Both pictures come from the shaky clip, as the figure for detail means little between
    // different sources.
    EXPECT_LT(denoised.detail, grainy.detail * 0.97);
}

} // namespace
} // namespace Zelmar
