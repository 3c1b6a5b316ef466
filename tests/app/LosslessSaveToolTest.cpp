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
#include "support/FfprobeReport.h"
#include "support/MediaFixture.h"
#include "ui/QtUtil/AlertBox.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QAbstractButton>
#include <QAccessible>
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

// --- What a save without converting keeps: every stream as it was ---

// A source, the output format it is saved into, and the part of it kept.
struct KeptStreamsCase {
    const char* name;
    Zelmar::Test::VideoSpec (*source)();
    const char* preset; // the preset's description in the catalogue's form
    double keptFrom; // seconds; the rest is cut away
    double keptTo;
};

// The kept part runs to the end of the file, whichever stream ends last.
constexpr double ToTheEnd = 1e6;

void PrintTo(const KeptStreamsCase& value, std::ostream* os)
{
    *os << value.name;
}

// The catalogue's "MP4 H.264 - Full HD 1080p": a 1920x1080 frame and stereo 160 kb/s sound at 48 kHz.
const char* const Mp4FullHd = R"({"$$ID$$": "mp4_h264_1080p", "$$NAME$$": "MP4 H.264 - Full HD 1080p",
    "$$CONTAINER$$": {"$$CONTAINER$$": "mp4", "$$STREAMS$$": [{"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {
    "codecId": "h264", "encoder": "libx264", "pixelFormat": "yuv420p", "bitrate": 8000000, "bitrateMode": "vbr"},
    "$$VIDEO_RESIZE$$": {"$$RESIZE$$": {"frameSize": "custom", "width": 1920, "height": 1080, "mode": "smartFit"}}},
    {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "aac", "encoder": "aac", "bitrate": 160000,
    "bitrateMode": "cbr", "sampleRate": 48000, "channelLayout": "stereo", "sampleFormat": "fltp"}}]}})";

// Mono 22 kHz sound at 64 kb/s in a small Matroska file.
const char* const MkvMonoSmall = R"({"$$ID$$": "mkv_small", "$$NAME$$": "MKV small", "$$CONTAINER$$": {
    "$$CONTAINER$$": "mkv", "$$STREAMS$$": [{"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "h264",
    "encoder": "libx264", "bitrate": 500000, "bitrateMode": "cbr"}, "$$VIDEO_RESIZE$$": {"$$RESIZE$$": {
    "frameSize": "custom", "width": 160, "height": 120}}}, {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {
    "codecId": "aac", "encoder": "aac", "bitrate": 64000, "bitrateMode": "cbr", "sampleRate": 22050,
    "channelLayout": "mono"}}]}})";

Zelmar::Test::VideoSpec MonoSound()
{
    Zelmar::Test::VideoSpec spec;
    spec.seconds = 2.0;
    spec.keyframeInterval = 10;
    spec.channels = 1;
    spec.sampleRate = 44100;
    return spec;
}

Zelmar::Test::VideoSpec StereoSound()
{
    Zelmar::Test::VideoSpec spec;
    spec.seconds = 2.0;
    spec.keyframeInterval = 10;
    return spec;
}

class KeptStreamsTest : public EffectsToolTest, public ::testing::WithParamInterface<KeptStreamsCase> { };

