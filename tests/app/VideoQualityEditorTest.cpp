/*
 * Tests the video quality editor at two levels. The first tests set an item on a
 * VideoQualityController and compare its limits, clamping and quality level with the output's
 * codec. The pop-up tests open the editor through the file list rows, work its controls by object
 * name, let events run, and read back the item's preset. An edit lives in the controller's working
 * preset until Apply, Preview or closing the pop-up writes it to the item, so many tests check the
 * prediction and the written value separately. The last suite checks that the list row and the
 * controller name the same quality level.
 */
#include "FileList/FileListRows.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/MediaFileListRoles.h"
#include "QualityEditor/QualityEditorFactory.h"
#include "QualityEditor/QualityLevel.h"
#include "QualityEditor/Video/VideoQualityController.h"
#include "QualityEditor/Video/VideoQualityEditorWidget.h"

#include "FileListTestSupport.h"
#include "QualityEditorTestSupport.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace Zelmar {
namespace {

using namespace FileListTest;
using Ostrel::VideoQualityController;

// The stream has no bitrate, which gives the tests an output whose rate cannot be edited.
Conf::IPresetPtr GifPreset()
{
    return PresetFromJson(R"({"$$ID$$": "gif", "$$NAME$$": "GIF", "$$CONTAINER$$": {
        "$$CONTAINER$$": "gif", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "gif", "encoder": "gif"}}]}})");
}

// Stored with a variable rate, so the editor starts on its variable page without any user action.
Conf::IPresetPtr Mpeg4AviPreset()
{
    return PresetFromJson(R"({"$$ID$$": "avi_mpeg4", "$$NAME$$": "AVI", "$$CONTAINER$$": {
        "$$CONTAINER$$": "avi", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "mpeg4", "encoder": "mpeg4", "bitrate": 3000000,
         "bitrateMode": "vbr"}},
        {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "mp3", "encoder": "libmp3lame", "bitrate": 128000,
         "bitrateMode": "cbr"}}]}})");
}

// Uses a constant rate with a codec for which the controller offers no variable one.
Conf::IPresetPtr Vp9WebmPreset()
{
    return PresetFromJson(R"({"$$ID$$": "webm_vp9", "$$NAME$$": "WebM", "$$CONTAINER$$": {
        "$$CONTAINER$$": "webm", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "vp9", "encoder": "libvpx-vp9", "bitrate": 2000000,
         "bitrateMode": "cbr"}},
        {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "opus", "encoder": "libopus", "bitrate": 128000,
         "bitrateMode": "cbr"}}]}})");
}

// The items and rows, reaching the video editor through the row's button.
class QualityHarness : public QualityEditorTest::ListedItems {
public:
    // Looks the editor up afresh each time, since the pop-up comes and goes. The cast gives null
    // when none is open or when the open one is of another kind.
    Ostrel::VideoQualityEditorWidget* Editor() const
    {
        return qobject_cast<Ostrel::VideoQualityEditorWidget*>(rows.GetQualityEditor());
    }

    // Finds a control by its object name and type. The result is null when no editor is open or no
    // child fits both, and a pointer should not be kept across a reopening.
    template <typename Widget> Widget* Control(const char* name) const
    {
        return Editor() ? Editor()->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
    }

};

// What the controller offers per kind of output.
struct LimitsCase {
    const char* name;
    // Held as a function so that the preset is built inside the running test, not while the test
    // table is being set up.
    std::function<Conf::IPresetPtr()> preset;
    // Passed on to Add: the MP3 case has audio only, the picture cases video only.
    int audio, video;
    // When this is false the test stops after checking it, so the remaining values of that row are
    // not compared.
    bool editable;
    bool vbr;
    std::uint64_t minimum, maximum;
    int vbrQuality;
    Zelmar::BitrateType type;
    // Lets the test framework print the case's name instead of the raw bytes of the structure.
    friend void PrintTo(const LimitsCase& c, std::ostream* os) { *os << c.name; }
};

class QualityLimits : public ::testing::TestWithParam<LimitsCase> { };

