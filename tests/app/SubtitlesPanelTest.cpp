// The subtitles tool of the editor: the choice as the item holds it and as the conversion core
// reads it, the panel under the effect controller, and real conversions of what it applied.
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "ConversionTestSupport.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/SubtitlesSettingsProxy.h"
#include "Statistics/SubtitlesStatisticsHandler.h"
#include "Statistics/WindowStatisticsTrackers.h"
#include "components/Editor/SubtitleEditorPanelProxy.h"
#include "components/Subtitles/EditingPanel.h"
#include "components/Subtitles/SubtitleChoice.h"
#include "components/Transcoder/TranscoderMediatorProxy.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Items/ItemControllerProxy.h"
#include "media/OstrelCore/SubtitlesManager.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/ProcessingApi/ViewStreams.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsSubtitleMixer.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TrackerDoubles.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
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
#include <cctype>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>

namespace Zelmar {
namespace {

namespace Keys = Ostrel::EffectKeys;
using Ostrel::SubtitlesSettingsProxy;
using Ostrel::Subtitles::SubtitleChoice;
using Ostrel::Subtitles::Details::EditingPanel;
using Track = Proc::SettingsSubtitleSoft::Track;

// One cue from 0.4 s to 0.7 s of the one-second fixture clips.
const char* const Cue = "1\n00:00:00,400 --> 00:00:00,700\nWWWWWWWW\n\n";

// Fixture for tests that drive the real editor. The item source, settings and temporary folder are
// members, so they outlive the controller that each test keeps as a local and that works on them.
class SubtitlesPanelTest : public PlayerTest::PlayingSuite {
protected:
    void SetUp() override
    {
        // Qt looks up signal argument types by name at run time, so they are registered under
        // these spellings for the signal spies to record them. The second is an alias: the effect
        // id is a plain std::string.
        qRegisterMetaType<uint32_t>("uint32_t");
        qRegisterMetaType<std::string>("GUIEffectId");
        cueFile = Write("cue.srt", Cue);
    }

    // Writes a C string into the test's folder and returns the full path. An existing file of that
    // name is overwritten, and the text ends at its first zero byte, so binary content has to be
    // written another way. The file is closed on return and can be read at once.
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
        // The order matters: the item must be in the list before it can become the current one,
        // and it must be current before the tool is activated for it. The id goes out through uid,
        // because the controller is the return value.
        auto controller = std::make_unique<EffectController>(items, nullptr, nullptr, settings);
        *uid = items.Add(clip);
        controller->SetCurrentItem(*uid);
        controller->ActivateEffect(Keys::GUI_EFFECT_SUBTITLES);
        return controller;
    }

    // The tool open on the two-track Matroska clip with the cue file added and applied.
    void OpenWithTheCueApplied(std::unique_ptr<EffectController>& controller, std::uint32_t& uid)
    {
        // A failed ASSERT leaves just this helper, which is also why it returns void and hands its
        // results out by reference. Callers wrap it in ASSERT_NO_FATAL_FAILURE so that they stop
        // too.
        controller = OpenTool(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle), &uid);
        ASSERT_TRUE(EditorOf(*controller).AddSubtitleFile(QString::fromStdString(cueFile)));
        controller->Apply();
        ASSERT_TRUE(controller->IsEffectApplied(Keys::GUI_EFFECT_SUBTITLES));
    }

    static SubtitlesSettingsProxy& ToolOf(EffectController& controller)
    {
        return *controller.GetPlayerWidget()->GetEffectsWidget()->GetSubtitlesWidget();
    }
    // The subtitle editor the tool borrowed.
    static EditingPanel& EditorOf(EffectController& controller)
    {
        // The editing panel comes from a process-wide proxy and is lent to whichever tool is open.
        // The parent check proves that the given controller's tool holds it now, so a test can't
        // edit through another tool's panel by mistake.
        EditingPanel* panel = Ostrel::Editor::Details::SubtitleEditorPanelProxy::GetInstance().GetEditingPanel().get();
        EXPECT_EQ(panel->parentWidget(), &ToolOf(controller));
        return *panel;
    }

    QTemporaryDir folder;
    std::string cueFile;
    PlayerTest::ItemSource items;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
};

// Gives the tracks that are to be written as subtitle streams. An item without such settings gives
// an empty list, so callers can't tell it from one whose settings hold no track.
std::vector<Track> SoftTracksOf(const DataItem& item)
{
    const auto soft = std::dynamic_pointer_cast<Proc::SettingsSubtitleSoft>(
        item.GetModelItemWithStreams()->GetSettings(Proc::SettingsSubtitleSoft::CLASS_ID));
    return soft ? soft->GetTracks() : std::vector<Track>();
}

