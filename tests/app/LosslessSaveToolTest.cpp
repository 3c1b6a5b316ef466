// Saving without converting: the lossless save panel by itself, and the kept range of a trimmed
// item copied packet for packet from the editor and from the trim page.
#include "EffectsToolTestSupport.h"
#include "FileListTestSupport.h"
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/ItemLosslessSaverWidget.h"
#include "Effect/SettingsWidgets/LosslessSaveHost.h"
#include "Effect/SettingsWidgets/TrimToolPanel.h"
#include "Features/Cut/Adapters/ITimelinePresenter.h"
#include "Player/PlayerControlPanel.h"
#include "SingleItemJobs/LosslessSaveJob.h"
#include "Utils/ProgressButton.h"
#include "Utils/ToolTipWidget.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/OstrelCore/TranscodingFeatures.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsEffectRetroColors.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "support/MediaFixture.h"
#include "ui/QtUtil/AlertBox.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QAbstractButton>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace Zelmar {
namespace {

using namespace EffectsToolSupport;

// --- The lossless save panel ---

TEST(LosslessSavePanel, ForwardsItsButtonsAndAsksBeforeResettingEffects)
{
    Ostrel::ItemLosslessSaverWidget panel;
    QSignalSpy save(&panel, &Ostrel::ItemLosslessSaverWidget::LosslessSaveRequested);
    QSignalSpy aborted(&panel, &Ostrel::ItemLosslessSaverWidget::LosslessSaveAborted);
    QSignalSpy clear(&panel, &Ostrel::ItemLosslessSaverWidget::ClearAllEffectsRequested);
    EXPECT_EQ(panel.GetSaveButton()->GetText(), QStringLiteral("Save without converting"));
    panel.GetSaveButton()->click();
    emit panel.GetSaveButton()->Canceled();
    panel.GetClearAllEffectsButton()->click();
    EXPECT_EQ(std::make_tuple(save.count(), aborted.count(), clear.count()), std::make_tuple(1, 1, 1));

    panel.SetProgressEnabled(true);
    panel.SetProgress(140);
    EXPECT_TRUE(panel.GetSaveButton()->IsProgressEnabled());
    EXPECT_EQ(panel.GetSaveButton()->GetProgress(), 100);
    panel.SetLosslessSaveEnabled(false);
    panel.SetClearAllEffectsEnabled(false);
    EXPECT_FALSE(panel.GetSaveButton()->isEnabled());
    EXPECT_FALSE(panel.GetClearAllEffectsButton()->isEnabled());

    panel.setProperty("leftContentMargin", 10);
    panel.setProperty("margin", 6);
    EXPECT_EQ(panel.layout()->contentsMargins(), QMargins(6, 6, 6, 6));
    for (const char* frame : { "mainContentFrame", "losslessSaveFrame", "clearAllEffectsFrame",
             "losslessSaveAndClearAllEffectsButtonsFrame", "losslessSaveHintLabelAndQuestionMarkFrame",
             "losslessSaveHintFrame", "losslessSaveHintQuestionMarkFrame" }) {
        EXPECT_EQ(panel.findChild<QWidget*>(frame)->layout()->contentsMargins(), QMargins(6, 6, 6, 6)) << frame;
    }

    // Hidden, the panel points at nothing.
    panel.SetTooltipContent("Header", "Body", "losslessTip", "losslessTipShown");
    panel.ShowTooltip();
    EXPECT_FALSE(panel.GetTooltip()->isVisible());

    for (const auto answer : { QMessageBox::Ok, QMessageBox::Cancel }) {
        QTimer::singleShot(0, [&panel, answer] {
            Util::AlertBox* box = panel.GetResetQuestion();
            ASSERT_TRUE(box->isVisible());
            box->button(answer)->click();
        });
        EXPECT_EQ(panel.AskToResetEffects({ "Crop", "Watermark" }), answer);
        EXPECT_EQ(panel.GetResetQuestion()->informativeText(), QStringLiteral("Crop\nWatermark"));
        EXPECT_EQ(panel.GetResetQuestion()->button(QMessageBox::Ok)->text(), QStringLiteral("Reset effects"));
    }
}

// The video packets of a file whose times (in seconds) fall in [from, to).
std::vector<QByteArray> VideoPackets(const std::string& path, double from, double to)
{
    std::vector<QByteArray> packets;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return packets;
    }
    avformat_find_stream_info(format, nullptr);
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    while (video >= 0 && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            const AVStream* stream = format->streams[video];
            const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
            const double time = (packet->pts == AV_NOPTS_VALUE ? 0 : packet->pts - start) * av_q2d(stream->time_base);
            if (time >= from - 1e-3 && time < to - 1e-3) {
                packets.emplace_back(reinterpret_cast<const char*>(packet->data), packet->size);
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return packets;
}

// Two seconds of picture only, a keyframe every 0.4 s, so that a kept range can start and end on
// keyframes and be copied without converting.
std::string KeyframedMkv(Zelmar::Test::MediaFixture& media)
{
    Zelmar::Test::VideoSpec spec;
    spec.container = "mkv";
    spec.seconds = 2.0;
    spec.keyframeInterval = 10;
    spec.audioTracks = 0;
    return media.Make(spec);
}

// An output like the source: the same container, codec and picture size.
Conf::IPresetPtr MkvSamePreset()
{
    return FileListTest::PresetFromJson(R"({"$$ID$$": "mkv_same", "$$NAME$$": "MKV same", "$$CONTAINER$$": {
        "$$CONTAINER$$": "mkv", "$$STREAMS$$": [{"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "h264",
        "encoder": "libx264", "pixelFormat": "yuv420p", "bitrateMode": "cbrAuto"},
        "$$VIDEO_RESIZE$$": {"$$RESIZE$$": {"frameSize": "original"}}}]}})");
}

