/*
 * Checks how sound and picture outputs are edited for quality, from the pop-up that a row's button
 * opens down to the preset stored in the item. Small presets are put in a list of items; a
 * controller keeps a working version of the item's preset, the widgets change that version, and
 * Apply writes it to the item, whose row then names the new level. Some tests drive a controller
 * alone, others work the real widgets and pump events between an action and its check.
 */
#include "FileList/FileListRows.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/MediaFileListRoles.h"
#include "QualityEditor/Audio/AudioQualityController.h"
#include "QualityEditor/Audio/AudioQualityEditorWidget.h"
#include "QualityEditor/Image/ImageQualityController.h"
#include "QualityEditor/Image/ImageQualityEditorWidget.h"
#include "QualityEditor/QualityEditorFactory.h"
#include "QualityEditor/QualityLevel.h"

#include "FileListTestSupport.h"
#include "QualityEditorTestSupport.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace Zelmar {
namespace {

using namespace FileListTest;
using Ostrel::AudioQualityController;
using Ostrel::ImageQualityController;
using Ostrel::QualityEditorFactory;

// Builds a preset with a single audio stream by pasting the arguments into JSON. The extra text
// follows the encoder's closing quote directly, so it must be empty or begin with a comma; nothing
// is escaped, so the other arguments must not contain quotes.
Conf::IPresetPtr AudioPreset(const char* container, const char* codec, const char* encoder, const char* extra)
{
    return PresetFromJson(std::string(R"({"$$ID$$": "a", "$$NAME$$": "A", "$$CONTAINER$$": {"$$CONTAINER$$": ")")
        + container + R"(", "$$STREAMS$$": [{"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": ")" + codec
        + R"(", "encoder": ")" + encoder + "\"" + extra + "}}]}}");
}

// Fixes the sample rate at 48 kHz, unlike the other audio presets built here. The limits test
// relies on this for a list that does not start with 0, and the apply-to-all test for a rate that
// must survive.
Conf::IPresetPtr AacPreset()
{
    return AudioPreset("m4a", "aac", "aac", R"(, "bitrate": 128000, "bitrateMode": "cbr", "sampleRate": 48000)");
}

Conf::IPresetPtr VorbisPreset()
{
    return AudioPreset("ogg", "vorbis", "libvorbis", R"(, "bitrate": 192000, "bitrateMode": "cbr")");
}

Conf::IPresetPtr WmaPreset()
{
    return AudioPreset("wma", "wmav2", "wmav2", R"(, "bitrate": 128000, "bitrateMode": "cbr")");
}

// Carries no bitrate at all, which makes it the case for outputs whose rate controls must stay
// disabled.
Conf::IPresetPtr FlacPreset()
{
    return AudioPreset("flac", "flac", "flac", "");
}

// A picture is described as a video stream with a picture codec. No quality is given, so the tests
// see the default of 80 until one is applied.
Conf::IPresetPtr JpegPreset()
{
    return PresetFromJson(R"({"$$ID$$": "jpg", "$$NAME$$": "JPG", "$$CONTAINER$$": {
        "$$CONTAINER$$": "jpg", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "mjpeg", "encoder": "mjpeg",
         "pixelFormat": "yuvj420p"}}]}})");
}

// The items (with stereo audio) and rows, reaching the editor through the row's button.
class Harness : public QualityEditorTest::ListedItems {
public:
    // Null while no factory exists under the rows. Qt keeps children in the order they were added,
    // so among siblings the last one is the newest, should an earlier one still be there.
    QualityEditorFactory* Factory() const
    {
        const auto factories = rows.findChildren<QualityEditorFactory*>();
        return factories.isEmpty() ? nullptr : factories.back();
    }

    // Finds a control of the open editor by object name, at any depth, and gives null if no editor
    // is open or the name or type does not match. The pointer belongs to that editor, so fetch it
    // again after opening another.
    template <typename Widget> Widget* Control(const char* name) const
    {
        QWidget* editor = rows.GetQualityEditor();
        return editor ? editor->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
    }

    void Open(std::uint32_t uid)
    {
        rows.OpenQualityEditor(uid, nullptr);
        Pump();
    }
};