// Returns the file name option of the chain's first "subtitles" step that has one. An empty result
// means that no file is burnt in, which is how the case table below writes it too.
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
    const std::shared_ptr<DataItem> source
        = items.GetItem(items.Add(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle)));
    ASSERT_EQ(source->GetSubtitleStreamsInfo().size(), 1u);
    const int stream = source->GetSubtitleStreamsInfo().front().streamId;
    const Track file { cueFile, "deu", "Deutsch" };
    const Track other { "/no/such/other.srt", "", "other" };

    // One row: the choice written to an item, then what the item and the mapped filters must show.
    // A choice is listed as kept streams, added files, burnt-in stream (-1 for none) and burnt-in
    // file.
    struct Case {
        const char* name;
        SubtitleChoice choice;
        // The item afterwards.
        bool streamEnabled;
        // The files left as tracks. A burnt-in file is taken out of this list: with file and other
        // added and cueFile burnt in, only other remains.
        std::vector<Track> tracks;
        // The row checked in the item's subtitles manager. It is 1 when the clip's single stream
        // is burnt in and 0 otherwise, also when a file is burnt in.
        std::size_t rowChoice;
        // The core afterwards.
        int burnInStream;
        std::string burnInFile;
    };
    // The last rows cover conflicts and stale input: a stream beats a file when both are to be
    // burnt in, a file must have been added before it can be burnt in, and stream 99, which the
    // clip lacks, vanishes both as a kept and as a burnt-in stream.
    const Case cases[] = {
        { "nothing", {}, false, {}, 0, -1, "" },
        { "source stream kept as a track", { { stream }, {}, -1, "", {} }, true, {}, 0, -1, "" },
        { "source stream burnt in", { {}, {}, stream, "", {} }, false, {}, 1, stream, "" },
        { "file as a track", { {}, { file }, -1, "", {} }, false, { file }, 0, -1, "" },
        { "file burnt in, the other one a track", { {}, { file, other }, -1, cueFile, {} }, false, { other }, 0, -1,
            cueFile },
        { "a burnt-in stream wins over a file", { {}, { file }, stream, cueFile, {} }, false, { file }, 1, stream, "" },
        { "a file that was not added is not burnt in", { {}, {}, -1, cueFile, {} }, false, {}, 0, -1, "" },
        { "a stream the file lacks is dropped", { { 99 }, {}, 99, "", {} }, false, {}, 0, -1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on its own clone, so nothing carries over to the next row.
        const std::shared_ptr<DataItem> item = source->Clone(true);
        // Start from an item that held something else, to see it replaced.
        SubtitleChoice::WriteToItem(*item, { { stream }, { other }, stream, "", {} });
        SubtitleChoice::WriteToItem(*item, c.choice);

        EXPECT_EQ(item->GetStreamEnabled(stream), c.streamEnabled);
        EXPECT_EQ(SoftTracksOf(*item), c.tracks);
        EXPECT_EQ(item->GetSubtitlesManager()->GetCurrentIndexChecked(), c.rowChoice);
        const auto video = item->GetVideoStreams().front();
        OstrelCore::PresetEncoding preset;
        preset.hasVideo = true;
        // Runs the core's own mapping on the item's streams, so the row is checked against the
        // filters a conversion would get and not just against the stored settings.
        const auto mapped = OstrelCore::ProcessingFilterMapper::Map(video, item->GetAudioStreams().front(),
            OstrelCore::ProcessingFilterMapper::PictureOf(item->GetVideoStreamsInfo().front()), preset, ioPath(),
            false);
        EXPECT_EQ(mapped.burnInStream, c.burnInStream);
        EXPECT_EQ(FilterFileOf(mapped.video), c.burnInFile);
        // Any one of the four forms counts as having subtitles. For a burnt-in source stream the
        // tracks are empty and the stream is disabled, yet the index of zero or more makes it
        // true.
        EXPECT_EQ(SubtitleChoice::HasSubtitles(*item),
            !c.tracks.empty() || c.streamEnabled || c.burnInStream >= 0 || !c.burnInFile.empty());
        // Read back, the panel shows the same choice.
        const SubtitleChoice back = SubtitleChoice::FromItem(*item);
        // What comes back is the settled choice, not the one written: where a stream wins over a
        // file, the file is gone, and the unknown stream 99 has become -1.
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
    EditingPanel& panel = EditorOf(*controller);
    auto* streams = panel.findChild<QListWidget*>(QStringLiteral("subtitleStreamList"));
    ASSERT_NE(streams, nullptr);
    EXPECT_EQ(streams->count(), 1);
    // The spy is set up after the tool has opened, so signals from loading the item aren't
    // counted.
    QSignalSpy changed(&ToolOf(*controller), &SubtitlesSettingsProxy::currentSubtitlesChanged);

    EXPECT_FALSE(panel.AddSubtitleFile(folder.filePath(QStringLiteral("missing.srt"))));
    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(cueFile)));
    EXPECT_FALSE(panel.AddSubtitleFile(QString::fromStdString(cueFile))) << "a file is added once";
    streams->item(0)->setCheckState(Qt::Checked);
    // Two signals for four actions: the accepted file and the ticked stream. The missing file and
    // the repeated one are refused and must stay silent.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<uint32_t>(), uid);
    EXPECT_TRUE(controller->IsApplyActive());
    EXPECT_TRUE(SoftTracksOf(*items.GetItem(uid)).empty()) << "previewing never writes the list's item";
    // The list and the controller answer for the same id with different items: the controller has
    // the working copy that carries the edit, while the list keeps its own until Apply.
    EXPECT_EQ(SoftTracksOf(*controller->GetItem(uid)).size(), 1u);

    controller->Apply();
    // Fetched from the list again after Apply, so that the checks look at what the list holds now.
    const std::shared_ptr<DataItem> applied = items.GetItem(uid);
    ASSERT_EQ(SoftTracksOf(*applied).size(), 1u);
    // The title of an added file comes from its name without the extension: cue.srt gives "cue".
    EXPECT_EQ(SoftTracksOf(*applied)[0].title, "cue");
    EXPECT_TRUE(applied->GetStreamEnabled(applied->GetSubtitleStreamsInfo().front().streamId));
    EXPECT_TRUE(controller->IsEffectApplied(Keys::GUI_EFFECT_SUBTITLES)) << "a file added as a track is an edit";
    EXPECT_FALSE(controller->IsApplyActive());
    EXPECT_EQ(panel.GetChoice().files.size(), 1u) << "the panel shows what was applied";

    // Reset reaches the list's item directly: the checks that follow find it without subtitles,
    // and Apply isn't called in between.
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
    EditingPanel& panel = EditorOf(*controller);
    // Called for the path alone. The content follows below, since it contains zero bytes that a C
    // string can't carry.
    const std::string binary = Write("binary.srt", "");
    {
        QFile file(QString::fromStdString(binary));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(65536, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i) {
            // Gives the same scrambled bytes on every run, with values from 0 to 250: index 0
            // gives 13 and index 1 gives 7932 % 251 = 151. The largest product, 65535 * 7919,
            // still fits in an int.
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
    // Three kinds of wrong content: bytes that are no text, text without any cue, and a real
    // video. The first two carry the .srt extension, so a check of the name alone would let them
    // in.
    for (const std::string& file : { binary, words, video }) {
        SCOPED_TRACE(file);
        // Takes the place of the file dialog, so the click runs through without a window waiting
        // for an answer. The callback refers to the loop's variable and is replaced on the next
        // pass.
        panel.SetFileQuestion([&](QWidget*) { return QString::fromStdString(file); });
        add->click();
        // The whole label is compared, which also proves that it shows the bare file name and not
        // the path.
        EXPECT_EQ(label->text().toStdString(),
            QFileInfo(QString::fromStdString(file)).fileName().toStdString() + " is not a subtitle file.");
        EXPECT_TRUE(panel.GetChoice().files.empty());
    }
    // The counter-check: the same button takes a real subtitle file after three refusals, so the
    // refusals didn't come from the button or the callback.
    panel.SetFileQuestion([&](QWidget*) { return QString::fromStdString(cueFile); });
    add->click();
    EXPECT_EQ(panel.GetChoice().files.size(), 1u);
}

TEST_F(SubtitlesPanelTest, ApplyingNothingLeavesTheToolNotApplied)
{
    std::uint32_t uid = 0;
    std::unique_ptr<EffectController> controller;
    ASSERT_NO_FATAL_FAILURE(OpenWithTheCueApplied(controller, uid));
    EditingPanel& panel = EditorOf(*controller);
    // The applied file is taken out again, so the second Apply writes an empty choice. That has to
    // clear the applied mark the first one set, not leave it standing.
    panel.RemoveSubtitleFile(QString::fromStdString(cueFile));
    controller->Apply();
    EXPECT_FALSE(controller->IsEffectApplied(Keys::GUI_EFFECT_SUBTITLES));
    EXPECT_TRUE(SoftTracksOf(*items.GetItem(uid)).empty());
}

TEST_F(SubtitlesPanelTest, ChangesMadeElsewhereAreShownForTheEditedItemOnly)
{
    std::uint32_t uid = 0;
    std::unique_ptr<EffectController> controller;
    ASSERT_NO_FATAL_FAILURE(OpenWithTheCueApplied(controller, uid));
    EditingPanel& panel = EditorOf(*controller);
    // Both spies start after the helper has applied the cue, so they count just the signals of the
    // notifications below.
    QSignalSpy changed(&ToolOf(*controller), &Ostrel::AbstractItemEditor::ItemChanged);
    QSignalSpy applied(&ToolOf(*controller), &Ostrel::AbstractItemEditor::ChangeAppliedState);
    // From here on, items is the proxy that announces changes and hides the fixture's member of
    // the same name. Items are therefore read through the controller in the rest of this test.
    auto& items = Ostrel::Items::Adapters::ItemControllerProxy::GetInstance();

    // An id that differs from the edited one must be ignored. Adding the two counts checks both
    // signals at once.
    items.NotifyRefreshSubtitleSettings(uid + 1000);
    EXPECT_EQ(changed.count() + applied.count(), 0) << "another item's change is not this panel's";

    // The copy being edited loses its subtitles elsewhere: the panel is no longer applied.
    SubtitleChoice::WriteToItem(*controller->GetItem(uid), {});
    // Writing to the item and announcing it are separate steps. The panel reloads on the
    // announcement.
    items.NotifyRefreshSubtitleSettings(uid);
    // Losing the subtitles is reported as a change of the applied state, with false as its
    // argument, and not as an edit of the item.
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(applied.count(), 1);
    EXPECT_FALSE(applied.at(0).at(0).toBool());
    EXPECT_FALSE(ToolOf(*controller).IsApplied());
    EXPECT_TRUE(panel.GetChoice().IsEmpty());

    SubtitleChoice::WriteToItem(*controller->GetItem(uid), { {}, { { cueFile, "", "cue" } }, -1, "", {} });
    items.NotifyRefreshSubtitleSettings(uid);
    // Now the working copy holds a file again, and this time the reload does count as an item
    // change.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(panel.GetChoice().files.size(), 1u);

    // The notification names the same id as before, but the tool has let go of the item, so the
    // count has to stay at 1.
    ToolOf(*controller).ReleaseItem();
    items.NotifyRefreshSubtitleSettings(uid);
    EXPECT_EQ(changed.count(), 1) << "nothing is loaded once the item is released";
}

// Stands in for the part that saves a stream to a file, so the test can check the request without
// writing anything.
class MockExtractor : public Ostrel::Transcoder::Adapters::IExtractSubtitles {
public:
    MOCK_METHOD(
        void, ExtractSubtitlesTrack, (std::uint32_t, std::size_t, const std::string&, const std::string&), (override));
};

TEST_F(SubtitlesPanelTest, SavingATrackAsksTheExtractorWithTheStreamsName)
{
    std::uint32_t uid = 0;
    auto controller = OpenTool(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle), &uid);
    EditingPanel& panel = EditorOf(*controller);
    const ModelStreamInfo info = items.GetItem(uid)->GetSubtitleStreamsInfo().front();
    auto& proxy = Ostrel::Transcoder::Adapters::TranscoderMediatorProxy::GetInstance();
    // The proxy must hold no extractor at this point. It is shared by the whole process, so a test
    // that sets one has to take it out again.
    EXPECT_FALSE(panel.ExtractStream(info.streamId)) << "nothing saves while no extractor is there";

    MockExtractor extractor;
    // The suggested name is the stream's title, else its language, else "track1" for the first
    // stream.
    const std::string name = !info.title.empty() ? info.title : !info.language.empty() ? info.language : "track1";
    // Without a count, the expectation means exactly one call. The request for the unknown stream
    // further down must therefore be refused before it reaches the extractor.
    EXPECT_CALL(extractor, ExtractSubtitlesTrack(uid, std::size_t(info.streamId), info.codecId, name));
    proxy.SetExtractSubtitles(&extractor);
    EXPECT_TRUE(panel.ExtractStream(info.streamId));
    EXPECT_FALSE(panel.ExtractStream(info.streamId + 100));
    // The extractor is a local of this test, while the proxy lives on. Leaving the pointer in
    // place would let later code call a destroyed object.
    proxy.SetExtractSubtitles(nullptr);
}

