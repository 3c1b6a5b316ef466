// The subtitles tool of the editor: the choice as the item holds it and as the conversion core
// reads it, the panel under the effect controller, and real conversions of what it applied.
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsWidget.h"
#include "Effect/SettingsWidgets/SubtitleChoice.h"
#include "Effect/SettingsWidgets/SubtitlesSettingsProxy.h"
#include "Player/PlayerWidget.h"
#include "components/Transcoder/TranscoderMediatorProxy.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Items/ItemControllerProxy.h"
#include "media/OstrelCore/SubtitlesManager.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "ConversionTestSupport.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsSubtitleMixer.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <iostream>
#include <mutex>

namespace Zelmar {
namespace {

namespace Keys = Ostrel::EffectKeys;
using Ostrel::SubtitleChoice;
using Ostrel::SubtitlesSettingsProxy;
using Track = Proc::SettingsSubtitleSoft::Track;

// One cue from 0.4 s to 0.7 s of the one-second fixture clips.
const char* const Cue = "1\n00:00:00,400 --> 00:00:00,700\nWWWWWWWW\n\n";

class SubtitlesPanelTest : public PlayerTest::PlayingSuite {
protected:
    void SetUp() override
    {
        qRegisterMetaType<uint32_t>("uint32_t");
        qRegisterMetaType<std::string>("GUIEffectId");
        cueFile = Write("cue.srt", Cue);
    }

    std::string Write(const QString& name, const char* text) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path.toStdString();
    }

    // The editor open on the file with the subtitles tool active.
    std::unique_ptr<EffectController> OpenTool(const std::string& clip, std::uint32_t* uid)
    {
        auto controller = std::make_unique<EffectController>(items, nullptr, nullptr, settings);
        *uid = items.Add(clip);
        controller->SetCurrentItem(*uid);
        controller->ActivateEffect(Keys::GUI_EFFECT_SUBTITLES);
        return controller;
    }

    static SubtitlesSettingsProxy& PanelOf(EffectController& controller)
    {
        return *controller.GetPlayerWidget()->GetEffectsWidget()->GetSubtitlesWidget();
    }

    QTemporaryDir folder;
    std::string cueFile;
    PlayerTest::ItemSource items;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
};

std::vector<Track> SoftTracksOf(const DataItem& item)
{
    const auto soft = std::dynamic_pointer_cast<Proc::SettingsSubtitleSoft>(
        item.GetModelItemWithStreams()->GetSettings(Proc::SettingsSubtitleSoft::CLASS_ID));
    return soft ? soft->GetTracks() : std::vector<Track>();
}

std::string FilterFileOf(const Proc::FilterChain& chain)
{
    for (const Proc::FilterStep& step : chain) {
        if (step.name == "subtitles") {
            for (const auto& option : step.options) {
                if (option.first == "filename") {
                    return option.second;
                }
            }
        }
    }
    return std::string();
}

// Setting → what the item holds → what the core makes of it.
TEST_F(SubtitlesPanelTest, ChoiceBecomesItemSettingsAndCoreFilters)
{
    const std::shared_ptr<DataItem> source = items.GetItem(items.Add(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle)));
    ASSERT_EQ(source->GetSubtitleStreamsInfo().size(), 1u);
    const int stream = source->GetSubtitleStreamsInfo().front().streamId;
    const Track file { cueFile, "deu", "Deutsch" };
    const Track other { "/no/such/other.srt", "", "other" };