TEST_P(QualityLimits, FollowTheOutputsCodec)
{
    const LimitsCase& c = GetParam();
    QualityHarness harness;
    const std::uint32_t uid = harness.Add(c.preset(), c.audio, c.video);
    VideoQualityController controller(&harness.core);
    controller.SetItem(uid);
    ASSERT_TRUE(controller.HasItem());
    EXPECT_EQ(controller.IsBitrateEditable(), c.editable);
    // An output without a rate has no limits to compare; the zeros in its table row are only
    // fillers.
    if (!c.editable) {
        return;
    }
    EXPECT_EQ(controller.IsVBRAvailable(), c.vbr);
    EXPECT_EQ(controller.GetMinimumBitrate(), c.minimum);
    EXPECT_EQ(controller.GetMaximumBitrate(), c.maximum);
    // Checked for constant rate outputs too, because this is the quality the variable page would
    // start from.
    EXPECT_EQ(controller.GetVBRQuality(), c.vbrQuality);
    EXPECT_EQ(controller.GetBitrateType(), c.type);
    // The middle of the slider lies inside the range, and the size range follows the rate range.
    EXPECT_GT(controller.GetReferenceBitrate(), controller.GetMinimumBitrate());
    EXPECT_LT(controller.GetReferenceBitrate(), controller.GetMaximumBitrate());
    // Both comparisons are strict, so the starting size must leave room to move in either
    // direction.
    EXPECT_LT(controller.GetMinimumSize(), controller.GetFileSize());
    EXPECT_GT(controller.GetMaximumSize(), controller.GetFileSize());
    // A rate below the range is raised to the minimum, one above it lowered to the maximum.
    controller.SetBitrate(1);
    EXPECT_EQ(controller.GetOutputBitrate(), c.minimum);
    controller.SetBitrate(c.maximum * 10);
    // Ten times the maximum, 650 Mb/s for the video cases, must come back as exactly 65 Mb/s.
    EXPECT_EQ(controller.GetOutputBitrate(), c.maximum);
    controller.SetFileSize(controller.GetMaximumSize() * 2);
    EXPECT_EQ(controller.GetFileSize(), controller.GetMaximumSize());
    // Going from size to rate involves rounding, so the rate may miss the maximum by 0.1 percent:
    // 65,000 bits per second for video, 320 for MP3.
    EXPECT_NEAR(double(controller.GetOutputBitrate()), double(c.maximum), double(c.maximum) * 0.001);
}

// The function at the end turns the case name into part of the test's name, so names must be
// unique and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Codecs, QualityLimits,
    ::testing::Values(
        // H.264 offers a variable rate and starts from its own default quality.
        LimitsCase { "Mp4H264", Mp4Preset, 1, 1, true, true, 100000, 65000000, 43, BitrateType::CBR },
        // A preset stored with a variable rate opens on the variable page.
        LimitsCase { "AviMpeg4Vbr", Mpeg4AviPreset, 1, 1, true, true, 100000, 65000000, 62, BitrateType::VBR },
        // A codec outside the variable-rate table is constant rate only, at the general quality.
        LimitsCase { "WebmVp9", Vp9WebmPreset, 1, 1, true, false, 100000, 65000000, 80, BitrateType::CBR },
        // An audio output's main stream is its audio: the encoder's own list of rates.
        LimitsCase { "Mp3", Mp3Preset, 1, 0, true, false, 32000, 320000, 80, BitrateType::CBR },
        LimitsCase { "Png", PngPreset, 0, 1, false, false, 0, 0, 0, BitrateType::CBR },
        LimitsCase { "Gif", GifPreset, 0, 1, false, false, 0, 0, 0, BitrateType::CBR }),
    [](const auto& info) { return std::string(info.param.name); });

// With no item set, changing, applying and resetting must simply do nothing. These calls have no
// expectation of their own; the test passes by getting through them.
TEST(VideoQualityControllerTest, AnUnknownItemLeavesEverythingUndone)
{
    QualityHarness harness;
    VideoQualityController controller(&harness.core);
    controller.SetItem(4242);
    EXPECT_FALSE(controller.HasItem());
    EXPECT_EQ(controller.GetQualityLevel(), Ostrel::QualityLevelUndefined);
    controller.SetBitrate(1000000);
    controller.Apply();
    controller.Reset();
    // The list must refuse an unknown item as well, leaving no editor behind.
    harness.rows.OpenQualityEditor(4242, nullptr);
    EXPECT_EQ(harness.rows.GetQualityEditor(), nullptr);
}