// Converts the list's item to path (MP4, the fixture's own size); true on success.
bool Convert(const std::shared_ptr<DataItem>& item, const std::string& path, const QString& temp)
{
    // The destination is set on the item passed in and stays there. The conversion itself gets a
    // clone, so the list's item can be edited and converted again.
    item->SetDestinationPath(ioPath(path));
    return ConversionTest::Convert(item->Clone(true), temp);
}

// The share, in percent, of the lower third's pixels that differ clearly between two pictures.
double LowerThirdDifference(const QImage& a, const QImage& b)
{
    // Both pictures are brought to three bytes per pixel, which the index i * 3 + c relies on. The
    // size is taken from the first one, so the second must be at least as large.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    long count = 0;
    // For a height of 240 this covers rows 160 to 239, where subtitles stand by default. At a
    // width of 320 that makes 25600 pixels, so one percent is 256 of them.
    for (int row = x.height() * 2 / 3; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width(); ++i, ++count) {
            int largest = 0;
            for (int c = 0; c < 3; ++c) {
                largest = std::max(largest, std::abs(int(p[i * 3 + c]) - int(q[i * 3 + c])));
            }
            // A pixel counts once, by its most changed channel. The threshold of 64 keeps small
            // differences from lossy encoding out of the result.
            sum += largest > 64 ? 1 : 0;
        }
    }
    // A picture without pixels gives 0 instead of a division by zero.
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
    EditingPanel& panel = EditorOf(*controller);

    // The baseline: the same clip through the same encoder before any subtitle is added. Comparing
    // with the source clip would count the losses of encoding as differences.
    const std::string plain = folder.filePath(QStringLiteral("plain.mp4")).toStdString();
    ASSERT_TRUE(Convert(items.GetItem(uid), plain, temp));

    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(cueFile)));
    controller->Apply();
    const std::string track = folder.filePath(QStringLiteral("track.mp4")).toStdString();
    ASSERT_TRUE(Convert(items.GetItem(uid), track, temp));
    const std::vector<Zelmar::Test::ProbedStream> subtitles = Zelmar::Test::MediaProbe::Probe(track).AllOf("subtitle");
    ASSERT_EQ(subtitles.size(), 1u);
    // mov_text is the text subtitle codec of MP4, so the SRT cue must have been converted and not
    // copied.
    EXPECT_EQ(subtitles[0].codec, "mov_text");
    const auto cues = Zelmar::Test::MediaProbe::ReadSubtitles(track);
    ASSERT_EQ(cues.size(), 1u);

    // -1 means no source stream, so the file is what gets burnt in. It stays in the panel's file
    // list but stops being a track, as the probe below confirms.
    panel.SetBurnIn(-1, QString::fromStdString(cueFile));
    controller->Apply();
    const std::string burnt = folder.filePath(QStringLiteral("burnt.mp4")).toStdString();
    ASSERT_TRUE(Convert(items.GetItem(uid), burnt, temp));
    EXPECT_FALSE(Zelmar::Test::MediaProbe::Probe(burnt).FirstOf("subtitle")) << "burnt in, the file is no track";

    const Zelmar::Test::DecodedVideo a = Zelmar::Test::MediaProbe::DecodeVideo(plain);
    const Zelmar::Test::DecodedVideo b = Zelmar::Test::MediaProbe::DecodeVideo(burnt);
    // The loop below pairs the frames by index, which works only if both conversions gave the same
    // number.
    ASSERT_EQ(a.frames.size(), b.frames.size());
    ASSERT_FALSE(a.frames.empty());
    double inside = 0, outside = 0;
    int insideCount = 0, outsideCount = 0;
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const double t = b.seconds[i];
        const double difference = LowerThirdDifference(a.frames[i], b.frames[i]);
        // The cue runs from 0.4 to 0.7 s. Frames near its ends belong to neither group, because
        // rounding to frame times may put them on either side: one at 0.42 s or at 0.72 s is
        // skipped.
        if (t >= 0.45 && t < 0.65) {
            inside += difference;
            ++insideCount;
        } else if (t < 0.35 || t > 0.8) {
            outside += difference;
            ++outsideCount;
        }
    }
    // Guards the divisions below and makes sure that neither average passes for want of frames.
    ASSERT_GT(insideCount, 0);
    ASSERT_GT(outsideCount, 0);
    inside /= insideCount;
    outside /= outsideCount;
    std::cout << "burnt-in text: " << inside << "% of the lower third differs inside the cue, " << outside
              << "% outside\n";
    // Averages over the frames of a group. At 25600 pixels in the lower third, the text has to
    // change more than 256 of them per frame, and the frames outside the cue fewer than about 26.
    EXPECT_GT(inside, 1.0) << "the text is drawn in its time span";
    EXPECT_LT(outside, 0.1) << "and nowhere else";
}