    struct Case {
        const char* name;
        SubtitleChoice choice;
        // The item afterwards.
        bool streamEnabled;
        std::vector<Track> tracks;
        std::size_t rowChoice;
        // The core afterwards.
        int burnInStream;
        std::string burnInFile;
    };
    const Case cases[] = {
        { "nothing", {}, false, {}, 0, -1, "" },
        { "source stream kept as a track", { { stream }, {}, -1, "" }, true, {}, 0, -1, "" },
        { "source stream burnt in", { {}, {}, stream, "" }, false, {}, 1, stream, "" },
        { "file as a track", { {}, { file }, -1, "" }, false, { file }, 0, -1, "" },
        { "file burnt in, the other one a track", { {}, { file, other }, -1, cueFile }, false, { other }, 0, -1,
            cueFile },
        { "a burnt-in stream wins over a file", { {}, { file }, stream, cueFile }, false, { file }, 1, stream, "" },
        { "a file that was not added is not burnt in", { {}, {}, -1, cueFile }, false, {}, 0, -1, "" },
        { "a stream the file lacks is dropped", { { 99 }, {}, 99, "" }, false, {}, 0, -1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<DataItem> item = source->Clone(true);
        // Start from an item that held something else, to see it replaced.
        SubtitleChoice::WriteToItem(*item, { { stream }, { other }, stream, "" });
        SubtitleChoice::WriteToItem(*item, c.choice);

        EXPECT_EQ(item->GetStreamEnabled(stream), c.streamEnabled);
        EXPECT_EQ(SoftTracksOf(*item), c.tracks);
        EXPECT_EQ(item->GetSubtitlesManager()->GetCurrentIndexChecked(), c.rowChoice);
        const auto video = item->GetVideoStreams().front();
        OstrelCore::PresetEncoding preset;
        preset.hasVideo = true;
        const auto mapped = OstrelCore::ProcessingFilterMapper::Map(video, item->GetAudioStreams().front(),
            OstrelCore::ProcessingFilterMapper::PictureOf(item->GetVideoStreamsInfo().front()), preset, ioPath(), false);
        EXPECT_EQ(mapped.burnInStream, c.burnInStream);
        EXPECT_EQ(FilterFileOf(mapped.video), c.burnInFile);
        EXPECT_EQ(SubtitleChoice::HasSubtitles(*item), !c.tracks.empty() || c.streamEnabled || c.burnInStream >= 0
                || !c.burnInFile.empty());
        // Read back, the panel shows the same choice.
        const SubtitleChoice back = SubtitleChoice::FromItem(*item);
        EXPECT_EQ(back.burnStream, c.burnInStream);
        EXPECT_EQ(back.burnFile, c.burnInFile);
        EXPECT_EQ(back.keptStreams.count(stream) != 0, c.streamEnabled);
    }
}

TEST_F(SubtitlesPanelTest, ToolIsRegisteredAndEditsOnlyTheCopyUntilApplied)
{
    std::uint32_t uid = 0;
    auto controller = OpenTool(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle), &uid);
    EXPECT_TRUE(controller->GetRegisteredEffects().count(Keys::GUI_EFFECT_SUBTITLES));
    ASSERT_EQ(controller->GetActiveEffectId(), Keys::GUI_EFFECT_SUBTITLES);
    SubtitlesSettingsProxy& panel = PanelOf(*controller);
    auto* streams = panel.findChild<QListWidget*>(QStringLiteral("subtitleStreamList"));
    ASSERT_NE(streams, nullptr);
    EXPECT_EQ(streams->count(), 1);
    QSignalSpy changed(&panel, &SubtitlesSettingsProxy::currentSubtitlesChanged);