// The kind of editor each output gets from the row's button.
struct KindCase {
    const char* name;
    // A function and not a finished preset: the parameter list is made when the tests are
    // registered, while the JSON is parsed only when the test body calls this.
    std::function<Conf::IPresetPtr()> preset;
    // The source's streams as passed to Add, audio first. The kind of the output is decided apart
    // from them, as a PNG and an MP4 both have video here.
    int audio, video;
    QualityEditorFactory::ItemKind kind;
    // Compared with the name in Qt's meta-object, so it must include the namespaces.
    const char* editorClass;
    // Lets GoogleTest name the case in its messages; without it the struct would be printed as raw
    // bytes.
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

class EditorKinds : public ::testing::TestWithParam<KindCase> { };

// Opens the editor as a user would, compares its class, kind and level with the case, then closes
// it and checks that the styles given to its widgets are either destroyed or owned by a parent.
TEST_P(EditorKinds, TheRowsButtonOpensTheEditorOfTheOutputsKind)
{
    const KindCase& c = GetParam();
    Harness harness;
    const std::uint32_t uid = harness.Add(c.preset(), c.audio, c.video);
    harness.Open(uid);
    ASSERT_NE(harness.rows.GetQualityEditor(), nullptr);
    EXPECT_TRUE(harness.rows.GetQualityEditor()->isVisible());
    EXPECT_STREQ(harness.rows.GetQualityEditor()->metaObject()->className(), c.editorClass);
    ASSERT_NE(harness.Factory(), nullptr);
    EXPECT_EQ(harness.Factory()->GetKind(), c.kind);
    // The row's level is what the editor's own controller answers.
    EXPECT_EQ(harness.RowLevel(uid), harness.Factory()->GetController()->GetQualityLevel());

    // Every look the pop-up's widgets were given goes with the pop-up or is shared by the whole
    // program: opening it again and again leaks none.
    std::vector<QPointer<QStyle>> styles;
    QWidget* editor = harness.rows.GetQualityEditor();
    // The search returns descendants only, so the pop-up itself has to be added by hand.
    QList<QWidget*> widgets = editor->findChildren<QWidget*>();
    widgets.append(editor);
    for (QWidget* widget : widgets) {
        // A widget without a style of its own reports the application's style, which outlives the
        // pop-up and would tell nothing about a leak.
        if (widget->style() != QApplication::style()) {
            styles.emplace_back(widget->style());
        }
    }
    // Closed as a click outside closes a pop-up.
    editor->hide();
    Pump();
    // Deletions requested with deleteLater are held back until control returns to a suitable event
    // loop. Sending them explicitly makes the pop-up go now; from here on the editor pointer must
    // not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(harness.rows.GetQualityEditor(), nullptr);
    for (const QPointer<QStyle>& style : styles) {
        // The guarded pointer turns null when its style is destroyed. A style still alive passes
        // if it has a parent. The message is built only on failure, when the pointer is known not
        // to be null.
        EXPECT_TRUE(style.isNull() || style->parent() != nullptr) << style->metaObject()->className();
    }
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Outputs, EditorKinds,
    ::testing::Values(KindCase { "Mp4", Mp4Preset, 1, 1, QualityEditorFactory::ItemKind::Video,
                          "Zelmar::Ostrel::VideoQualityEditorWidget" },
        KindCase {
            "Mp3", Mp3Preset, 1, 0, QualityEditorFactory::ItemKind::Audio, "Zelmar::Ostrel::AudioQualityEditorWidget" },
        KindCase { "Flac", FlacPreset, 1, 0, QualityEditorFactory::ItemKind::Audio,
            "Zelmar::Ostrel::AudioQualityEditorWidget" },
        KindCase {
            "Png", PngPreset, 0, 1, QualityEditorFactory::ItemKind::Image, "Zelmar::Ostrel::ImageQualityEditorWidget" },
        KindCase { "Jpeg", JpegPreset, 0, 1, QualityEditorFactory::ItemKind::Image,
            "Zelmar::Ostrel::ImageQualityEditorWidget" }),
    [](const auto& info) { return std::string(info.param.name); });

// Uses an id that was never added. The kind falls back to Video, yet no controller is made and so
// no editor opens. The setters, Apply and Reset called afterwards have no expectation of their
// own: the test shows that they return without an item to work on.
TEST(QualityEditorFactoryTest, AnUnknownItemGetsNoEditorAndAnUndefinedLevel)
{
    Harness harness;
    EXPECT_EQ(QualityEditorFactory::GetItemKind(harness.core, 4242), QualityEditorFactory::ItemKind::Video);
    EXPECT_EQ(QualityEditorFactory::CreateController(harness.core, 4242), nullptr);
    harness.Open(4242);
    EXPECT_EQ(harness.rows.GetQualityEditor(), nullptr);
    AudioQualityController audio(&harness.core);
    audio.SetItem(4242);
    EXPECT_EQ(audio.GetQualityLevel(), Ostrel::QualityLevelUndefined);
    audio.SetBitrate(64000);
    audio.Apply();
    audio.Reset();
    ImageQualityController image(&harness.core, nullptr);
    EXPECT_FALSE(image.IsValid());
    image.Apply();
}

// The rates, sample rates and channels each audio encoder offers, with the ends of each list.
struct AudioLimitsCase {
    const char* name;
    std::function<Conf::IPresetPtr()> preset;
    bool bitrateEditable;
    bool vbr;
    // These four rates are compared only when the bitrate can be edited; a lossless case leaves
    // them at 0.
    std::uint64_t firstBitrate, lastBitrate;
    std::uint64_t minimum, maximum;
    std::vector<int> sampleRateEnds; // first and last entry; 0 is the source's rate
    // Compared as a whole, so both the values and their order count.
    std::vector<int> channels;
    friend void PrintTo(const AudioLimitsCase& c, std::ostream* os) { *os << c.name; }
};

class AudioLimits : public ::testing::TestWithParam<AudioLimitsCase> { };

// Asks the controller directly, without a widget, for the choices that belong to the case's
// encoder. The item must be set first, since the lists are derived from its preset.
TEST_P(AudioLimits, FollowTheEncoder)
{
    const AudioLimitsCase& c = GetParam();
    Harness harness;
    AudioQualityController controller(&harness.core);
    controller.SetItem(harness.Add(c.preset(), 1, 0));
    ASSERT_TRUE(controller.HasAudio());
    EXPECT_EQ(controller.IsBitrateEditable(), c.bitrateEditable);
    EXPECT_EQ(controller.IsVBRAvailable(), c.vbr);
    // Stops the test on an empty list, because taking the first or last entry of one would be
    // undefined behaviour.
    ASSERT_FALSE(controller.GetSampleRates().empty());
    EXPECT_EQ(controller.GetSampleRates().front(), c.sampleRateEnds.front());
    EXPECT_EQ(controller.GetSampleRates().back(), c.sampleRateEnds.back());
    EXPECT_EQ(controller.GetChannelCounts(), c.channels);
    if (!c.bitrateEditable) {
        EXPECT_TRUE(controller.GetBitrates().empty());
        // Nothing to set, and nothing written by trying.
        controller.SetBitrate(128000);
        controller.SetVBRQuality(50);
        EXPECT_FALSE(controller.IsModified());
        // The remaining checks need a list of rates, which a lossless output does not have.
        return;
    }
    ASSERT_FALSE(controller.GetBitrates().empty());
    EXPECT_EQ(controller.GetBitrates().front(), c.firstBitrate);
    EXPECT_EQ(controller.GetBitrates().back(), c.lastBitrate);
    EXPECT_EQ(controller.GetMinimumBitrate(), c.minimum);
    EXPECT_EQ(controller.GetMaximumBitrate(), c.maximum);
    // Outside the range a rate is held at its ends, and the size follows.
    controller.SetBitrate(1);
    EXPECT_EQ(controller.GetBitrate(), c.minimum);
    EXPECT_EQ(controller.GetOutputSize(), controller.GetMinimumSize());
    // Four times the cap is out of range for every encoder listed: for MP3 it asks for 1280000 and
    // must be held at 320000.
    controller.SetBitrate(c.maximum * 4);
    EXPECT_EQ(controller.GetBitrate(), c.maximum);
    EXPECT_EQ(controller.GetOutputSize(), controller.GetMaximumSize());
}

INSTANTIATE_TEST_SUITE_P(Codecs, AudioLimits,
    ::testing::Values(
        // MP3 has a variable rate; its encoder takes 8 to 48 kHz; the preset fixes no rate, so
        // the source's is offered first.
        AudioLimitsCase { "Mp3", Mp3Preset, true, true, 32000, 320000, 32000, 320000, { 0, 48000 }, { 0, 1, 2 } },
        // AAC's list runs to 512 Kb/s, which is also the cap; the preset fixes 48 kHz.
        AudioLimitsCase { "Aac", AacPreset, true, false, 32000, 512000, 32000, 512000, { 7350, 96000 }, { 0, 1, 2 } },
        // Vorbis takes any sample rate: the usual ones are offered; its top rate is above the cap.
        AudioLimitsCase { "Vorbis", VorbisPreset, true, true, 64000, 500000, 64000, 500000, { 0, 96000 }, { 0, 1, 2 } },
        // WMA's encoder here has no variable rate, so none is offered.
        AudioLimitsCase { "Wma", WmaPreset, true, false, 32000, 192000, 32000, 192000, { 0, 48000 }, { 0, 1, 2 } },
        // A lossless output has no rate to choose, but its sample rate and channels can change.
        AudioLimitsCase { "Flac", FlacPreset, false, false, 0, 0, 0, 0, { 0, 96000 }, { 0, 1, 2 } }),
    [](const auto& info) { return std::string(info.param.name); });

// Sets a percentage and reads the encoder's value from the working preset, with no Apply in
// between. MP3's value falls as quality rises, from 31 at 1 to 0 at 100, while Vorbis counts
// upwards: at 50 percent MP3 gets 16 and Vorbis 31 - 16 = 15.
TEST(AudioQualityControllerTest, VariableQualityWritesTheScaleAndVorbisTheOtherWay)
{
    Harness harness;
    struct Case {
        std::function<Conf::IPresetPtr()> preset;
        int quality;
        std::int64_t scale;
    };
    // The expected numbers lie on a straight line over the 99 steps from 1 to 100, rounded to the
    // nearest whole: at 50 percent, 50 * 31 / 99 is 15.66, hence 16.
    for (const Case& c : std::vector<Case> { { Mp3Preset, 1, 31 }, { Mp3Preset, 50, 16 }, { Mp3Preset, 100, 0 },
             { VorbisPreset, 1, 0 }, { VorbisPreset, 50, 15 }, { VorbisPreset, 100, 31 } }) {
        AudioQualityController controller(&harness.core);
        controller.SetItem(harness.Add(c.preset(), 1, 0));
        controller.SetBitrateType(BitrateType::VBR);
        controller.SetVBRQuality(c.quality);
        const Core::Property codec = controller.GetWorkingPreset().GetMainStreamEncoderSettings();
        EXPECT_EQ(codec.Child(Conf::IFormatCodec::TAG_QUALITY).GetInt64(), c.scale) << c.quality;
        EXPECT_EQ(controller.GetQualityLevel(), Ostrel::GetVBRQualityLevel(c.quality));
    }
    // AAC has no variable rate: the request changes nothing and says nothing.
    AudioQualityController aac(&harness.core);
    aac.SetItem(harness.Add(AacPreset(), 1, 0));
    // Attached after the item is set, so that signals sent while loading it are not counted
    // against the request below.
    QSignalSpy changed(&aac, &AudioQualityController::BitrateTypeChanged);
    aac.SetBitrateType(BitrateType::VBR);
    EXPECT_EQ(aac.GetBitrateType(), BitrateType::CBR);
    EXPECT_EQ(changed.count(), 0);
}

// A new size prediction is due only when the value given to the encoder changes, not whenever the
// percentage moves. The slider can therefore pass through neighbouring percentages without
// starting needless work.
TEST(AudioQualityControllerTest, AQualityThatKeepsTheEncodersValueAsksForNoNewPrediction)
{
    Harness harness;
    AudioQualityController controller(&harness.core);
    controller.SetItem(harness.Add(Mp3Preset(), 1, 0));
    controller.SetBitrateType(BitrateType::VBR);
    controller.SetVBRQuality(80);
    // Plays the part of the finished prediction. Without it the request caused by the change to 80
    // would still be pending, and the check after 81 would fail for the wrong reason.
    controller.OnPredictionFinished(true, 1000);
    controller.SetVBRQuality(81);
    EXPECT_FALSE(controller.IsPredictionPending()) << "80 and 81 both give the encoder 6";
    controller.SetVBRQuality(79);
    EXPECT_TRUE(controller.IsPredictionPending());
}

// Starts each test with one MP3 item whose editor is already open. A failed assertion in SetUp
// keeps the test body from running, so the bodies may use the controller without checking it.
class AudioQualityEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uid = harness.Add(Mp3Preset(), 1, 0);
        harness.Open(uid);
        ASSERT_NE(qobject_cast<Ostrel::AudioQualityEditorWidget*>(harness.rows.GetQualityEditor()), nullptr);
        controller = harness.Factory()->GetAudioController();
        ASSERT_NE(controller, nullptr);
    }

    Harness harness;
    std::uint32_t uid = 0;
    // Not owned here. It comes from the factory of the editor that is open, so a test that opens
    // an editor again has to fetch it anew before using it.
    AudioQualityController* controller = nullptr;
};