// "Save without converting" promises the file without quality loss: each stream it keeps is the
// source's, its codec, channels, rate and packets, over the kept part; whatever frame size and
// sound the output preset gives a conversion does not reach it.
TEST_P(KeptStreamsTest, EveryKeptStreamIsCopiedAsItIs)
{
    if (!Zelmar::Test::HasFfprobe()) {
        GTEST_SKIP() << "ffprobe is not installed (package ffmpeg; scripts/setup installs it)";
    }
    const KeptStreamsCase& c = GetParam();
    const std::string source = media->Make(c.source());
    const std::uint32_t uid = items.Add(source, FileListTest::PresetFromJson(c.preset));
    const std::shared_ptr<DataItem> item = ListItem(uid);
    const auto us = [](double seconds) { return std::int64_t(std::llround(seconds * 1e6)); };
    const std::int64_t length = item->GetSourceMetadata().duration;
    std::vector<Ostrel::Entities::CutInterval> segments;
    std::uint32_t number = 1;
    if (c.keptFrom > 0) {
        segments.emplace_back(number++, 0, us(c.keptFrom), true);
    }
    segments.emplace_back(number++, us(c.keptFrom), std::min(length, us(c.keptTo)), false);
    if (us(c.keptTo) < length) {
        segments.emplace_back(number++, us(c.keptTo), length, true);
    }
    item->SetCutIntervals(segments);
    QTemporaryDir out;
    item->SetDestinationPath(ioPath(out.filePath("clip").toStdString()));

    Ostrel::ItemLosslessSaverWidget panel;
    LosslessSaveHost host(&panel);
    host.SetAlert([](const QString&, const QString&, bool) {});
    host.SetItem(item);
    ASSERT_TRUE(panel.GetSaveButton()->isEnabled()) << "the save is not offered";
    QSignalSpy finished(&host, &LosslessSaveHost::SaveFinished);
    panel.GetSaveButton()->click();
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return finished.count() > 0; }, 60000));
    ASSERT_TRUE(finished.first().at(0).toBool()) << "the save failed";
    const std::string saved = finished.first().at(1).toString().toStdString();

    const Zelmar::Test::FfprobeReport before = Zelmar::Test::RunFfprobe(source);
    const Zelmar::Test::FfprobeReport after = Zelmar::Test::RunFfprobe(saved);
    ASSERT_TRUE(before.error.isEmpty()) << before.error.toStdString();
    ASSERT_TRUE(after.error.isEmpty()) << after.error.toStdString();
    for (const std::string type : { "video", "audio" }) {
        SCOPED_TRACE(type);
        const auto* was = before.First(type);
        const auto* is = after.First(type);
        ASSERT_TRUE(was && is);
        EXPECT_EQ(is->codec, was->codec);
        EXPECT_EQ(is->width, was->width);
        EXPECT_EQ(is->height, was->height);
        EXPECT_EQ(is->channels, was->channels);
        EXPECT_EQ(is->sampleRate, was->sampleRate);
        if (was->bitrate > 0 && is->bitrate > 0) {
            // The kept part's own rate: close to the whole file's, nothing like a new encoder's.
            EXPECT_NEAR(double(is->bitrate), double(was->bitrate), 0.15 * double(was->bitrate));
        }
        const std::vector<std::string> kept = before.Hashes(type, c.keptFrom, c.keptTo);
        const std::vector<std::string> copied = after.Hashes(type);
        EXPECT_FALSE(kept.empty());
        EXPECT_EQ(copied.size(), kept.size());
        EXPECT_TRUE(copied == kept) << "the saved packets differ from the source's over the kept part";
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, KeptStreamsTest,
    ::testing::Values(KeptStreamsCase { "MonoSoundIntoAStereoFullHdFormat", MonoSound, Mp4FullHd, 0.4, 1.2 },
        KeptStreamsCase { "MonoSoundUncut", MonoSound, Mp4FullHd, 0.0, ToTheEnd },
        KeptStreamsCase { "StereoSoundIntoASmallMonoMatroskaFormat", StereoSound, MkvMonoSmall, 0.4, 1.2 },
        KeptStreamsCase { "MonoSoundToTheEndIntoMatroska", MonoSound, MkvMonoSmall, 0.8, ToTheEnd }),
    [](const ::testing::TestParamInfo<KeptStreamsCase>& info) { return std::string(info.param.name); });

// The save button reads on the accessibility bus as it is drawn, and a screen reader's Press
// saves as a click does.
TEST_F(EffectsToolTest, TheSaveButtonReadsAsItIsAndItsPressSaves)
{
    const std::string source = KeyframedMkv(*media);
    const std::uint32_t uid = items.Add(source, MkvSamePreset());
    QTemporaryDir out;
    ListItem(uid)->SetDestinationPath(ioPath(out.filePath("clip.mkv").toStdString()));
    Open(uid, Keys::GUI_EFFECT_EFFECTS);
    Click(Keys::EFFECT_WHITE_BLACK);
    ApplyButton()->click();
    Open(uid, Keys::FILTER_CUT_CONTROLLER);
    TrimToolPanel* trim = window->GetEffectsWidget()->GetTrimWidget();
    Ostrel::ItemLosslessSaverWidget* saver = trim->GetLosslessSaver();
    ProgressButton* button = saver->GetSaveButton();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(read);
    ASSERT_FALSE(button->isEnabled()) << "a look stands in the way of the copy";
    EXPECT_TRUE(read->state().disabled);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Save without converting"));

    QTimer::singleShot(0, [saver] { saver->GetResetQuestion()->button(QMessageBox::Ok)->click(); });
    saver->GetClearAllEffectsButton()->click();
    // Kept: 0.4 s to 1.2 s, cut on the strip and applied.
    const auto press = [this](avTime time, const char* name) {
        window->GetPlaybackControlPanel()->GetTimelinePresenter()->SetPlaybackTime(time);
        window->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    };
    press(400000, "cutWidgetSetCutMarkerButton");
    press(1200000, "cutWidgetSetCutMarkerButton");
    press(200000, "cutWidgetCutButton");
    press(1600000, "cutWidgetCutButton");
    ApplyButton()->click();
    ASSERT_TRUE(button->isEnabled());
    EXPECT_FALSE(read->state().disabled) << "drawn enabled, read as disabled";
    ASSERT_TRUE(read->actionInterface());
    ASSERT_TRUE(read->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    trim->GetLosslessSaveHost()->SetAlert([](const QString&, const QString&, bool) {});
    QSignalSpy finished(trim->GetLosslessSaveHost(), &LosslessSaveHost::SaveFinished);
    read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return finished.count() > 0; }, 60000)) << "Press saved nothing";
    EXPECT_TRUE(finished.first().at(0).toBool());
    EXPECT_TRUE(QFileInfo::exists(finished.first().at(1).toString()));
}

} // namespace
} // namespace Zelmar