    EXPECT_FALSE(panel.AddSubtitleFile(folder.filePath(QStringLiteral("missing.srt"))));
    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(cueFile)));
    EXPECT_FALSE(panel.AddSubtitleFile(QString::fromStdString(cueFile))) << "a file is added once";
    streams->item(0)->setCheckState(Qt::Checked);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<uint32_t>(), uid);
    EXPECT_TRUE(controller->IsApplyActive());
    EXPECT_TRUE(SoftTracksOf(*items.GetItem(uid)).empty()) << "previewing never writes the list's item";
    EXPECT_EQ(SoftTracksOf(*controller->GetItem(uid)).size(), 1u);

    controller->Apply();
    const std::shared_ptr<DataItem> applied = items.GetItem(uid);
    ASSERT_EQ(SoftTracksOf(*applied).size(), 1u);
    EXPECT_EQ(SoftTracksOf(*applied)[0].title, "cue");
    EXPECT_TRUE(applied->GetStreamEnabled(applied->GetSubtitleStreamsInfo().front().streamId));
    EXPECT_TRUE(controller->IsEffectApplied(Keys::GUI_EFFECT_SUBTITLES)) << "a file added as a track is an edit";
    EXPECT_FALSE(controller->IsApplyActive());
    EXPECT_EQ(panel.GetChoice().files.size(), 1u) << "the panel shows what was applied";

    controller->Reset();
    EXPECT_FALSE(SubtitleChoice::HasSubtitles(*items.GetItem(uid)));
    EXPECT_FALSE(controller->IsEffectApplied(Keys::GUI_EFFECT_SUBTITLES));
    EXPECT_TRUE(panel.GetChoice().IsEmpty());
}

// A file that is no subtitle file, whatever its name says, never gets into the item: the panel
// says what it is, and the item still converts.
TEST_F(SubtitlesPanelTest, FileThatIsNoSubtitleFileIsRefusedWhenAdded)
{
    std::uint32_t uid = 0;
    auto controller = OpenTool(media->Path(Zelmar::Test::Clip::Mp4H264Aac), &uid);
    SubtitlesSettingsProxy& panel = PanelOf(*controller);
    const std::string binary = Write("binary.srt", "");
    {
        QFile file(QString::fromStdString(binary));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(65536, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i) {
            bytes[i] = char((i * 7919 + 13) % 251);
        }
        file.write(bytes);
    }
    const std::string words = Write("words.srt", "just some words\nand more words\n");
    const std::string video = media->Path(Zelmar::Test::Clip::Mp4H264Aac);
    auto* label = panel.findChild<QLabel*>(QStringLiteral("subtitlesStatusLabel"));
    auto* add = panel.findChild<QPushButton*>(QStringLiteral("addSubtitleFileButton"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(add, nullptr);
    for (const std::string& file : { binary, words, video }) {
        SCOPED_TRACE(file);
        panel.SetFileQuestion([&](QWidget*) { return QString::fromStdString(file); });
        add->click();
        EXPECT_EQ(label->text().toStdString(),
            QFileInfo(QString::fromStdString(file)).fileName().toStdString() + " is not a subtitle file.");
        EXPECT_TRUE(panel.GetChoice().files.empty());
    }
    panel.SetFileQuestion([&](QWidget*) { return QString::fromStdString(cueFile); });
    add->click();
    EXPECT_EQ(panel.GetChoice().files.size(), 1u);
}

TEST_F(SubtitlesPanelTest, ApplyingNothingLeavesTheToolNotApplied)
{
    std::uint32_t uid = 0;
    auto controller = OpenTool(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle), &uid);
    SubtitlesSettingsProxy& panel = PanelOf(*controller);
    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(cueFile)));
    controller->Apply();
    ASSERT_TRUE(controller->IsEffectApplied(Keys::GUI_EFFECT_SUBTITLES));
    panel.RemoveSubtitleFile(QString::fromStdString(cueFile));
    controller->Apply();
    EXPECT_FALSE(controller->IsEffectApplied(Keys::GUI_EFFECT_SUBTITLES));
    EXPECT_TRUE(SoftTracksOf(*items.GetItem(uid)).empty());
}