// The slider's value is an index into the list of rates, not a rate, and the combo box shares that
// index. The test moves one and expects the other to follow, first without Apply to show that the
// item stays as it was, then with it.
TEST_F(AudioQualityEditorTest, TheSliderMovesThePredictionButOnlyApplyWritesTheItem)
{
    auto* slider = harness.Control<QSlider>("qualitySlider");
    auto* rates = harness.Control<QComboBox>("currentBitrateComboBox");
    auto* size = harness.Control<QLabel>("currentSizeLabel");
    ASSERT_TRUE(slider && rates && size);
    // MP3's fourteen rates, from 32 to 320 Kb/s; the preset's 192 over the source's 128 is High.
    EXPECT_EQ(slider->maximum(), 13);
    EXPECT_EQ(rates->count(), 14);
    EXPECT_EQ(rates->itemText(0), "32");
    EXPECT_EQ(rates->itemText(13), "320");
    EXPECT_EQ(rates->currentText(), "192");
    EXPECT_EQ(harness.Control<QLabel>("bitrateSuffix")->text(), "Kb/s");
    EXPECT_EQ(harness.Control<QLabel>("currentQualityLabel")->text(), "High");
    const QString sizeBefore = size->text();

    slider->setValue(0);
    Pump();
    EXPECT_EQ(rates->currentText(), "32");
    EXPECT_EQ(harness.Control<QLabel>("currentQualityLabel")->text(), "Low");
    EXPECT_NE(size->text(), sizeBefore) << "the predicted size follows the slider";
    EXPECT_EQ(harness.WrittenBitrate(uid), 192000) << "the item is written only by Apply";
    EXPECT_FALSE(harness.core.GetItem(uid)->GetOutputSizePredicted()) << "nor is its prediction";
    EXPECT_EQ(harness.RowLevel(uid), Ostrel::QualityLevelHigh);

    rates->setCurrentIndex(8); // 128 Kb/s
    Pump();
    // The link works in the other direction too: choosing a rate in the combo box moves the slider
    // to the same index.
    EXPECT_EQ(slider->value(), 8);
    harness.Control<QPushButton>("applyButton")->click();
    Pump();
    EXPECT_EQ(harness.WrittenBitrate(uid), 128000);
    // The applied 128 equals the source's 128, a ratio of 1, and the row calls that Good where the
    // ratio of 1.5 before was High.
    EXPECT_EQ(harness.RowLevel(uid), Ostrel::QualityLevelGood);
    EXPECT_EQ(harness.list.data(harness.list.GetIndexByUid(uid), OutputBitrateRole).toString(), "128 Kbps");
    // The row's quality button names the level too.
    QWidget* button = harness.view.findChild<QWidget*>("outputQualityWidget");
    ASSERT_NE(button, nullptr);
    // Waits for the text instead of reading it once, since the button in the view may be refreshed
    // later than the model.
    EXPECT_TRUE(PumpUntil([&] { return button->toolTip() == "Quality: Good"; })) << button->toolTip().toStdString();
    EXPECT_TRUE(harness.core.GetItem(uid)->GetOutputSizePredicted());
}