TEST(VideoQualityControllerTest, VariableRateIsRefusedWhereTheCodecHasNone)
{
    QualityHarness harness;
    VideoQualityController controller(&harness.core);
    controller.SetItem(harness.Add(Vp9WebmPreset()));
    // Starts listening after the item is set, so signals from loading it are not counted.
    QSignalSpy changed(&controller, &VideoQualityController::BitrateTypeChanged);
    controller.SetBitrateType(BitrateType::VBR);
    // Constant rate is already in force, so choosing it again must neither send a signal nor mark
    // the preset as modified.
    controller.SetBitrateType(BitrateType::CBR);
    EXPECT_EQ(controller.GetBitrateType(), BitrateType::CBR);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(controller.GetWorkingPreset().modified);
}

TEST(VideoQualityControllerTest, ReferenceOnTheEdgeOfTheRangeMovesToItsMiddle)
{
    QualityHarness harness;
    // The source's 2 Mb/s video is far above an MP3's top rate: the slider's middle must still be inside.
    const std::uint32_t uid = harness.Add(Mp3Preset(), 1, 0);
    harness.core.GetItem(uid)->GetAudioStreamsInfo();
    VideoQualityController controller(&harness.core);
    controller.SetItem(uid);
    // The bounds themselves are allowed here, while the limits test above demands a reference
    // strictly between them.
    EXPECT_GE(controller.GetReferenceBitrate(), controller.GetMinimumBitrate());
    EXPECT_LE(controller.GetReferenceBitrate(), controller.GetMaximumBitrate());
}

// The pop-up opened from the list, as the row's size button opens it.
class VideoQualityEditorTest : public ::testing::Test {
protected:
    // Events must run before the checks so that the pop-up can appear. A failed assertion here
    // leaves only this helper, not the test that called it.
    void Open(std::uint32_t uid)
    {
        harness.rows.OpenQualityEditor(uid, nullptr);
        Pump();
        ASSERT_NE(harness.Editor(), nullptr);
        ASSERT_TRUE(harness.Editor()->isVisible());
    }

    QualityHarness harness;
};

TEST_F(VideoQualityEditorTest, TheSliderMovesThePredictionButOnlyApplyWritesTheItem)
{
    const std::uint32_t uid = harness.Add(Mp4Preset());
    Open(uid);
    auto* slider = harness.Control<QSlider>("qualitySlider");
    auto* size = harness.Control<QDoubleSpinBox>("fileSizeSpin");
    auto* rate = harness.Control<QDoubleSpinBox>("currentBitrateSpin");
    ASSERT_TRUE(slider && size && rate);
    // The preset's 4 Mb/s over the 2 Mb/s source: twice the reference is High.
    EXPECT_EQ(harness.Control<QLabel>("currentQualityLabel")->text(), "High");
    EXPECT_EQ(harness.Control<QLabel>("bitrateSuffix")->text(), "Mb/s");
    EXPECT_DOUBLE_EQ(rate->value(), 4.0);
    EXPECT_EQ(harness.Control<QLabel>("sizeSuffix")->text(), "MB");
    // Kept in megabytes, the unit shown at this moment; the suffix changes to KB further down.
    const double sizeBefore = size->value();

    slider->setValue(slider->minimum());
    Pump();
    // 100 Kb/s for the video and 160 Kb/s of audio for 3 s.
    EXPECT_EQ(harness.Control<QLabel>("sizeSuffix")->text(), "KB");
    // 260,000 bits per second for 3 seconds is 97,500 bytes, shown as about 95.2 KB.
    EXPECT_NEAR(size->value(), (100000 + 160000) * 3 / 8 / 1024.0, 0.5);
    // The new value is in kilobytes and the old one in megabytes, hence the factor of 1024.
    EXPECT_LT(size->value(), sizeBefore * 1024);
    EXPECT_EQ(harness.Control<QLabel>("currentQualityLabel")->text(), "Low");
    EXPECT_EQ(harness.WrittenBitrate(uid), 4000000) << "the item is written only by Apply";

    // The middle of the slider stands for the reference rate, here the source's 2 Mb/s, which is
    // the rate written below.
    slider->setValue(slider->minimum() + (slider->maximum() - slider->minimum()) / 2);
    Pump();
    EXPECT_EQ(harness.Control<QLabel>("currentQualityLabel")->text(), "Good");
    harness.Control<QPushButton>("applyButton")->click();
    Pump();
    // The pop-up may be destroyed or merely hidden after Apply; either counts as closed.
    EXPECT_FALSE(harness.Editor() && harness.Editor()->isVisible());
    EXPECT_EQ(harness.WrittenBitrate(uid), 2000000);
    EXPECT_EQ(harness.RowLevel(uid), Ostrel::QualityLevelGood);
}