TEST_F(SubtitlesPanelTest, ChangesMadeElsewhereAreShownForTheEditedItemOnly)
{
    std::uint32_t uid = 0;
    auto controller = OpenTool(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle), &uid);
    SubtitlesSettingsProxy& panel = PanelOf(*controller);
    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(cueFile)));
    controller->Apply();
    ASSERT_TRUE(controller->IsEffectApplied(Keys::GUI_EFFECT_SUBTITLES));
    QSignalSpy changed(&panel, &Ostrel::AbstractItemEditor::ItemChanged);
    QSignalSpy applied(&panel, &Ostrel::AbstractItemEditor::ChangeAppliedState);
    auto& items = Ostrel::Items::Adapters::ItemControllerProxy::GetInstance();

    items.NotifyRefreshSubtitleSettings(uid + 1000);
    EXPECT_EQ(changed.count() + applied.count(), 0) << "another item's change is not this panel's";

    // The copy being edited loses its subtitles elsewhere: the panel is no longer applied.
    SubtitleChoice::WriteToItem(*controller->GetItem(uid), {});
    items.NotifyRefreshSubtitleSettings(uid);
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(applied.count(), 1);
    EXPECT_FALSE(applied.at(0).at(0).toBool());
    EXPECT_FALSE(panel.IsApplied());
    EXPECT_TRUE(panel.GetChoice().IsEmpty());

    SubtitleChoice::WriteToItem(*controller->GetItem(uid), { {}, { { cueFile, "", "cue" } }, -1, "" });
    items.NotifyRefreshSubtitleSettings(uid);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(panel.GetChoice().files.size(), 1u);

    panel.ReleaseItem();
    items.NotifyRefreshSubtitleSettings(uid);
    EXPECT_EQ(changed.count(), 1) << "nothing is loaded once the item is released";
}

class MockExtractor : public Ostrel::Transcoder::Adapters::IExtractSubtitles {
public:
    MOCK_METHOD(
        void, ExtractSubtitlesTrack, (std::uint32_t, std::size_t, const std::string&, const std::string&), (override));
};

TEST_F(SubtitlesPanelTest, SavingATrackAsksTheExtractorWithTheStreamsName)
{
    std::uint32_t uid = 0;
    auto controller = OpenTool(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle), &uid);
    SubtitlesSettingsProxy& panel = PanelOf(*controller);
    const ModelStreamInfo info = items.GetItem(uid)->GetSubtitleStreamsInfo().front();
    auto& proxy = Ostrel::Transcoder::Adapters::TranscoderMediatorProxy::GetInstance();
    EXPECT_FALSE(panel.ExtractStream(info.streamId)) << "nothing saves while no extractor is there";

    MockExtractor extractor;
    const std::string name = !info.title.empty() ? info.title : !info.language.empty() ? info.language : "track1";
    EXPECT_CALL(extractor, ExtractSubtitlesTrack(uid, std::size_t(info.streamId), info.codecId, name));
    proxy.SetExtractSubtitles(&extractor);
    EXPECT_TRUE(panel.ExtractStream(info.streamId));
    EXPECT_FALSE(panel.ExtractStream(info.streamId + 100));
    proxy.SetExtractSubtitles(nullptr);
}

// Converts the list's item to path (MP4, the fixture's own size); true on success.
bool Convert(const std::shared_ptr<DataItem>& item, const std::string& path, const QString& temp)
{
    item->SetDestinationPath(ioPath(path));
    return ConversionTest::Convert(item->Clone(true), temp);
}

// The share, in percent, of the lower third's pixels that differ clearly between two pictures.
double LowerThirdDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    long count = 0;
    for (int row = x.height() * 2 / 3; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width(); ++i, ++count) {
            int largest = 0;
            for (int c = 0; c < 3; ++c) {
                largest = std::max(largest, std::abs(int(p[i * 3 + c]) - int(q[i * 3 + c])));
            }
            sum += largest > 64 ? 1 : 0;
        }
    }
    return count ? 100.0 * sum / double(count) : 0.0;
}