TEST_F(AudioQualityEditorTest, TheVariablePageSetsTheQualityAndNamesItsLevel)
{
    auto* type = harness.Control<QComboBox>("bitrateTypeComboBox");
    ASSERT_TRUE(type && type->isEnabled());
    // Qt sends activated only when a user picks an entry, not when code sets the index, so the
    // signal is emitted by hand. Entry 1 selects the variable rate.
    emit type->activated(1);
    Pump();
    EXPECT_EQ(harness.Control<QStackedWidget>("qualityStackedWidget")->currentIndex(), 1);
    EXPECT_FALSE(harness.Control<QComboBox>("currentBitrateComboBox")->isEnabled());
    auto* quality = harness.Control<QSlider>("sliderVBR");
    EXPECT_EQ(quality->value(), 80);
    quality->setValue(50);
    Pump();
    EXPECT_EQ(quality->toolTip(), "50% (Normal)");
    EXPECT_EQ(harness.Control<QLabel>("currentQualityLabel")->text(), "Normal");
    harness.Control<QPushButton>("applyButton")->click();
    Pump();
    const TrimmedPreset written = harness.Written(uid);
    EXPECT_EQ(written.GetBitrateMode(), Conf::IFormatCodec::TAG_BITRATE_MODE_VBR);
    // The fallback of 0 lies outside the range of 1 to 100, so a missing quality fails the
    // comparison instead of passing unnoticed.
    EXPECT_EQ(written.GetVBRQuality().value_or(0), 50);
    EXPECT_EQ(written.GetMainStreamEncoderSettings().Child(Conf::IFormatCodec::TAG_QUALITY).GetInt64(), 16);
    EXPECT_EQ(harness.RowLevel(uid), Ostrel::QualityLevelNormal);
}