// A trimmed item saved without converting: its picture packets are the source's over the kept
// range, byte for byte.
TEST_F(EffectsToolTest, LosslessSaveCopiesThePacketsOfTheKeptRange)
{
    const std::string source = KeyframedMkv(*media);
    const auto preset = MkvSamePreset();
    const std::shared_ptr<DataItem> item = ListItem(items.Add(source, preset));
    // Kept: 0.4 s to 1.2 s, both on keyframes.
    item->GetModelItemWithStreams()->SetSettings(
        std::make_shared<Proc::SettingsFilterCutController>(400000, 1200000, INT64_MIN, false));
    QTemporaryDir out;
    item->SetDestinationPath(ioPath(out.filePath("kept.mkv").toStdString()));
    Ostrel::LosslessSaveJob job(Keys::FILTER_CUT_CONTROLLER);
    const std::shared_ptr<DataItem> saved = job.MakeOutputItem(item);
    ASSERT_TRUE(saved);
    saved->SetDestinationPath(ioPath(out.filePath("kept.mkv").toStdString()));
    saved->SetTranscodingFeatures(TranscodingFeaturesHyperpass);

    Transcoder transcoder;
    std::atomic<bool> done { false };
    bool success = false;
    transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& result) {
        success = result.success;
        done = true;
    });
    transcoder.Start({ saved });
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return done.load(); }, 60000));
    ASSERT_TRUE(success);

    const std::vector<QByteArray> kept = VideoPackets(source, 0.4, 1.2);
    const std::vector<QByteArray> copied = VideoPackets(out.filePath("kept.mkv").toStdString(), 0.0, 100.0);
    ASSERT_EQ(kept.size(), 20u);
    ASSERT_EQ(copied.size(), kept.size());
    EXPECT_TRUE(copied == kept) << "the saved picture packets differ from the source's";
}