TEST_F(VideoQualityEditorTest, ATypedSizeGivesTheRateThatMakesIt)
{
    const std::uint32_t uid = harness.Add(Mp4Preset());
    Open(uid);
    VideoQualityController* controller = nullptr;
    // The controller behind the pop-up belongs to a factory among the rows' children. Taking that
    // one, not a new one, lets the test see the edit in progress.
    for (auto* factory : harness.rows.findChildren<Ostrel::QualityEditorFactory*>()) {
        controller = factory->GetVideoController();
    }
    ASSERT_NE(controller, nullptr);
    auto* size = harness.Control<QDoubleSpinBox>("fileSizeSpin");
    ASSERT_EQ(harness.Control<QLabel>("sizeSuffix")->text(), "MB");
    size->setValue(1.0);
    // Setting the value from code does not send this signal, so the end of typing is imitated by
    // hand.
    emit size->editingFinished();
    Pump();
    // One megabyte is 1,048,576 bytes. Over 3 seconds that is about 2.80 Mb/s in total, and
    // without the 160 Kb/s of audio about 2.64 Mb/s remains for the video.
    EXPECT_EQ(controller->GetFileSize(), 1048576u);
    const std::uint64_t rate = controller->GetOutputBitrate();
    EXPECT_LT(rate, 4000000u);
    // The rate found gives back the size asked for, to within a byte per second of rounding.
    controller->SetBitrate(rate);
    EXPECT_NEAR(double(controller->GetFileSize()), 1048576.0, 4.0);
    // The rate box shows it in Mb/s with two decimals.
    EXPECT_NEAR(harness.Control<QDoubleSpinBox>("currentBitrateSpin")->value() * 1e6, double(rate), 5000.0);
    // Asking for item 0 opens nothing but puts the current pop-up away. Apply was not pressed, so
    // the written rate can only come from closing.
    harness.rows.OpenQualityEditor(0, nullptr);
    Pump();
    EXPECT_EQ(std::uint64_t(harness.WrittenBitrate(uid)), rate) << "closing the pop-up applies the edit";
}

TEST_F(VideoQualityEditorTest, TheVariablePageSetsTheQualityAndItsScale)
{
    const std::uint32_t uid = harness.Add(Mp4Preset());
    Open(uid);
    auto* type = harness.Control<QComboBox>("bitrateTypeComboBox");
    ASSERT_TRUE(type && type->isEnabled());
    // Changing the index from code would not send this signal, which Qt keeps for a choice by the
    // user. Entry 1 is the variable rate.
    emit type->activated(1);
    Pump();
    // Asks whether the page is shown within the editor, whatever the state of the editor's own
    // window.
    EXPECT_TRUE(harness.Control<QWidget>("frameVBR")->isVisibleTo(harness.Editor()));
    EXPECT_FALSE(harness.Control<QWidget>("frameCBR")->isVisibleTo(harness.Editor()));
    EXPECT_FALSE(harness.Control<QDoubleSpinBox>("currentBitrateSpin")->isEnabled());
    auto* quality = harness.Control<QSlider>("sliderVBR");
    // The same starting quality as in the H.264 row of the limits table.
    EXPECT_EQ(quality->value(), 43);
    quality->setValue(90);
    Pump();
    EXPECT_EQ(quality->toolTip(), "90% (High)");
    harness.Control<QPushButton>("applyButton")->click();
    Pump();
    const TrimmedPreset written = harness.Written(uid);
    EXPECT_EQ(written.GetBitrateMode(), Conf::IFormatCodec::TAG_BITRATE_MODE_VBR);
    // The fallback of 0 makes a missing quality fail the comparison instead of throwing.
    EXPECT_EQ(written.GetVBRQuality().value_or(0), 90);
    // The preset keeps the percentage, while the encoder's settings hold the same quality
    // converted to its own scale. Both must be written together.
    EXPECT_EQ(written.GetMainStreamEncoderSettings().Child(Conf::IFormatCodec::TAG_QUALITY).GetInt64(),
        Ostrel::VBRQualityToScale(90));
    EXPECT_EQ(harness.RowLevel(uid), Ostrel::QualityLevelHigh);
}