// What the panel applied, converted for real: a file added as a track is a subtitle stream of
// the output, and a file burnt in draws its text into the picture in its time span only.
TEST_F(SubtitlesPanelTest, AppliedSubtitlesComeOutAsChosen)
{
    if (!Zelmar::Test::MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "this libavcodec has no libx264";
    }
    const std::string clip = media->Path(Zelmar::Test::Clip::Mp4H264Aac);
    const QString temp = folder.filePath(QStringLiteral("temp"));
    QDir().mkpath(temp);

    std::uint32_t uid = 0;
    auto controller = OpenTool(clip, &uid);
    SubtitlesSettingsProxy& panel = PanelOf(*controller);

    const std::string plain = folder.filePath(QStringLiteral("plain.mp4")).toStdString();
    ASSERT_TRUE(Convert(items.GetItem(uid), plain, temp));

    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(cueFile)));
    controller->Apply();
    const std::string track = folder.filePath(QStringLiteral("track.mp4")).toStdString();
    ASSERT_TRUE(Convert(items.GetItem(uid), track, temp));
    const std::vector<Zelmar::Test::ProbedStream> subtitles = Zelmar::Test::MediaProbe::Probe(track).AllOf("subtitle");
    ASSERT_EQ(subtitles.size(), 1u);
    EXPECT_EQ(subtitles[0].codec, "mov_text");
    const auto cues = Zelmar::Test::MediaProbe::ReadSubtitles(track);
    ASSERT_EQ(cues.size(), 1u);

    panel.SetBurnIn(-1, QString::fromStdString(cueFile));
    controller->Apply();
    const std::string burnt = folder.filePath(QStringLiteral("burnt.mp4")).toStdString();
    ASSERT_TRUE(Convert(items.GetItem(uid), burnt, temp));
    EXPECT_FALSE(Zelmar::Test::MediaProbe::Probe(burnt).FirstOf("subtitle")) << "burnt in, the file is no track";

    const Zelmar::Test::DecodedVideo a = Zelmar::Test::MediaProbe::DecodeVideo(plain);
    const Zelmar::Test::DecodedVideo b = Zelmar::Test::MediaProbe::DecodeVideo(burnt);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    ASSERT_FALSE(a.frames.empty());
    double inside = 0, outside = 0;
    int insideCount = 0, outsideCount = 0;
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const double t = b.seconds[i];
        const double difference = LowerThirdDifference(a.frames[i], b.frames[i]);
        if (t >= 0.45 && t < 0.65) {
            inside += difference;
            ++insideCount;
        } else if (t < 0.35 || t > 0.8) {
            outside += difference;
            ++outsideCount;
        }
    }
    ASSERT_GT(insideCount, 0);
    ASSERT_GT(outsideCount, 0);
    inside /= insideCount;
    outside /= outsideCount;
    std::cout << "burnt-in text: " << inside << "% of the lower third differs inside the cue, " << outside << "% outside\n";
    EXPECT_GT(inside, 1.0) << "the text is drawn in its time span";
    EXPECT_LT(outside, 0.1) << "and nowhere else";
}

TEST_F(SubtitlesPanelTest, PanelScreenshot)
{
    std::uint32_t uid = 0;
    auto controller = OpenTool(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle), &uid);
    SubtitlesSettingsProxy& panel = PanelOf(*controller);
    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(cueFile)));
    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(Write("second.ass", "[Script Info]\n"))));
    panel.SetStreamKept(items.GetItem(uid)->GetSubtitleStreamsInfo().front().streamId, true);
    panel.SetBurnIn(-1, QString::fromStdString(cueFile));
    PlayerWidget* window = controller->GetPlayerWidget();
    window->GetEffectsWidget()->ShowEffectSettings(Keys::GUI_EFFECT_SUBTITLES);
    window->resize(1200, 720);
    window->show();
    FileListTest::PumpUntil([] { return false; }, 300);
    const QString shots = QStringLiteral(MEDIAOSTREL_SCREENSHOTS);
    QDir().mkpath(shots);
    EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/editor-subtitles-panel.png")));
    window->hide();
}

} // namespace
} // namespace Zelmar