// The burnt-in text of one picture: the pixels that differ clearly from the picture without it.
struct Ink {
    // All the differing pixels, including outline and smoothed edges, which are neither plain
    // green nor plain red. The colour checks therefore ask for a share of this count.
    int count = 0;
    // The smallest rectangle around those pixels, in picture coordinates. It tells where the text
    // stands and how wide it is.
    QRect box;
    // Of those, the ones of a plain green and of a plain red.
    int green = 0;
    int red = 0;
};

// Compares over the area both pictures share. A null picture has no size, so it gives an Ink with
// a count of 0 and an empty box.
Ink InkOf(const QImage& plain, const QImage& burnt)
{
    const QImage x = plain.convertToFormat(QImage::Format_RGB32);
    const QImage y = burnt.convertToFormat(QImage::Format_RGB32);
    Ink ink;
    for (int row = 0; row < std::min(x.height(), y.height()); ++row) {
        for (int column = 0; column < std::min(x.width(), y.width()); ++column) {
            const QColor a = x.pixelColor(column, row);
            const QColor b = y.pixelColor(column, row);
            const int largest = std::max(
                { std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
            // The channel that changed most decides. The limit of 80 leaves out encoding noise and
            // the faintest edges of the letters.
            if (largest <= 80) {
                continue;
            }
            ++ink.count;
            // Uniting with a null rectangle gives the other one, so the first pixel found starts
            // the box.
            ink.box |= QRect(column, row, 1, 1);
            // The comparison adds 1 or 0. The colour is read from the picture with text: (0, 255,
            // 0) counts as green, white does not, because its red and blue are too high.
            ink.green += b.green() > 170 && b.red() < 90 && b.blue() < 90;
            ink.red += b.red() > 170 && b.green() < 90 && b.blue() < 90;
        }
    }
    return ink;
}

QImage FrameAt(const Zelmar::Test::DecodedVideo& video, double seconds)
{
    std::size_t best = 0;
    for (std::size_t i = 0; i < video.seconds.size(); ++i) {
        if (std::abs(video.seconds[i] - seconds) < std::abs(video.seconds[best] - seconds)) {
            best = i;
        }
    }
    return video.frames.empty() ? QImage() : video.frames[best];
}

// Gets the picture from the item's player streams, without converting anything. No video stream or
// no frame gives a null picture.
QImage PreviewAt(const DataItem& item, double seconds)
{
    const Proc::ViewStreams view = item.GetViewStreams(Proc::PlayModePlayerOutput, {});
    if (!view.video) {
        return QImage();
    }
    // Time is given in microseconds here: 0.55 s becomes 550000.
    view.video->Seek(avTime(seconds * 1000000));
    const Proc::ViewFramePtr frame = view.video->ReadFrame();
    return frame ? frame->ToImage() : QImage();
}

// One thing the person changes in the subtitle editor, made through its controls, and what the
// burnt-in text then is in the output and in the preview.
struct StyleCase {
    // Serves as the trace in the printed line and, with other characters replaced, as the name of
    // the test.
    const char* name;
    const char* text;
    // Runs after the cue file has been added and chosen for burning in, and before Apply.
    std::function<void(EditingPanel&)> edit;
    // Where the text shows, and (below zero: nowhere) where it must not.
    double shownAt;
    double hiddenAt;
    // The picture is 320x240.
    std::function<void(const Ink&)> check;
};

// GoogleTest prints a failed case through this operator, so the report shows its name and not the
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const StyleCase& c)
{
    return out << c.name;
}

// Finds a control by its object name and type. Renaming a control in the panel breaks these tests
// at run time, not at compile time, and the failure then gives the name that was looked for.
template <class Control> Control* ControlOf(EditingPanel& panel, const char* name)
{
    auto* control = panel.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

void ChoosePosition(EditingPanel& panel, int position)
{
    // The argument is the row in the combo box. The cases below use 1 for the upper edge, 2 for
    // the centre, 3 for the lower edge, and 4, 5 and 6 for bottom left, bottom and bottom right.
    ControlOf<QComboBox>(panel, "subtitlePositionComboBox")->setCurrentIndex(position);
}

// Runs one StyleCase per test and shares the converted baseline between them, since converting and
// decoding it again for each look would give the same pictures.
class SubtitleStyleTest : public SubtitlesPanelTest, public ::testing::WithParamInterface<StyleCase> {
protected:
    // Hides the base class's function of the same name, so it has to call that one itself, or the
    // base suite's shared state would not be released.
    static void TearDownTestSuite()
    {
        plain.reset();
        plainFolder.reset();
        SubtitlesPanelTest::TearDownTestSuite();
    }

    // The clip converted once without subtitles, for the suite.
    const Zelmar::Test::DecodedVideo& Plain(const std::shared_ptr<DataItem>& item)
    {
        // Made by the first case that asks. Later cases get the stored frames whatever item they
        // pass, which holds because they open the same clip and pass it without subtitles.
        if (!plain) {
            // A folder of its own, because the fixture's folder goes away with the test that
            // happened to come first.
            plainFolder = std::make_unique<QTemporaryDir>();
            const std::string path = plainFolder->filePath(QStringLiteral("plain.mp4")).toStdString();
            EXPECT_TRUE(Convert(item, path, plainFolder->path()));
            plain = std::make_unique<Zelmar::Test::DecodedVideo>(Zelmar::Test::MediaProbe::DecodeVideo(path));
        }
        return *plain;
    }

    inline static std::unique_ptr<QTemporaryDir> plainFolder;
    inline static std::unique_ptr<Zelmar::Test::DecodedVideo> plain;
};

TEST_P(SubtitleStyleTest, TheOutputAndThePreviewShowIt)
{
    if (!Zelmar::Test::MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "this libavcodec has no libx264";
    }
    const StyleCase& c = GetParam();
    const std::string clip = media->Path(Zelmar::Test::Clip::Mp4H264Aac);
    std::uint32_t uid = 0;
    auto controller = OpenTool(clip, &uid);
    // Cloned before a subtitle is added. It is the source of the baseline conversion and of the
    // baseline preview.
    const std::shared_ptr<DataItem> untouched = items.GetItem(uid)->Clone(true);
    const Zelmar::Test::DecodedVideo& before = Plain(untouched);

    EditingPanel& panel = EditorOf(*controller);
    // Each case has the same cue time, 0.4 to 0.7 s, and differs in its text.
    const std::string cues = std::string("1\n00:00:00,400 --> 00:00:00,700\n") + c.text + "\n\n";
    const std::string file = Write("style.srt", cues.c_str());
    // The file has to be added first: one that isn't in the list is not burnt in.
    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(file)));
    panel.SetBurnIn(-1, QString::fromStdString(file));
    c.edit(panel);
    controller->Apply();

    const QString temp = folder.filePath(QStringLiteral("temp"));
    QDir().mkpath(temp);
    const std::string burnt = folder.filePath(QStringLiteral("burnt.mp4")).toStdString();
    ASSERT_TRUE(Convert(items.GetItem(uid), burnt, temp));
    const Zelmar::Test::DecodedVideo after = Zelmar::Test::MediaProbe::DecodeVideo(burnt);

    // Output is compared with output and preview with preview. Mixing the two would count the
    // encoder's losses as text.
    const Ink output = InkOf(FrameAt(before, c.shownAt), FrameAt(after, c.shownAt));
    const Ink preview = InkOf(PreviewAt(*untouched, c.shownAt), PreviewAt(*items.GetItem(uid), c.shownAt));
    std::cout << c.name << ": output " << output.count << " pixels in " << output.box.x() << "," << output.box.y()
              << " " << output.box.width() << "x" << output.box.height() << " (green " << output.green << ", red "
              << output.red << "); preview " << preview.count << " in " << preview.box.x() << "," << preview.box.y()
              << " " << preview.box.width() << "x" << preview.box.height() << "\n";
    {
        SCOPED_TRACE("the output");
        // The same check runs on both results, so the preview is held to what the conversion
        // shows. The traces tell which of them failed.
        c.check(output);
    }
    {
        SCOPED_TRACE("the preview");
        c.check(preview);
    }
    // The shifted cases need this check. Moved by 0.3 s, the cue runs from 0.7 to 1.0 s, so it
    // shows at 0.85 s and must be gone at 0.55 s, where it stood before. Moved by -0.3 s it runs
    // from 0.1 to 0.4 s and shows at 0.25 s.
    if (c.hiddenAt >= 0) {
        // Up to four stray pixels are tolerated as noise. Visible text gives more than 60.
        EXPECT_LT(InkOf(FrameAt(before, c.hiddenAt), FrameAt(after, c.hiddenAt)).count, 5);
        EXPECT_LT(InkOf(PreviewAt(*untouched, c.hiddenAt), PreviewAt(*items.GetItem(uid), c.hiddenAt)).count, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, SubtitleStyleTest,
    ::testing::Values(StyleCase { "as the file says", "WWWW", [](EditingPanel&) {}, 0.55, 0.2,
                          [](const Ink& ink) {
                              EXPECT_GT(ink.count, 60);
                              // Below row 180 of 240, so the text stands wholly in the lowest
                              // quarter.
                              EXPECT_GT(ink.box.top(), 240 * 3 / 4) << "at the bottom";
                              EXPECT_NEAR(ink.box.center().x(), 160, 12) << "in the middle";
                              EXPECT_LT(ink.green + ink.red, 5) << "white with a black outline";
                          } },
        StyleCase { "text colour", "WWWW",
            [](EditingPanel& panel) {
                // Answers in place of the colour dialog. It has to be set before the click, which
                // asks for the colour at once.
                panel.SetColorQuestion([](QWidget*, const QColor&, const QString&) { return QColor(0, 255, 0); });
                ControlOf<QPushButton>(panel, "subtitleTextColorButton")->click();
            },
            0.55, -1, [](const Ink& ink) { EXPECT_GT(ink.green, ink.count / 10); } },
        StyleCase { "outline colour", "WWWW",
            [](EditingPanel& panel) {
                // The outline has a button of its own but asks through the same callback, so red
                // here must turn up around the letters.
                panel.SetColorQuestion([](QWidget*, const QColor&, const QString&) { return QColor(255, 0, 0); });
                ControlOf<QPushButton>(panel, "subtitleOutlineColorButton")->click();
            },
            0.55, -1, [](const Ink& ink) { EXPECT_GT(ink.red, ink.count / 6); } },
        StyleCase { "a monospaced font", "iiiiiiii",
            [](EditingPanel& panel) {
                auto* fonts = ControlOf<QComboBox>(panel, "subtitleFontComboBox");
                // Searches by the font name stored with the row, not by the label shown. A missing
                // font gives -1, and the ASSERT then leaves this function before that row is
                // chosen.
                const int mono = fonts->findData(QStringLiteral("DejaVu Sans Mono"));
                ASSERT_GE(mono, 0) << "the fixture's fonts have DejaVu Sans Mono";
                fonts->setCurrentIndex(mono);
            },
            0.55, -1,
            // Proportional, eight i's are narrower than they are high twice over.
            [](const Ink& ink) { EXPECT_GT(ink.box.width(), 4 * ink.box.height()); } },
        StyleCase { "upper edge", "WWWW", [](EditingPanel& panel) { ChoosePosition(panel, 1); }, 0.55, -1,
            [](const Ink& ink) {
                // Within the first six rows, so no margin of the file pushes the text down.
                EXPECT_LT(ink.box.top(), 6);
                EXPECT_NEAR(ink.box.center().x(), 160, 12);
            } },
        StyleCase { "centre", "WWWW", [](EditingPanel& panel) { ChoosePosition(panel, 2); }, 0.55, -1,
            [](const Ink& ink) { EXPECT_NEAR(ink.box.center().y(), 120, 10); } },
        StyleCase { "lower edge", "WWWW", [](EditingPanel& panel) { ChoosePosition(panel, 3); }, 0.55, -1,
            [](const Ink& ink) { EXPECT_GT(ink.box.bottom(), 240 - 6); } },
        StyleCase { "bottom left", "WW", [](EditingPanel& panel) { ChoosePosition(panel, 4); }, 0.55, -1,
            [](const Ink& ink) {
                // The box ends left of the middle column, 160. The text is two letters short so
                // that it fits into one half of the picture.
                EXPECT_LT(ink.box.right(), 160);
                EXPECT_GT(ink.box.top(), 240 * 3 / 4);
            } },
        StyleCase { "bottom", "WW", [](EditingPanel& panel) { ChoosePosition(panel, 5); }, 0.55, -1,
            [](const Ink& ink) {
                EXPECT_NEAR(ink.box.center().x(), 160, 12);
                EXPECT_GT(ink.box.top(), 240 * 3 / 4);
                // Tells this position from the lower edge: here the box ends above row 235, there
                // it must reach below row 234.
                EXPECT_LT(ink.box.bottom(), 240 - 5) << "the file's margin, above the edge";
            } },
        StyleCase { "bottom right", "WW", [](EditingPanel& panel) { ChoosePosition(panel, 6); }, 0.55, -1,
            [](const Ink& ink) {
                EXPECT_GT(ink.box.left(), 160);
                EXPECT_GT(ink.box.top(), 240 * 3 / 4);
            } },
        StyleCase { "shown 0.3 s later", "WWWW",
            [](EditingPanel& panel) { ControlOf<QDoubleSpinBox>(panel, "subtitleShiftSpinBox")->setValue(0.3); }, 0.85,
            0.55, [](const Ink& ink) { EXPECT_GT(ink.count, 60); } },
        StyleCase { "shown 0.3 s earlier", "WWWW",
            [](EditingPanel& panel) { ControlOf<QDoubleSpinBox>(panel, "subtitleShiftSpinBox")->setValue(-0.3); }, 0.25,
            0.55, [](const Ink& ink) { EXPECT_GT(ink.count, 60); } }),
    [](const ::testing::TestParamInfo<StyleCase>& info) {
        // Test names may hold just letters, digits and underscores, so other characters become
        // underscores: "shown 0.3 s later" turns into shown_0_3_s_later. Two cases must not end up
        // with the same name.
        std::string name;
        for (const char* c = info.param.name; *c; ++c) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can have.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

// The file's own subtitle stream burnt in takes the look the same way, in the output and in the
// preview.
TEST_F(SubtitlesPanelTest, ASourceStreamBurntInTakesTheLook)
{
    if (!Zelmar::Test::MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "this libavcodec has no libx264";
    }
    std::uint32_t uid = 0;
    auto controller = OpenTool(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle), &uid);
    // Taken before any edit, as the baseline for both the conversion and the preview.
    const std::shared_ptr<DataItem> untouched = items.GetItem(uid)->Clone(true);
    const QString temp = folder.filePath(QStringLiteral("temp"));
    QDir().mkpath(temp);
    const std::string plain = folder.filePath(QStringLiteral("plain.mp4")).toStdString();
    ASSERT_TRUE(Convert(untouched, plain, temp));

    EditingPanel& panel = EditorOf(*controller);
    // The counterpart of burning in a file: a real stream id and an empty file name.
    panel.SetBurnIn(items.GetItem(uid)->GetSubtitleStreamsInfo().front().streamId, QString());
    panel.SetColorQuestion([](QWidget*, const QColor&, const QString&) { return QColor(0, 255, 0); });
    ControlOf<QPushButton>(panel, "subtitleTextColorButton")->click();
    // The upper edge is far from where subtitles stand by default, so the check on the top of the
    // box can't pass unless the chosen position took effect.
    ChoosePosition(panel, 1);
    controller->Apply();
    const std::string burnt = folder.filePath(QStringLiteral("burnt.mp4")).toStdString();
    ASSERT_TRUE(Convert(items.GetItem(uid), burnt, temp));

    // The second of the fixture's three cues shows from a third of the clip to 0.6 s.
    const double during = 0.45;
    const Ink output = InkOf(FrameAt(Zelmar::Test::MediaProbe::DecodeVideo(plain), during),
        FrameAt(Zelmar::Test::MediaProbe::DecodeVideo(burnt), during));
    const Ink preview = InkOf(PreviewAt(*untouched, during), PreviewAt(*items.GetItem(uid), during));
    for (const Ink& ink : { output, preview }) {
        EXPECT_GT(ink.count, 60);
        EXPECT_LT(ink.box.top(), 6) << "at the upper edge";
        EXPECT_GT(ink.green, ink.count / 10) << "in green";
    }
}

// A file in a character set of its own: "Жук" written in Windows-1251.
const char* const Cp1251Cue = "1\n00:00:00,400 --> 00:00:00,700\n\xC6\xF3\xEA\n\n";
// The same three letters in UTF-8, two bytes each. The cue time is the same as well, so the
// burnt-in pictures can be compared directly.
const char* const Utf8Cue = "1\n00:00:00,400 --> 00:00:00,700\n\xD0\x96\xD1\x83\xD0\xBA\n\n";

// Read in the encoding the person chose, or in the one it seems to be in, the file shows as the
// same text in UTF-8 does. As a track it is written in UTF-8 and moved by its shift.
TEST_F(SubtitlesPanelTest, AFileInAnotherCharacterSetIsShownRight)
{
    if (!Zelmar::Test::MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "this libavcodec has no libx264";
    }
    const std::string clip = media->Path(Zelmar::Test::Clip::Mp4H264Aac);
    const QString temp = folder.filePath(QStringLiteral("temp"));
    QDir().mkpath(temp);
    const std::string utf8 = Write("utf8.srt", Utf8Cue);
    const std::string cp1251 = Write("cp1251.srt", Cp1251Cue);
    std::uint32_t uid = 0;
    auto controller = OpenTool(clip, &uid);
    EditingPanel& panel = EditorOf(*controller);
    // Converts the list's item as it stands and returns the picture at 0.55 s, in the middle of
    // the cue.
    const auto convert = [&](const char* name) {
        const std::string path = folder.filePath(QString::fromLatin1(name) + ".mp4").toStdString();
        EXPECT_TRUE(Convert(items.GetItem(uid), path, temp));
        return FrameAt(Zelmar::Test::MediaProbe::DecodeVideo(path), 0.55);
    };
    // Starts from an emptied panel, so that the file of the previous call isn't still in the
    // choice, then sets the encoding and applies before converting.
    const auto burnt = [&](const std::string& file, const QString& encoding, const char* name) {
        panel.Reset();
        EXPECT_TRUE(panel.AddSubtitleFile(QString::fromStdString(file)));
        panel.SetBurnIn(-1, QString::fromStdString(file));
        auto* encodings = ControlOf<QComboBox>(panel, "subtitleEncodingComboBox");
        encodings->setCurrentIndex(encodings->findData(encoding));
        controller->Apply();
        return convert(name);
    };
    // Must come first, while the item has no subtitles yet.
    const QImage plain = convert("plain");
    const QImage reference = burnt(utf8, QString(), "utf8");
    const QImage chosen = burnt(cp1251, QStringLiteral("CP1251"), "chosen");
    const QImage guessed = burnt(cp1251, QString(), "guessed");
    // The wrong reading on purpose: in Windows-1252 the bytes C6 F3 EA are the letters Æóê. It
    // shows that the chosen encoding is really used and that the comparison notices other letters.
    const QImage western = burnt(cp1251, QStringLiteral("CP1252"), "western");
    ASSERT_GT(InkOf(plain, reference).count, 40) << "the UTF-8 file shows";
    // Both pictures carry burnt-in text, so the ink between them is the difference in the letters.
    // Equal text leaves almost none.
    EXPECT_LT(InkOf(reference, chosen).count, 5) << "the same text, read as Windows-1251";
    EXPECT_LT(InkOf(reference, guessed).count, 5) << "left to the conversion, the Cyrillic code page is found";
    EXPECT_GT(InkOf(reference, western).count, 40) << "another encoding shows other letters";
    EXPECT_GT(InkOf(plain, western).count, 40);

    // From here the file stays a track: it is added again without being burnt in.
    panel.Reset();
    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(cp1251)));
    auto* encodings = ControlOf<QComboBox>(panel, "subtitleEncodingComboBox");
    encodings->setCurrentIndex(encodings->findData(QStringLiteral("CP1251")));
    ControlOf<QDoubleSpinBox>(panel, "subtitleShiftSpinBox")->setValue(0.2);
    controller->Apply();
    const std::string track = folder.filePath(QStringLiteral("track.mp4")).toStdString();
    ASSERT_TRUE(Convert(items.GetItem(uid), track, temp));
    const std::vector<Zelmar::Test::SubtitleCue> cues = Zelmar::Test::MediaProbe::ReadSubtitles(track);
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].text, "\xD0\x96\xD1\x83\xD0\xBA");
    // The shift of 0.2 s moves the cue from 400 and 700 ms to 600 and 900 ms, with one millisecond
    // allowed for rounding.
    EXPECT_NEAR(double(cues[0].startMs), 600, 1);
    EXPECT_NEAR(double(cues[0].endMs), 900, 1);
}