// Follows both settings through the whole cycle: changed in the widgets, held by the controller,
// written by Apply, then removed by Reset. The bitrate is watched as well, because a lower sample
// rate can reduce the highest rate allowed.
TEST_F(AudioQualityEditorTest, SampleRateAndChannelsReachThePresetAndResetTakesThemBack)
{
    auto* sampleRate = harness.Control<QComboBox>("sampleRateComboBox");
    auto* channels = harness.Control<QComboBox>("channelsComboBox");
    ASSERT_TRUE(sampleRate && channels && sampleRate->isEnabled() && channels->isEnabled());
    EXPECT_EQ(sampleRate->currentText(), "Original");
    // Looked up by the rate stored with the entry, so the test does not depend on its position or
    // its text.
    const int rate22050 = sampleRate->findData(22050);
    ASSERT_GE(rate22050, 0);
    sampleRate->setCurrentIndex(rate22050);
    emit sampleRate->activated(rate22050);
    // The combo box's own index is not moved here, so the handler has to go by the index carried
    // in the signal.
    emit channels->activated(channels->findData(1));
    Pump();
    EXPECT_EQ(controller->GetSampleRate(), 22050);
    EXPECT_EQ(controller->GetChannels(), 1);
    // MP3 below 32 kHz takes at most 160 Kb/s: the preset's 192 comes down to it.
    EXPECT_EQ(controller->GetMaximumBitrate(), 160000u);
    EXPECT_EQ(controller->GetBitrate(), 160000u);
    EXPECT_EQ(harness.Written(uid).GetAudioSampleRate(), 0) << "nothing is written before Apply";
    harness.Control<QPushButton>("applyButton")->click();
    Pump();
    EXPECT_EQ(harness.Written(uid).GetAudioSampleRate(), 22050);
    EXPECT_EQ(harness.Written(uid).GetAudioChannels(), 1);
    // The reduced rate is stored, not just shown: the 192 of the preset is written as 160 though
    // the user never touched the bitrate.
    EXPECT_EQ(harness.WrittenBitrate(uid), 160000);

    harness.Open(uid);
    auto* reset = harness.Control<QPushButton>("resetButton");
    ASSERT_TRUE(reset && reset->isEnabled());
    // No Apply follows. Reset alone must write the original settings to the item, and the button
    // then disables itself because nothing is left to undo.
    reset->click();
    Pump();
    EXPECT_EQ(harness.Written(uid).GetAudioSampleRate(), 0);
    EXPECT_EQ(harness.Written(uid).GetAudioChannels(), 0);
    EXPECT_EQ(harness.WrittenBitrate(uid), 192000);
    EXPECT_FALSE(harness.Written(uid).modified);
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_EQ(harness.Control<QComboBox>("sampleRateComboBox")->currentText(), "Original");
}

