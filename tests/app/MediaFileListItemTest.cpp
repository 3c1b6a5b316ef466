/*
 * Checks what one row of the file list answers for each role and which writes it accepts. The
 * first suite sends real clips through the core's probing and reads the row through the model. The
 * others build a MediaFileListItem directly on a core whose items are given an analysis result by
 * hand, so their paths need not exist. A row holds a uid and looks its item up in the core, so the
 * tests change the item through the core and read the result from the row, or write through the
 * row and read the core.
 */
#include "FileList/MediaFileListItem.h"
#include "Constants/EffectKeys.h"
#include "Effect/AppliedEffects.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/SizePair.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsSubtitleSoft.h"

#include "FileListTestSupport.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "support/MediaFixture.h"

#include <QPixmap>

#include <gmock/gmock.h>

namespace Zelmar {
namespace {

using namespace FileListTest;
using ::testing::ElementsAre;

// Rows of clips made by the fixture and analysed by the core's own probing.
struct ClipCase {
    const char* name;
    Test::Clip clip;
    // A function rather than a preset, so that the preset is made when the test runs and not
    // during the static initialisation that builds the parameter list.
    Conf::IPresetPtr (*preset)();
    DataItemStatus status;
    MediaFileItemPreviewType previewType;
    // Left at 0 for a clip that does not open; such a row has no texts at all, not even the
    // closing "No Video".
    int videoTexts; // stream texts before "No Video"
    int audioTexts;
    const char* sourceResolution; // "" for none
    bool errorMessage;
    bool sizeEditable;
    bool subtitlesManager;
};

class MediaFileListClipRolesTest : public ::testing::TestWithParam<ClipCase> {
protected:
    static Zelmar::Test::MediaFixture& Fixture()
    {
        // Created at first use and shared by the suite's cases within one process.
        static Zelmar::Test::MediaFixture fixture;
        return fixture;
    }
};

TEST_P(MediaFileListClipRolesTest, RolesDescribeTheProbedClip)
{
    const ClipCase& clip = GetParam();
    TranscoderModel core;
    // Without the queue nothing would probe the added file.
    core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
    MediaFileListModel model(core, nullptr);
    const std::string path = Fixture().Path(clip.clip);
    const std::uint32_t uid = core.AddItem(ioPath(path), clip.preset());
    // The item's status is read live, while the row's stream texts wait for the change event
    // that the GUI thread gets after it: the row is complete once both are there.
    ASSERT_TRUE(PumpUntil([&] {
        // There is no row to ask until the core's event about the new item has been handled.
        if (model.rowCount() != 1) {
            return false;
        }
        const int status = model.data(model.index(0), StatusRole).toInt();
        // Only a ready item is held back for its texts. One that cannot be opened never gets any,
        // so waiting for them would run into the timeout.
        return status != DataItemStatusAnalyzing
            && (status != DataItemStatusReady || !model.data(model.index(0), VideoStreamTextsRole).toStringList().isEmpty());
    }, 20000));
    // Lets events that are still queued reach the row before its roles are compared.
    Pump();
    const QModelIndex row = model.index(0);
    const std::shared_ptr<DataItem> item = core.GetItem(uid);

    EXPECT_EQ(model.data(row, ItemUidRole).toUInt(), uid);
    EXPECT_EQ(model.data(row, StatusRole).value<DataItemStatus>(), clip.status);
    EXPECT_EQ(model.data(row, TitleRole).toString(), QString::fromStdString(item->GetTitle()));
    EXPECT_EQ(model.data(row, PreviewTypeRole).value<MediaFileItemPreviewType>(), clip.previewType);
    // Only the frame type carries a picture; for the audio and video types the role has to stay
    // empty.
    EXPECT_EQ(model.data(row, PreviewPixmapRole).isValid(), clip.previewType == MediaFileItemPreviewFrame);
    if (clip.previewType == MediaFileItemPreviewFrame) {
        const QPixmap pixmap = model.data(row, PreviewPixmapRole).value<QPixmap>();
        EXPECT_EQ(pixmap.width(), item->GetPreview()->GetWidth());
    }
    const QStringList video = model.data(row, VideoStreamTextsRole).toStringList();
    const QStringList audio = model.data(row, AudioStreamTextsRole).toStringList();
    if (clip.status == DataItemStatusReady) {
        // The extra one is the closing "No Video" or "No Audio" entry: the Video clip has 1 + 1
        // video texts, AudioOnly has 0 + 1. An ASSERT, because last() needs a list that is not
        // empty.
        ASSERT_EQ(video.size(), clip.videoTexts + 1);
        ASSERT_EQ(audio.size(), clip.audioTexts + 1);
        EXPECT_EQ(video.last(), "No Video");
        EXPECT_EQ(audio.last(), "No Audio");
    } else {
        // Texts are made for items that opened.
        EXPECT_TRUE(video.isEmpty());
        EXPECT_TRUE(audio.isEmpty());
    }
    for (const QString& text : video + audio) {
        // simplified() trims the ends and collapses inner whitespace, so equality means that a
        // missing part of the text leaves no stray space.
        EXPECT_EQ(text, text.simplified());
    }
    EXPECT_EQ(model.data(row, SourceResolutionRole).toString(), QString(clip.sourceResolution));
    EXPECT_EQ(!model.data(row, ErrorMessageRole).toString().isEmpty(), clip.errorMessage);
    EXPECT_EQ(model.data(row, SizeEditableRole).toBool(), clip.sizeEditable);
    EXPECT_EQ(model.data(row, SubtitlesManagerRole).isValid(), clip.subtitlesManager);
    EXPECT_EQ(model.data(row, SourceSizeRole).toLongLong(), qlonglong(item->GetSourceMetadata().fileSize));
    EXPECT_EQ(model.data(row, OutputFormatRole).toString(), QString::fromStdString(item->GetPreset()->GetFormatName()));
    EXPECT_EQ(model.data(row, CheckedRole).toBool(), item->IsChecked());
    // The item's own processing error, read as its code or as the error with its codec.
    EXPECT_EQ(model.data(row, ProcessingErrorRole).toInt(), item->GetProcessingError().GetErrorCode());
    EXPECT_EQ(model.data(row, ProcessingErrorRole).value<Proc::ProcessingError>(), item->GetProcessingError());
    EXPECT_FALSE(model.data(row, 274).isValid());
    // This count belongs to the header row of join mode; a plain row has no answer for it.
    EXPECT_FALSE(model.data(row, ValidItemCountRole).isValid());

    // Reading every role leaves the item's stream choice as it was.
    const std::vector<ModelStreamInfo> enabledBefore = item->GetEnabledAudioStreamsInfo();
    // Counts through the role numbers, which relies on the roles lying in one unbroken range from
    // ItemUidRole to AllAudioTracksFitRole.
    for (int role = ItemUidRole; role <= AllAudioTracksFitRole; ++role) {
        model.data(row, role);
    }
    EXPECT_EQ(item->GetEnabledAudioStreamsInfo(), enabledBefore);
}

// Damaged is the one clip that fails to open: no texts and no resolution, but an error message,
// while the size stays editable and the subtitles manager is there. Image and AudioOnly open well,
// yet neither offers size editing, and only AudioOnly has a subtitles manager.
INSTANTIATE_TEST_SUITE_P(Clips, MediaFileListClipRolesTest,
    ::testing::Values(ClipCase { "Video", Test::Clip::Mp4H264Aac, Mp4Preset, DataItemStatusReady,
                          MediaFileItemPreviewFrame, 1, 1, "320x240", false, true, true },
        ClipCase { "AudioOnly", Test::Clip::Mp3, Mp3Preset, DataItemStatusReady, MediaFileItemPreviewAudio, 0, 1, "",
            false, true, false },
        ClipCase { "Image", Test::Clip::Png, PngPreset, DataItemStatusReady, MediaFileItemPreviewFrame, 1, 0,
            "320x240", false, false, false },
        ClipCase { "Damaged", Test::Clip::RandomBytes, Mp4Preset, DataItemStatusCannotOpen, MediaFileItemPreviewVideo,
            0, 0, "", true, true, true }),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// Works on a bare core with neither model nor extraction queue, so an item changes only when a
// test changes it.
class MediaFileListItemTest : public ::testing::Test {
protected:
    // Adds an item and marks it analysed with the given numbers of audio and video streams. The
    // file is never opened.
    std::uint32_t Add(Conf::IPresetPtr preset, int audio, int video = 1)
    {
        const std::uint32_t uid = core.AddItem(ioPath("/media/clip.mkv"), std::move(preset));
        MarkAnalysed(core, uid, audio, video);
        return uid;
    }

    TranscoderModel core;
};

TEST_F(MediaFileListItemTest, ARowWithoutAnItemAnswersOnlyItsUid)
{
    // Uid 0 stands for no item in the core. The row must bear that for each role and each write
    // instead of reaching for an item.
    MediaFileListItem row(0, &core, nullptr);
    EXPECT_EQ(row.Data(ItemUidRole).toInt(), 0);
    // Starts at TitleRole because the uid, checked above, is the one role that still has an
    // answer.
    for (int role = TitleRole; role <= AllAudioTracksFitRole; ++role) {
        EXPECT_FALSE(row.Data(role).isValid()) << role;
    }
    EXPECT_FALSE(row.SetData(CheckedRole, true));
    EXPECT_FALSE(row.SetData(AudioSelectionRole, QVariant::fromValue(AudioSelection(0, {}))));
}

// A subtitle file added as a track is an edit as the applied-edits list shows it: the row's star,
// which opens that list, shows for it too, and goes when the subtitles are taken off.
TEST_F(MediaFileListItemTest, AnAddedSubtitleFileAloneMarksTheRowEdited)
{
    const std::uint32_t uid = Add(Mp4Preset(), 1);
    MediaFileListItem row(uid, &core, nullptr);
    const std::shared_ptr<DataItem> item = core.GetItem(uid);
    EXPECT_FALSE(row.Data(VideoEditedRole).toBool());
    auto soft = std::make_shared<Proc::SettingsSubtitleSoft>();
    soft->AddTrack(Proc::SettingsSubtitleSoft::Track("/media/clip.srt", "eng"));
    // The subtitles are set on the item's own settings, not on one of its streams, so an edit
    // check that looked at streams alone would miss them.
    item->GetModelItemWithStreams()->SetSettings(soft);
    EXPECT_TRUE(row.Data(VideoEditedRole).toBool());
    // The track belongs to neither picture nor sound, and both edit marks show it.
    EXPECT_TRUE(row.Data(AudioEditedRole).toBool());
    // Removes by the tool's key, as opposed to taking out the settings object added above.
    Ostrel::RemoveToolSettings(*item, Ostrel::EffectKeys::GUI_EFFECT_SUBTITLES);
    EXPECT_FALSE(row.Data(VideoEditedRole).toBool());
}

TEST_F(MediaFileListItemTest, StreamTextsEndWithTheNoneEntryAndSkipAMissingLanguage)
{
    MediaFileListItem row(Add(Mp4Preset(), 2, 0), &core, nullptr);
    // Reading the role does not build the texts. Outside a model no change event does it either,
    // so the test asks for them itself.
    row.RefreshStreamTexts();
    EXPECT_THAT(row.Data(VideoStreamTextsRole).toStringList(), ElementsAre("No Video"));
    // Each track as the output writes it: the preset's 160 kbit/s, not the source's 128.
    EXPECT_THAT(row.Data(AudioStreamTextsRole).toStringList(),
        ElementsAre("eng aac 160 Kbps stereo", "aac 160 Kbps stereo", "No Audio"));
}

TEST_F(MediaFileListItemTest, OutputSizeFollowsThePresetsRatesUnlessTheEditorMeasuredIt)
{
    const std::uint32_t uid = Add(Mp4Preset(), 1);
    MediaFileListItem row(uid, &core, nullptr);
    const std::shared_ptr<DataItem> item = core.GetItem(uid);
    // The preset's constant 4 Mbit/s video and 160 kbit/s audio for 3 s, with the container's
    // share; not the source's 2 Mbit/s.
    const double payload = (4000000.0 + 160000.0) / 8.0 * 3.0;
    const SizePair reckoned = row.Data(OutputSizeRole).value<SizePair>();
    // The role holds a pair; with constant rates its two ends coincide.
    EXPECT_EQ(reckoned.first, reckoned.second);
    EXPECT_GE(double(reckoned.first), payload);
    EXPECT_LT(double(reckoned.first), payload * 1.1);
    item->SetOutputSizePredicted(1000);
    // A predicted size set on the item replaces the reckoned one entirely, for both ends of the
    // pair.
    EXPECT_EQ(row.Data(OutputSizeRole).value<SizePair>(), (SizePair { 1000, 1000 }));
}

struct AudioWriteCase {
    const char* name;
    bool audioOnlyPreset;
    int audioStreams;
    int videoStreams;
    // The number of audio streams the writer believed the item to have. A write made for another
    // number is refused.
    qulonglong count;
    // Zero-based positions among the audio streams, in whatever order they were picked.
    QVector<int> positions;
    bool accepted;
    std::vector<int> enabledAfter; // positions
};

class MediaFileListAudioWriteTest : public MediaFileListItemTest,
                                    public ::testing::WithParamInterface<AudioWriteCase> {};

// Checks the answer to the write and then the streams that are enabled, since a refused write must
// leave the earlier choice untouched.
TEST_P(MediaFileListAudioWriteTest, AppliesOnlyASelectionThatFits)
{
    const AudioWriteCase& write = GetParam();
    const std::uint32_t uid = Add(write.audioOnlyPreset ? Mp3Preset() : Mp4Preset(), write.audioStreams, write.videoStreams);
    MediaFileListItem row(uid, &core, nullptr);
    EXPECT_EQ(row.SetData(AudioSelectionRole, QVariant::fromValue(AudioSelection(write.count, write.positions))),
        write.accepted);
    QVariantList expected;
    for (int position : write.enabledAfter) {
        expected << position;
    }
    // Positions come back in stream order, so a selection written as { 2, 0 } is read as { 0, 2 }.
    EXPECT_EQ(row.Data(AudioSelectionRole).toList(), expected);
}

// An empty selection is fine where video remains and refused where the output would have nothing
// left. CountMismatch claims 3 streams for an item with 2, and PositionPastTheEnd asks for
// position 2 where 0 and 1 exist.
INSTANTIATE_TEST_SUITE_P(Writes, MediaFileListAudioWriteTest,
    ::testing::Values(AudioWriteCase { "NoAudioOnVideo", false, 2, 1, 2, {}, true, {} },
        // A refused write leaves the analysis's choice: every track.
        AudioWriteCase { "NoAudioOnAudioOnly", true, 2, 0, 2, {}, false, { 0, 1 } },
        AudioWriteCase { "CountMismatch", false, 2, 1, 3, { 0 }, false, { 0, 1 } },
        AudioWriteCase { "PositionPastTheEnd", false, 2, 1, 2, { 2 }, false, { 0, 1 } },
        AudioWriteCase { "SecondAndFirst", false, 3, 1, 3, { 2, 0 }, true, { 0, 2 } }),
    [](const ::testing::TestParamInfo<AudioWriteCase>& info) { return std::string(info.param.name); });

TEST_F(MediaFileListItemTest, AllTracksFitOnlyReportsAndNeverEnablesStreams)
{
    // Matroska holds any number of audio tracks; MP3 exactly one.
    MediaFileListItem video(Add(Mp4Preset(), 3), &core, nullptr);
    // All three tracks fit, and asking leaves the selection as the analysis made it.
    EXPECT_TRUE(video.Data(AllAudioTracksFitRole).toBool());
    EXPECT_EQ(video.Data(AudioSelectionRole).toList(), (QVariantList { 0, 1, 2 }));

    const std::uint32_t audioUid = Add(Mp3Preset(), 2, 0);
    MediaFileListItem audio(audioUid, &core, nullptr);
    EXPECT_EQ(audio.Data(AudioTrackLimitRole).toLongLong(), 1);
    EXPECT_FALSE(audio.Data(AllAudioTracksFitRole).toBool());
    // With nothing enabled, a check that tried the tracks out by enabling them would be noticed:
    // the selection below must still be empty after the question.
    core.GetItem(audioUid)->DisableAllAudioStreams();
    EXPECT_FALSE(audio.Data(AllAudioTracksFitRole).toBool());
    EXPECT_TRUE(audio.Data(AudioSelectionRole).toList().isEmpty());
}

TEST_F(MediaFileListItemTest, BitrateWritesMakeAnEditedPresetOrChangeNothing)
{
    const std::uint32_t uid = Add(Mp4Preset(), 1);
    MediaFileListItem row(uid, &core, nullptr);
    // Kept to tell an edit from a refusal: a refused write leaves this very object on the item, an
    // accepted one puts another in its place.
    const Conf::IPresetPtr original = core.GetItem(uid)->GetPreset();

    // A rate without a mode, then a mode without a rate. Each half alone is refused, and neither
    // may leave a partly edited preset behind.
    EXPECT_FALSE(row.SetData(BitrateSettingsRole, QVariant::fromValue(BitrateSettings({ std::string(), 5000000 }, {}))));
    EXPECT_FALSE(row.SetData(BitrateSettingsRole, QVariant::fromValue(BitrateSettings({ "cbr", boost::none }, {}))));
    EXPECT_EQ(core.GetItem(uid)->GetPreset(), original);

    EXPECT_TRUE(row.SetData(BitrateSettingsRole, QVariant::fromValue(BitrateSettings({ "cbr", 2500000 }, {}))));
    EXPECT_NE(core.GetItem(uid)->GetPreset(), original);
    EXPECT_EQ(row.Data(OutputBitrateRole).toString(), "2.5 Mbps");
    // The resolution comes through unchanged: a bitrate edit must not disturb the rest of the
    // preset.
    EXPECT_EQ(row.Data(OutputResolutionRole).toString(), "1280x720");
    // The edited preset is a different object with the same id, so it can still be matched with
    // the one it came from.
    EXPECT_EQ(original->GetId(), core.GetItem(uid)->GetPreset()->GetId());
}

TEST_F(MediaFileListItemTest, SubtitleChoiceNeedsTheRightStreamCountUnlessItIsNone)
{
    const std::uint32_t uid = Add(Mp4Preset(), 1);
    MediaFileListItem row(uid, &core, nullptr);
    // The pair is the choice and the stream count it was made for. Choice 0 means no subtitles and
    // is accepted even with a count of 7 that does not match; choice 1 with a wrong count is
    // refused and leaves the index at 0.
    EXPECT_TRUE(row.SetData(SubtitleSelectionRole, QVariant::fromValue(SizePair { 0, 7 })));
    EXPECT_FALSE(row.SetData(SubtitleSelectionRole, QVariant::fromValue(SizePair { 1, 3 })));
    EXPECT_EQ(core.GetItem(uid)->GetSubtitlesManager()->GetCurrentIndexChecked(), 0u);
}


struct SourceFormatCase {
    const char* name;
    const char* file;
    // The name list as the demuxer reports it; one demuxer may cover several formats, separated by
    // commas.
    const char* demuxer;
    const char* shown;
};

class MediaFileListSourceFormatTest : public ::testing::TestWithParam<SourceFormatCase> {};

TEST_P(MediaFileListSourceFormatTest, ShowsTheFormatTheFileIs)
{
    const SourceFormatCase& format = GetParam();
    TranscoderModel core;
    const std::uint32_t uid = core.AddItem(ioPath(format.file), Mp4Preset());
    // Handing over the result directly lets a case pair a path with a demuxer name without a file
    // on disk.
    DataItem::AnalysisResult result;
    result.status = DataItemStatusReady;
    result.metadata.formatName = format.demuxer;
    core.GetItem(uid)->SetAnalysisResult(result);
    MediaFileListItem row(uid, &core, nullptr);
    EXPECT_EQ(row.Data(SourceFormatRole).toString(), QString::fromUtf8(format.shown));
}

// The extension decides when the demuxer's list contains it, whatever its case: "Phone.MOV" shows
// "mov". Otherwise the first name in the list is shown, so film.mkv gives "matroska" and a file
// without an extension gives "mov".
INSTANTIATE_TEST_SUITE_P(Demuxers, MediaFileListSourceFormatTest,
    ::testing::Values(SourceFormatCase { "Mp4", "/media/clip.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "mp4" },
        SourceFormatCase { "MovInCapitals", "/media/Phone.MOV", "mov,mp4,m4a,3gp,3g2,mj2", "mov" },
        SourceFormatCase { "WebmInMatroska", "/media/talk.webm", "matroska,webm", "webm" },
        SourceFormatCase { "ExtensionNotListed", "/media/film.mkv", "matroska,webm", "matroska" },
        SourceFormatCase { "SingleName", "/media/song.mp3", "mp3", "mp3" },
        SourceFormatCase { "NoExtension", "/media/recording", "mov,mp4,m4a,3gp,3g2,mj2", "mov" }),
    [](const ::testing::TestParamInfo<SourceFormatCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Zelmar