// A visit of the subtitles tab in which the person uses every control of the track editor.
TEST_F(SubtitlesPanelTest, TheTabsEventTellsWhatTheTrackEditorChanged)
{
    // Collects the events in memory, so the test can count them and look at their properties.
    auto recorder = std::make_shared<Zelmar::Test::EventRecorder>();
    Ostrel::SetWindowStatisticsTracker(std::make_shared<Tracking::GeneralZelmarTracker>(recorder));
    // The handler is shared by the whole process, so changes noted by an earlier test have to be
    // cleared before this visit begins.
    Ostrel::SubtitlesStatisticsHandler::GetInstance().Reset();
    {
        std::uint32_t uid = 0;
        auto controller = OpenTool(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle), &uid);
        EditingPanel& panel = EditorOf(*controller);
        ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(cueFile)));
        panel.SetBurnIn(-1, QString::fromStdString(cueFile));
        // Applying reloads the tool within the same visit.
        controller->Apply();
        panel.SetColorQuestion([](QWidget*, const QColor&, const QString&) { return QColor(Qt::yellow); });
        ControlOf<QPushButton>(panel, "subtitleTextColorButton")->click();
        ControlOf<QPushButton>(panel, "subtitleOutlineColorButton")->click();
        ControlOf<QComboBox>(panel, "subtitleFontComboBox")->setCurrentIndex(1);
        auto* encodings = ControlOf<QComboBox>(panel, "subtitleEncodingComboBox");
        encodings->setCurrentIndex(encodings->findData(QStringLiteral("CP1251")));
        ControlOf<QDoubleSpinBox>(panel, "subtitleShiftSpinBox")->setValue(-1.5);
        // Two positions in a row: the event names the last one, row 6, as BOTTOM_RIGHT.
        ChoosePosition(panel, 2);
        ChoosePosition(panel, 6);
        controller->Apply();
        EXPECT_TRUE(recorder->events.empty()) << "nothing is sent while the tab is open";
        // Switching to another tool ends the visit, and that sends the event.
        controller->ActivateEffect(Keys::GUI_EFFECT_CROP);
    }
    Ostrel::ResetWindowStatisticsTracker();
    // Checked after the block has destroyed the controller, so closing the editor must not send
    // the event a second time.
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].first, "SUBTITLES_CLOSED");
    std::map<std::string, std::string> own;
    for (const auto& [name, value] : recorder->events[0].second) {
        // rfind with position 0 tests whether the name starts with the prefix. Other properties
        // that come with the event are left out of the comparison.
        if (name.rfind("SUBTITLES_", 0) == 0 || name == "CHANGES_APPLIED") {
            own[name] = value;
        }
    }
    const std::map<std::string, std::string> expected { { "SUBTITLES_FONT_CHANGED", "YES" },
        { "SUBTITLES_COLOR_CHANGED", "YES" }, { "SUBTITLES_OUTLINE_CHANGED", "YES" },
        { "SUBTITLES_ENCODING_CHANGED", "YES" }, { "SUBTITLES_POSITION_CHANGED", "YES" },
        { "SUBTITLES_SYNCHRONIZATION_CHANGED", "YES" }, { "SUBTITLES_POSITION_CHOSEN", "BOTTOM_RIGHT" },
        { "CHANGES_APPLIED", "YES" } };
    // Comparing whole maps also fails on a SUBTITLES_ property that isn't expected, not just on a
    // missing or different one.
    EXPECT_EQ(own, expected);
}