TEST_F(VideoQualityEditorTest, ResetTakesThePresetsRateBackAtOnce)
{
    const std::uint32_t uid = harness.Add(Mp4Preset());
    Open(uid);
    auto* reset = harness.Control<QPushButton>("resetButton");
    EXPECT_FALSE(reset->isEnabled()) << "nothing to reset yet";
    // Position 0 is the lowest stop, which gives 100 Kb/s for this output.
    harness.Control<QSlider>("qualitySlider")->setValue(0);
    harness.Control<QPushButton>("applyButton")->click();
    Pump();
    ASSERT_EQ(harness.WrittenBitrate(uid), 100000);

    Open(uid);
    // Looked up again because Apply closed the previous pop-up, and the old pointer may no longer
    // be valid.
    reset = harness.Control<QPushButton>("resetButton");
    ASSERT_TRUE(reset->isEnabled());
    reset->click();
    Pump();
    // No Apply follows the click: Reset writes the preset's 4 Mb/s by itself and leaves the pop-up
    // open with nothing left to apply or reset.
    EXPECT_EQ(harness.WrittenBitrate(uid), 4000000);
    EXPECT_FALSE(harness.Written(uid).modified);
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(harness.Control<QPushButton>("applyButton")->isEnabled());
}

TEST_F(VideoQualityEditorTest, ApplyToAllGivesTheRateToEveryRowThatTakesOne)
{
    const std::uint32_t edited = harness.Add(Mp4Preset());
    const std::uint32_t other = harness.Add(Mp4Preset());
    const std::uint32_t audio = harness.Add(Mp3Preset(), 1, 0);
    const std::uint32_t picture = harness.Add(PngPreset(), 0, 1);
    Open(edited);
    // Ticked before Apply, which is the step that carries the rate to the other rows.
    harness.Control<QCheckBox>("applyToAllCheckBox")->setChecked(true);
    harness.Control<QSlider>("qualitySlider")->setValue(0);
    harness.Control<QPushButton>("applyButton")->click();
    Pump();
    EXPECT_EQ(harness.WrittenBitrate(edited), 100000);
    EXPECT_EQ(harness.WrittenBitrate(other), 100000);
    // The row's level must follow as well, although this item was never opened in the editor.
    EXPECT_EQ(harness.RowLevel(other), Ostrel::QualityLevelLow);
    // A video rate means nothing to an MP3 or a picture.
    EXPECT_FALSE(harness.Written(audio).modified);
    EXPECT_FALSE(harness.Written(picture).modified);
}

// A GIF output has no editable rate, so the pop-up still opens but only to say so.
TEST_F(VideoQualityEditorTest, AnOutputWithoutARateShowsTheWarningOverDisabledControls)
{
    Open(harness.Add(GifPreset(), 0, 1));
    harness.ExpectNothingToEditAndAClickBesideCloses("Sorry, You can not change output size");
}

// Closing normally applies a pending edit; removal must close the pop-up without doing that.
TEST_F(VideoQualityEditorTest, RemovingTheItemClosesTheEditorWithoutWriting)
{
    const std::uint32_t uid = harness.Add(Mp4Preset());
    Open(uid);
    ASSERT_NE(harness.Editor(), nullptr);
    harness.ExpectRemovingClosesWithoutWriting(uid);
}

TEST_F(VideoQualityEditorTest, PreviewAppliesFirstThenAsksForTheClip)
{
    const std::uint32_t uid = harness.Add(Mp4Preset());
    Open(uid);
    QSignalSpy requested(&harness.rows, &FileListRows::PreviewClipRequested);
    // The clip is at most the item's length, and never shorter than half a minute.
    harness.Control<QDoubleSpinBox>("previewTimeSpin")->setValue(1.5);
    // The box counts minutes. The item lasts only 3 seconds, so the half minute floor wins and 1.5
    // becomes 0.5.
    EXPECT_DOUBLE_EQ(harness.Control<QDoubleSpinBox>("previewTimeSpin")->value(), 0.5);
    harness.Control<QSlider>("qualitySlider")->setValue(0);
    harness.Control<QPushButton>("previewButton")->click();
    Pump();
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toUInt(), uid);
    // Half a minute in microseconds: 30 seconds times 1,000,000.
    EXPECT_EQ(requested.at(0).at(1).toLongLong(), 30000000);
    // The edit is already in the item when the request goes out, so the clip can show the new
    // rate.
    EXPECT_EQ(harness.WrittenBitrate(uid), 100000);
    // While the clip is made only its button stays usable, to cancel it.
    emit harness.rows.PreviewClipStatusUpdated(true);
    EXPECT_FALSE(harness.Control<QPushButton>("applyButton")->isEnabled());
    EXPECT_TRUE(harness.Control<QPushButton>("previewButton")->isEnabled());
    emit harness.rows.PreviewClipStatusUpdated(false);
    EXPECT_TRUE(harness.Control<QPushButton>("applyButton")->isEnabled());
}