// The trim page's own "Save without converting": the kept segment, copied packet for packet,
// lands beside the usual output under a new name; while a look is applied the save is off and
// the page offers to take the look away first.
TEST_F(EffectsToolTest, TheTrimPageSavesTheKeptRangeWithoutConverting)
{
    const std::string source = KeyframedMkv(*media);
    const auto preset = MkvSamePreset();
    const std::uint32_t item = items.Add(source, preset);
    QTemporaryDir out;
    // Into the output folder, which nothing has made yet.
    ListItem(item)->SetDestinationPath(ioPath(out.filePath("new/clip.mkv").toStdString()));

    // A look on the file: nothing can be copied until it is gone.
    Open(item, Keys::GUI_EFFECT_EFFECTS);
    Click(Keys::EFFECT_WHITE_BLACK);
    ApplyButton()->click();
    Open(item, Keys::FILTER_CUT_CONTROLLER);
    TrimToolPanel* trim = window->GetEffectsWidget()->GetTrimWidget();
    Ostrel::ItemLosslessSaverWidget* saver = trim->GetLosslessSaver();
    EXPECT_TRUE(trim->isAncestorOf(saver));
    EXPECT_FALSE(saver->GetSaveButton()->isEnabled());
    ASSERT_TRUE(saver->GetClearAllEffectsButton()->isEnabled());
    QString asked;
    QTimer::singleShot(0, [saver, &asked] {
        asked = saver->GetResetQuestion()->informativeText();
        saver->GetResetQuestion()->button(QMessageBox::Ok)->click();
    });
    saver->GetClearAllEffectsButton()->click();
    EXPECT_EQ(asked, QStringLiteral("Effects"));
    EXPECT_FALSE(On<Proc::SettingsEffectRetroColors>(ListItem(item)));
    EXPECT_FALSE(saver->GetClearAllEffectsButton()->isEnabled());

    // Kept: 0.4 s to 1.2 s, both on keyframes, cut on the strip as a person does it; the page
    // copies what it keeps, applied or not.
    const auto press = [this](avTime time, const char* name) {
        window->GetPlaybackControlPanel()->GetTimelinePresenter()->SetPlaybackTime(time);
        auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        button->click();
    };
    press(400000, "cutWidgetSetCutMarkerButton");
    press(1200000, "cutWidgetSetCutMarkerButton");
    press(200000, "cutWidgetCutButton");
    press(1600000, "cutWidgetCutButton");
    ASSERT_EQ(effects->GetEffectController()->GetItem(item)->GetDestinationDuration(true), 800000);
    ASSERT_TRUE(saver->GetSaveButton()->isEnabled());
    QStringList told;
    trim->GetLosslessSaveHost()->SetAlert(
        [&told](const QString&, const QString& text, bool failed) { told << (failed ? "failed: " : "") + text; });
    QSignalSpy finished(trim->GetLosslessSaveHost(), &LosslessSaveHost::SaveFinished);
    saver->GetSaveButton()->click();
    EXPECT_TRUE(saver->GetSaveButton()->IsProgressEnabled());
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return finished.count() > 0; }, 60000));
    ASSERT_TRUE(finished.first().at(0).toBool());
    EXPECT_FALSE(saver->GetSaveButton()->IsProgressEnabled());
    const QString saved = finished.first().at(1).toString();
    EXPECT_EQ(QFileInfo(saved).absolutePath(), QFileInfo(out.filePath("new")).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(saved).fileName().endsWith(QStringLiteral(".mkv"))) << saved.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out.filePath("new/clip.mkv")));
    // The person is told where it went.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().endsWith(saved)) << told.front().toStdString();

    const std::vector<QByteArray> kept = VideoPackets(source, 0.4, 1.2);
    const std::vector<QByteArray> copied = VideoPackets(saved.toStdString(), 0.0, 100.0);
    ASSERT_EQ(kept.size(), 20u);
    ASSERT_EQ(copied.size(), kept.size());
    EXPECT_TRUE(copied == kept) << "the saved picture packets differ from the source's";

    // A second save never writes over the first.
    finished.clear();
    saver->GetSaveButton()->click();
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return finished.count() > 0; }, 60000));
    ASSERT_TRUE(finished.first().at(0).toBool());
    EXPECT_NE(finished.first().at(1).toString(), saved);
    EXPECT_TRUE(QFileInfo::exists(saved));
}

} // namespace
} // namespace Zelmar