TEST_F(SubtitlesPanelTest, PanelScreenshot)
{
    std::uint32_t uid = 0;
    auto controller = OpenTool(media->Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle), &uid);
    EditingPanel& panel = EditorOf(*controller);
    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(cueFile)));
    // The section header alone is enough for this file to be taken as a subtitle file. It has no
    // cue, which does no harm here because nothing is converted.
    ASSERT_TRUE(panel.AddSubtitleFile(QString::fromStdString(Write("second.ass", "[Script Info]\n"))));
    panel.SetStreamKept(items.GetItem(uid)->GetSubtitleStreamsInfo().front().streamId, true);
    panel.SetBurnIn(-1, QString::fromStdString(cueFile));
    PlayerWidget* window = controller->GetPlayerWidget();
    window->GetEffectsWidget()->ShowEffectSettings(Keys::GUI_EFFECT_SUBTITLES);
    window->resize(1200, 720);
    window->show();
    // The condition is never met, so this runs the event loop for the full waiting time and lets
    // the window lay itself out and paint before the picture is taken.
    FileListTest::PumpUntil([] { return false; }, 300);
    const QString shots = QStringLiteral(MEDIAOSTREL_SCREENSHOTS);
    QDir().mkpath(shots);
    // Checks that the picture could be saved, not what it shows. It is meant to be looked at.
    EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/editor-subtitles-panel.png")));
    window->hide();
}

} // namespace
} // namespace Zelmar