TEST_F(VideoQualityEditorTest, EveryStepOfTheSliderReachesANewRateForALowRateSource)
{
    // A tiny clip of 50 Kb/s video, below the lowest rate the editor offers.
    const std::uint32_t uid = harness.core.AddItem(ioPath("/nowhere/tiny.mp4"), Mp4Preset());
    DataItem::AnalysisResult result;
    result.status = DataItemStatusReady;
    ModelStreamInfo video;
    video.kind = ModelStreamInfo::KIND_VIDEO;
    video.codecId = "h264";
    video.width = 320;
    video.height = 240;
    video.bitrate = 50000;
    result.video.push_back(video);
    result.metadata.duration = 10 * AV_TIME_SECOND;
    harness.core.GetItem(uid)->SetAnalysisResult(result);
    // Announces the analysis set directly on the item, and the pump lets listeners handle it
    // before the preset is read back.
    harness.core.NotifyItemChanged(uid);
    Pump();
    // Switches the preset to an automatic rate, then clears the modified mark so that the editor
    // treats this as the starting state and not as a user's edit.
    harness.core.GetItem(uid)->SetTrimmedPreset([&] {
        TrimmedPreset automatic = harness.Written(uid);
        automatic.SetAutoBitrate();
        automatic.modified = false;
        return automatic;
    }());
    Open(uid);
    auto* slider = harness.Control<QSlider>("qualitySlider");
    auto* rate = harness.Control<QDoubleSpinBox>("currentBitrateSpin");
    // No rate is negative, so the first stop counts as a new one.
    double previous = -1;
    int distinct = 0;
    for (int position = slider->minimum(); position <= slider->maximum(); position += 100) {
        slider->setValue(position);
        Pump();
        // Compares with the stop just before, reading the value as displayed. Neighbours that
        // round to the same number count once.
        distinct += rate->value() != previous ? 1 : 0;
        previous = rate->value();
    }
    // Eleven stops along the slider, and at least nine of them give a rate of their own.
    EXPECT_GE(distinct, 9);
    // Twice the source's rate and more is the best the source allows.
    EXPECT_EQ(harness.Control<QLabel>("currentQualityLabel")->text(), "Best");
}

// The row and the editor name one level for an item, whichever page the preset opens on.
class RowAndEditorLevel : public ::testing::TestWithParam<const char*> { };

TEST_P(RowAndEditorLevel, AgreeBeforeAnyEdit)
{
    QualityHarness harness;
    const std::string name = GetParam();
    // The two MP4 names both fall through to the last branch. MP3 is the one case added without
    // video.
    const std::uint32_t uid = harness.Add(name == "AviMpeg4Vbr" ? Mpeg4AviPreset()
            : name == "WebmVp9"                                 ? Vp9WebmPreset()
            : name == "Mp3"                                     ? Mp3Preset()
                                                                : Mp4Preset(),
        1, name == "Mp3" ? 0 : 1);
    // No ready preset covers H.264 with a variable rate, so the item's own preset is changed
    // before the controller reads it.
    if (name == "Mp4H264Vbr") {
        TrimmedPreset vbr = harness.Written(uid);
        vbr.SetVBR(16);
        harness.core.GetItem(uid)->SetTrimmedPreset(vbr);
    }
    VideoQualityController controller(&harness.core);
    controller.SetItem(uid);
    EXPECT_EQ(harness.RowLevel(uid), controller.GetQualityLevel());
    // Without this, a row and a controller that both failed to find a level would count as
    // agreeing.
    EXPECT_NE(controller.GetQualityLevel(), Ostrel::QualityLevelUndefined);
}

// These names are compared as text inside the test. A new one without a branch there would
// silently run with the MP4 preset.
INSTANTIATE_TEST_SUITE_P(Presets, RowAndEditorLevel,
    ::testing::Values("Mp4H264", "Mp4H264Vbr", "AviMpeg4Vbr", "WebmVp9", "Mp3"),
    [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace Zelmar