// Applies one rate and one channel count with the box ticked, then looks at outputs that can take
// both, only the channels, or neither.
TEST_F(AudioQualityEditorTest, ApplyToAllGivesRateAndFormatToTheOtherSoundOutputsOnly)
{
    const std::uint32_t other = harness.Add(Mp3Preset(), 1, 0);
    const std::uint32_t video = harness.Add(Mp4Preset(), 1, 1);
    const std::uint32_t lossless = harness.Add(FlacPreset(), 1, 0);
    const std::uint32_t aac = harness.Add(AacPreset(), 1, 0);
    harness.Open(uid);
    // The fixture's pointer came from the editor opened in SetUp; the editor has just been opened
    // again, so the controller is taken from the current factory.
    controller = harness.Factory()->GetAudioController();
    harness.Control<QCheckBox>("applyToAllCheckBox")->setChecked(true);
    controller->SetChannels(1);
    // The value is an index: the third of MP3's rates, 48 Kb/s. Against the source's 128 that is a
    // ratio of 0.375, which the row calls Normal.
    harness.Control<QSlider>("qualitySlider")->setValue(2);
    harness.Control<QPushButton>("applyButton")->click();
    Pump();
    EXPECT_EQ(harness.WrittenBitrate(uid), 48000);
    EXPECT_EQ(harness.WrittenBitrate(other), 48000);
    EXPECT_EQ(harness.Written(other).GetAudioChannels(), 1);
    EXPECT_EQ(harness.RowLevel(other), Ostrel::QualityLevelNormal);
    // A lossless output takes the channels but has no rate; a video output takes neither.
    EXPECT_EQ(harness.Written(lossless).GetAudioChannels(), 1);
    EXPECT_EQ(harness.WrittenBitrate(lossless), 0);
    EXPECT_FALSE(harness.Written(video).modified);
    // Only what was changed travels: the AAC output keeps its own 48 kHz.
    EXPECT_EQ(harness.Written(aac).GetAudioSampleRate(), 48000);
    EXPECT_EQ(harness.Written(aac).GetAudioChannels(), 1);
}

TEST(AudioQualityEditorStates, ALosslessOutputDisablesOnlyTheRate)
{
    Harness harness;
    harness.Open(harness.Add(FlacPreset(), 1, 0));
    QWidget* editor = harness.rows.GetQualityEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_FALSE(harness.Control<QSlider>("qualitySlider")->isEnabled());
    EXPECT_FALSE(harness.Control<QComboBox>("currentBitrateComboBox")->isEnabled());
    EXPECT_EQ(harness.Control<QComboBox>("currentBitrateComboBox")->count(), 0) << "no empty slider of rates";
    EXPECT_TRUE(harness.Control<QComboBox>("sampleRateComboBox")->isEnabled());
    // Asks whether the label would show if the editor did, so the answer depends on the label's
    // own state and not on the window's.
    EXPECT_FALSE(harness.Control<QLabel>("warningLabel")->isVisibleTo(editor));
}

TEST(AudioQualityEditorStates, AnOutputWithoutSoundShowsTheWarningOverDisabledControls)
{
    Harness harness;
    // A sound-only output of a silent source.
    harness.Open(harness.Add(Mp3Preset(), 0, 1));
    harness.ExpectNothingToEditAndAClickBesideCloses("no media streams");
}

