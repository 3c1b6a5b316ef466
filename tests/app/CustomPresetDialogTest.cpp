/*
 * Opens the custom preset dialog on known catalogue presets and compares its starting state with a
 * table. Each row names a preset and the values expected from it; the test looks the preset up,
 * builds the dialog, reads the widgets by object name and then reads the JSON node the dialog
 * produces. Nothing is edited in between, so widgets and node must both follow from the preset
 * alone.
 */
#include "Presets/CustomPresetDialog.h"

#include "FileListTestSupport.h"

#include <QComboBox>
#include <QJsonArray>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <ostream>

namespace Zelmar {
namespace {

struct StartCase {
    const char* presetId;
    QSize frameSize; // empty: "As the source"
    const char* frameRate; // empty: "As the source"
    // Compared only when the row has a frame size, so a row with QSize() leaves it "".
    const char* resizeMode;
    int videoKbps; // 0: "Automatic"
    int audioKbps;
    int sampleRate;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartCase; failures then show the preset id instead of raw bytes.
void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.presetId;
}

class CustomPresetDialogStartTest : public ::testing::TestWithParam<StartCase> { };

// The dialog starts from what the chosen preset writes, so that saving it unchanged makes the
// same output: its frame box, its frame rate, its bitrates and its sound.
TEST_P(CustomPresetDialogStartTest, StartsFromThePresetsFrameSizeRateAndBitrates)
{
    const StartCase& c = GetParam();
    const auto& storage = FileListTest::SharedCatalogue();
    const Conf::IPresetPtr preset = storage->GetPreset(c.presetId);
    ASSERT_NE(preset, nullptr);
    CustomPresetDialog dialog(storage, preset);
    const auto* frameSize = dialog.findChild<QComboBox*>(QStringLiteral("frameSizeCombo"));
    const auto* frameRate = dialog.findChild<QComboBox*>(QStringLiteral("frameRateCombo"));
    // QSize() is -1 x -1, which is also what toSize() gives for an item without size data, so "As
    // the source" rows match here and fail isValid() below.
    EXPECT_EQ(frameSize->currentData().toSize(), c.frameSize);
    EXPECT_EQ(frameSize->currentText(),
        c.frameSize.isValid() ? QStringLiteral("%1 x %2").arg(c.frameSize.width()).arg(c.frameSize.height())
                              : QStringLiteral("As the source"));
    EXPECT_EQ(frameRate->currentData().toString(), QLatin1String(c.frameRate));
    EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("videoBitrateSpin"))->value(), c.videoKbps);
    EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("audioBitrateSpin"))->value(), c.audioKbps);
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("sampleRateCombo"))->currentData().toInt(), c.sampleRate);

    // Missing keys and an empty array turn into empty objects, so a changed node layout shows up
    // as failed expectations below, not as a crash.
    const QJsonObject video = dialog.FormatNode().value("$$STREAMS$$").toArray().at(0).toObject();
    const QJsonObject resize = video.value("$$VIDEO_RESIZE$$").toObject().value("$$RESIZE$$").toObject();
    if (c.frameSize.isValid()) {
        EXPECT_EQ(resize.value("frameSize").toString(), QStringLiteral("custom"));
        EXPECT_EQ(resize.value("width").toInt(), c.frameSize.width());
        EXPECT_EQ(resize.value("height").toInt(), c.frameSize.height());
        EXPECT_EQ(resize.value("mode").toString(), QLatin1String(c.resizeMode));
    } else {
        EXPECT_EQ(resize.value("frameSize").toString(), QStringLiteral("original"));
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, CustomPresetDialogStartTest,
    ::testing::Values(StartCase { "mp4_h264_1080p", QSize(1920, 1080), "", "smartFit", 8000, 160, 48000 },
        StartCase { "webm_vp9_1080p", QSize(1920, 1080), "", "smartFit", 4000, 128, 48000 },
        StartCase { "mp4_h264_same", QSize(), "", "", 0, 160, 48000 },
        // A frame box and a rate the dialog's own lists lack are added to them.
        StartCase { "web_tiktok_vertical", QSize(1080, 1920), "30", "smartFit", 6000, 128, 48000 },
        StartCase { "mpg_dvd_ntsc", QSize(720, 480), "30000/1001", "stretch", 6000, 192, 48000 }));

} // namespace
} // namespace Zelmar