TEST(AudioQualityEditorStates, RemovingTheItemClosesTheEditorWithoutWriting)
{
    Harness harness;
    const std::uint32_t uid = harness.Add(Mp3Preset(), 1, 0);
    harness.Open(uid);
    harness.ExpectRemovingClosesWithoutWriting(uid);
}

class ImageQualityEditorTest : public ::testing::Test {
protected:
    // Opens the item and makes sure that the picture editor was chosen. An assertion that fails in
    // a helper ends only the helper, not the calling test.
    void Open(std::uint32_t item)
    {
        harness.Open(item);
        ASSERT_NE(qobject_cast<Ostrel::ImageQualityEditorWidget*>(harness.rows.GetQualityEditor()), nullptr);
    }

    Harness harness;
};

// Unlike sound, the slider holds the percentage itself and shares it with the spin box. The
// default of 80 is never written: the item counts as unmodified until Apply stores a percentage
// together with the encoder's value derived from it.
TEST_F(ImageQualityEditorTest, TheQualityRunsFromOneToAHundredAndOnlyApplyWritesIt)
{
    const std::uint32_t uid = harness.Add(JpegPreset(), 0, 1);
    EXPECT_EQ(harness.RowLevel(uid), Ostrel::QualityLevelHigh) << "80 until the user sets another";
    Open(uid);
    auto* slider = harness.Control<QSlider>("qualitySlider");
    auto* spin = harness.Control<QSpinBox>("qualitySpinbox");
    ASSERT_TRUE(slider && spin);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(slider->value(), 80);
    EXPECT_EQ(harness.Control<QLabel>("currentQualityLabel")->text(), "High");
    // Nothing has been changed yet, so there is nothing to apply.
    EXPECT_FALSE(harness.Control<QPushButton>("applyButton")->isEnabled());

    spin->setValue(0);
    EXPECT_EQ(spin->value(), 1) << "below the range is its end";
    slider->setValue(20);
    Pump();
    EXPECT_EQ(spin->value(), 20);
    EXPECT_EQ(harness.Control<QLabel>("currentQualityLabel")->text(), "Low");
    EXPECT_FALSE(harness.Written(uid).modified) << "the item is written only by Apply";
    harness.Control<QPushButton>("applyButton")->click();
    Pump();
    const TrimmedPreset written = harness.Written(uid);
    EXPECT_EQ(written.GetVBRQuality().value_or(0), 20);
    // The percentage and the encoder's value are stored side by side, and this checks that they
    // agree: 20 percent is far down the range, so the value lies near the top of the scale that
    // ends at 31.
    EXPECT_EQ(written.GetVideoEncoderSettings().Child(Conf::IFormatCodec::TAG_QUALITY).GetInt64(),
        Ostrel::VBRQualityToScale(20));
    EXPECT_EQ(harness.RowLevel(uid), Ostrel::QualityLevelLow);

    // Opened again, the editor shows the quality applied; Reset takes it back at once.
    Open(uid);
    EXPECT_EQ(harness.Control<QSlider>("qualitySlider")->value(), 20);
    harness.Control<QPushButton>("resetButton")->click();
    Pump();
    EXPECT_FALSE(harness.Written(uid).modified);
    EXPECT_EQ(harness.Control<QSlider>("qualitySlider")->value(), 80);
    EXPECT_EQ(harness.RowLevel(uid), Ostrel::QualityLevelHigh);
}

// Starts from a JPEG and expects the PNG to take the quality too, so the choice goes by the kind
// of output and not by the codec.
TEST_F(ImageQualityEditorTest, ApplyToAllGivesTheQualityToTheOtherPicturesOnly)
{
    const std::uint32_t edited = harness.Add(JpegPreset(), 0, 1);
    const std::uint32_t picture = harness.Add(PngPreset(), 0, 1);
    const std::uint32_t video = harness.Add(Mp4Preset(), 1, 1);
    const std::uint32_t audio = harness.Add(Mp3Preset(), 1, 0);
    Open(edited);
    harness.Control<QCheckBox>("applyToAllCheckBox")->setChecked(true);
    harness.Control<QSlider>("qualitySlider")->setValue(50);
    harness.Control<QPushButton>("applyButton")->click();
    Pump();
    EXPECT_EQ(harness.Written(picture).GetVBRQuality().value_or(0), 50);
    EXPECT_EQ(harness.RowLevel(picture), Ostrel::QualityLevelNormal);
    EXPECT_FALSE(harness.Written(video).modified);
    EXPECT_FALSE(harness.Written(audio).modified);
}

TEST(ImageQualityControllerTest, AQualityThatKeepsTheEncodersValueAsksForNoNewPrediction)
{
    Harness harness;
    const std::uint32_t uid = harness.Add(JpegPreset(), 0, 1);
    ImageQualityController controller(&harness.core, harness.core.GetItem(uid));
    ASSERT_TRUE(controller.IsValid());
    // A new controller has no size yet and starts by wanting a prediction, so that one must be
    // finished before the effect of a quality change can be seen.
    EXPECT_TRUE(controller.IsPredictionPending());
    // Reports a failed prediction. Failure has to end the waiting just as success does.
    controller.OnPredictionFinished(false, 0);
    EXPECT_FALSE(controller.IsPredictionPending());
    controller.SetQuality(81);
    EXPECT_FALSE(controller.IsPredictionPending()) << "80 and 81 both give the encoder 6";
    // 77 percent gives 7.2 on the line from 31 to 0, so the encoder's value becomes 7 instead of 6
    // and the old size no longer holds.
    controller.SetQuality(77);
    EXPECT_TRUE(controller.IsPredictionPending());
}

// A picture's quality percent, the encoder's value written beside it and the level the row names,
// at the ends of the range and of each level's band.
struct ImageQualityCase {
    int quality;
    std::int64_t scale;
    int level;
};

class ImageQualityMapping : public ::testing::TestWithParam<ImageQualityCase> { };

// Checks the working preset and the controller's level before Apply, and the row's level after it,
// so the two ways of naming a level are held to the same answer.
TEST_P(ImageQualityMapping, WritesTheScaleAndNamesTheLevel)
{
    const ImageQualityCase& c = GetParam();
    Harness harness;
    const std::uint32_t uid = harness.Add(JpegPreset(), 0, 1);
    ImageQualityController controller(&harness.core, harness.core.GetItem(uid));
    controller.SetQuality(c.quality);
    EXPECT_EQ(controller.GetWorkingPreset().GetVideoEncoderSettings().Child(Conf::IFormatCodec::TAG_QUALITY).GetInt64(),
        c.scale);
    EXPECT_EQ(controller.GetWorkingPreset().GetBitrateMode(), Conf::IFormatCodec::TAG_BITRATE_MODE_VBR);
    EXPECT_EQ(controller.GetQualityLevel(), c.level);
    controller.Apply();
    EXPECT_EQ(harness.RowLevel(uid), c.level);
}

// 25 and 26 percent both give the encoder 23 and yet differ in level, as do 75 and 76, which both
// give 8. The level must therefore come from the percentage; the encoder's value is too coarse to
// tell them apart.
INSTANTIATE_TEST_SUITE_P(Ends, ImageQualityMapping,
    ::testing::Values(ImageQualityCase { 1, 31, Ostrel::QualityLevelLow },
        ImageQualityCase { 25, 23, Ostrel::QualityLevelLow }, ImageQualityCase { 26, 23, Ostrel::QualityLevelNormal },
        ImageQualityCase { 75, 8, Ostrel::QualityLevelNormal }, ImageQualityCase { 76, 8, Ostrel::QualityLevelHigh },
        ImageQualityCase { 100, 0, Ostrel::QualityLevelHigh }),
    [](const auto& info) { return "Quality" + std::to_string(info.param.quality); });

// The size display while a prediction runs, for both editors that predict: a quick answer never
// shows the indicator, a slow one shows it after half a second, and the answer takes it away.
template <typename Editor> void CheckLoadingIndicator()
{
    // State 1 stands for a prediction under way and state 2 for one that has finished. The editor
    // is made alone, without a controller, and must be shown first, because a child of a hidden
    // window never counts as visible.
    Editor editor;
    editor.show();
    auto* indicator = editor.template findChild<QLabel*>("loadingIndicator");
    auto* size = editor.template findChild<QLabel*>("currentSizeLabel");
    ASSERT_TRUE(indicator && size);
    editor.SetSizeState(1);
    // The condition is never true, so this simply lets events run for 100 ms, well short of the
    // half second.
    PumpUntil([] { return false; }, 100);
    editor.SetSizeState(2);
    // Runs on to about 700 ms after the start. An indicator whose delay was not cancelled by the
    // answer would have appeared by now.
    PumpUntil([] { return false; }, 600);
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_TRUE(size->isVisible());

    editor.SetSizeState(1);
    // The limit is generous so that a slow machine does not fail the test; the wait ends as soon
    // as the indicator shows.
    EXPECT_TRUE(PumpUntil([&] { return indicator->isVisible(); }, 2000));
    EXPECT_FALSE(size->isVisible());
    editor.SetSizeState(2);
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_TRUE(size->isVisible());
}

TEST(QualityEditorSizeDisplay, ShowsTheIndicatorOnlyForASlowPrediction)
{
    CheckLoadingIndicator<Ostrel::AudioQualityEditorWidget>();
    CheckLoadingIndicator<Ostrel::ImageQualityEditorWidget>();
}

} // namespace
} // namespace Zelmar
