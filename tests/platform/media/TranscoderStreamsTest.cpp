/*
 * Runs whole conversions through a Transcoder and reads the written files back, to check which
 * subtitle, sound and cover streams reach the output, what mode the output file gets and what
 * stays in the folder around it. The tests build an item with MakeItem, pass it to Convert and
 * probe the target with MediaProbe; one test goes around the items and gives a job of its own
 * making to RunJob. The clips come from a MediaFixture shared by a suite, while each test has its
 * own temporary folder that holds both the output and the "temp" working folder. The parameterised
 * suites derive from the same class and add a table of cases.
 */
#include "EngineTestSupport.h"
#include "TranscoderTestSupport.h"

#include "support/LogCapture.h"

#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

// Which streams of a source reach the output, and how the output file lands in its folder.
class TranscoderStreamsTest : public ::testing::Test {
protected:
    // The suites derived from this class run this again and share the one static pointer. That
    // works because gtest runs suites one after another, and TearDownTestSuite empties the pointer
    // before the next suite fills it.
    static void SetUpTestSuite() { fixture = std::make_unique<MediaFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    std::string InFolder(const QString& name) const { return folder.filePath(name).toStdString(); }

    // Converts the item with the folder's "temp" as the temporary folder; the item tells why it failed.
    bool Convert(const DataItemPtr& item)
    {
        Transcoder transcoder;
        transcoder.SetTemporaryDir(ioPath(InFolder("temp")));
        // The recorder installs its callbacks in its constructor, so it has to exist before Start;
        // a result reported earlier would be lost and the wait below would run into its timeout.
        TranscoderRecorder recorder(transcoder);
        transcoder.Start({ item });
        if (!recorder.WaitForResults(1)) {
            ADD_FAILURE() << "no result in time";
            return false;
        }
        // The wait has returned true, so there is at least one result and front() is valid.
        return recorder.Results().front().success;
    }

    // The returned pointers refer into file.streams, so the ProbedFile has to outlive them. Keep
    // it in a local, as the callers do with out, and do not pass the temporary that Probe returns.
    static std::vector<const ProbedStream*> OfType(const ProbedFile& file, const std::string& type)
    {
        std::vector<const ProbedStream*> streams;
        for (const ProbedStream& stream : file.streams) {
            // Covers are left out whatever type is asked for. A count of "video" is therefore a
            // count of real picture tracks, and the cover tests look for attachedPicture
            // themselves.
            if (stream.type == type && !stream.attachedPicture) {
                streams.push_back(&stream);
            }
        }
        return streams;
    }

    // Makes a clip of sound with a cover picture. It needs the libmp3lame encoder, so a caller has
    // to check HasEncoder first and skip its test when the encoder is absent.
    static std::string CoverMp3()
    {
        VideoSpec spec;
        spec.container = "mp3";
        spec.videoCodec.clear();
        spec.audioCodec = "libmp3lame";
        spec.sampleRate = 44100;
        spec.coverArt = true;
        spec.fileName = "with cover.mp3";
        return fixture->Make(spec);
    }

    static std::unique_ptr<MediaFixture> fixture;
    // A new folder for each test, removed with the test object, so the same name "out.mp4" can be
    // used by many tests without one seeing another's file.
    QTemporaryDir folder;
};

std::unique_ptr<MediaFixture> TranscoderStreamsTest::fixture;

// A source's subtitle stream, chosen by the user, in containers with different subtitle codecs.
struct SubtitleCase {
    const char* preset;
    // Serves both as the ending of the output file and as the name of the test case, so it must be
    // unique within the table and hold only characters gtest accepts in a name.
    const char* extension;
    const char* codec; // of the output's subtitle stream
};

class SourceSubtitlesTest : public TranscoderStreamsTest, public ::testing::WithParamInterface<SubtitleCase> { };

TEST_P(SourceSubtitlesTest, AChosenSubtitleStreamKeepsItsLinesAndLanguage)
{
    const SubtitleCase& c = GetParam();
    const Conf::IPresetPtr preset = CataloguePreset(c.preset);
    ASSERT_TRUE(preset);
    // A libavcodec build may lack an encoder that the preset names, and that is a reason to skip,
    // not to fail. An empty name asks for no particular encoder and passes.
    for (size_t i = 0; i < preset->GetStreamCount(); ++i) {
        if (!preset->GetEncoderName(i).empty() && !MediaFixture::HasEncoder(preset->GetEncoderName(i))) {
            GTEST_SKIP() << "this libavcodec has no encoder " << preset->GetEncoderName(i);
        }
    }
    const std::string source = fixture->Path(Clip::MkvTwoAudioSubtitle);
    const std::string target = InFolder(QStringLiteral("out.") + c.extension);
    const DataItemPtr item = MakeItem(source, preset, target);
    // Exactly one subtitle stream is expected, which also makes the front() in the next step
    // valid.
    ASSERT_EQ(item->GetSubtitleStreamsInfo().size(), 1u);
    // Subtitles stay out of the output unless they are switched on, as
    // SubtitleStreamsStayOutUntilChosen shows, so without this call there would be nothing to
    // check.
    item->EnableStream(item->GetSubtitleStreamsInfo().front().streamId);
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();

    const ProbedFile out = MediaProbe::Probe(target);
    const std::vector<const ProbedStream*> subtitles = OfType(out, "subtitle");
    ASSERT_EQ(subtitles.size(), 1u);
    EXPECT_EQ(subtitles.front()->codec, c.codec);
    EXPECT_EQ(subtitles.front()->language, TestPattern::SubtitleLanguage());

    std::vector<std::string> expected;
    // The lines of both files are read back and compared as plain text in their order, because the
    // codec, and with it the stored form, differs between source and target.
    for (const SubtitleCue& cue : MediaProbe::ReadSubtitles(source)) {
        expected.push_back(cue.text);
    }
    std::vector<std::string> written;
    for (const SubtitleCue& cue : MediaProbe::ReadSubtitles(target)) {
        written.push_back(cue.text);
    }
    // Two empty lists would compare equal, so the source must first be seen to have lines.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(written, expected);
}

// One source goes through three containers, and the same subtitle stream has to come out as
// mov_text in mp4, subrip in mkv and webvtt in webm.
INSTANTIATE_TEST_SUITE_P(Containers, SourceSubtitlesTest,
    ::testing::Values(SubtitleCase { "mp4_h264_same", "mp4", "mov_text" },
        SubtitleCase { "mkv_h264_same", "mkv", "subrip" }, SubtitleCase { "webm_vp8_360p", "webm", "webvtt" }),
    [](const ::testing::TestParamInfo<SubtitleCase>& info) { return std::string(info.param.extension); });

TEST_F(TranscoderStreamsTest, SubtitleStreamsStayOutUntilChosen)
{
    const std::string target = InFolder("out.mp4");
    const DataItemPtr item
        = MakeItem(fixture->Path(Clip::MkvTwoAudioSubtitle), CataloguePreset("mp4_h264_same"), target);
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();
    const ProbedFile out = MediaProbe::Probe(target);
    EXPECT_TRUE(OfType(out, "subtitle").empty());
    // Every audio track goes in unless the user chose otherwise.
    EXPECT_EQ(OfType(out, "audio").size(), 2u);
}

TEST_F(TranscoderStreamsTest, AnOutputOfSoundAloneTakesTheFirstTrackWhenNoneIsChosen)
{
    const std::string target = InFolder("out.mp3");
    const DataItemPtr item = MakeItem(fixture->Path(Clip::MkvTwoAudioSubtitle), CataloguePreset("mp3_128"), target);
    // With every track switched off, an mp3 would have nothing to hold. The conversion is expected
    // to fall back to the first track instead of failing.
    item->DisableAllAudioStreams();
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();
    const DecodedAudio sound = MediaProbe::DecodeAudio(target, 0);
    ASSERT_FALSE(sound.samples.empty());
    // The tracks of this clip carry different tones, so the loudest frequency tells which one was
    // taken. Only the tone of track 0, within 5 Hz, passes.
    EXPECT_NEAR(MediaProbe::DominantFrequency(sound), TestPattern::ToneFrequency(0), 5.0);
}

TEST_F(TranscoderStreamsTest, AMuxerThatRefusesTheStreamsReportsTheFormatAndLogsLibavsWords)
{
    // Two sound tracks handed straight to the MP3 muxer, past the job builder that would keep one.
    Proc::TranscodeJob job;
    job.inputs.push_back(InputOf(fixture->Path(Clip::MkvTwoAudioSubtitle)));
    // A videoStream of -1 leaves the picture out, and the subtitles are cleared as well, so the
    // two sound tracks are all that the muxer can object to.
    job.inputs.back().videoStream = -1;
    job.inputs.back().subtitleTracks.clear();
    ASSERT_EQ(job.inputs.back().audioStreams.size(), 2u);
    job.muxer = "mp3";
    job.audio.encoder = "libmp3lame";
    job.outputPaths = { InFolder("out.mp3") };
    // The capture must be in place before the job runs, since the warning counted below is logged
    // during the run.
    TestSupport::LogCapture log;
    const Proc::JobResult result = RunJob(job, InFolder("temp")).result;
    EXPECT_EQ(result.outcome, Proc::JobResult::Outcome::Failed);
    // The two audiences get different words: the job's error names the unsuitable format, while
    // libav's own "Invalid argument" must appear in the log and not in the description.
    EXPECT_EQ(result.error.GetErrorCode(), Proc::UNSUPPORTED_CODEC_BY_FORMAT) << result.error.GetErrorDescription();
    EXPECT_EQ(result.error.GetErrorDescription().find("Invalid argument"), std::string::npos)
        << result.error.GetErrorDescription();
    EXPECT_GE(log.Count(google::GLOG_WARNING, "Invalid argument"), 1);
    // A failed job leaves nothing visible behind: neither a partial out.mp3 nor the "temp" folder
    // it was given to work in.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {});
}

// An MP3's cover picture in outputs of sound.
struct CoverCase {
    const char* preset;
    const char* extension;
    // True when the output must hold exactly one attached picture, false when it must hold none.
    bool kept;
};

class CoverArtTest : public TranscoderStreamsTest, public ::testing::WithParamInterface<CoverCase> { };

TEST_P(CoverArtTest, TheCoverIsKeptWhereTheFormatHasAPlaceForIt)
{
    const CoverCase& c = GetParam();
    if (!MediaFixture::HasEncoder("libmp3lame")) {
        GTEST_SKIP() << "this libavcodec has no encoder libmp3lame";
    }
    const std::string source = CoverMp3();
    const ProbedFile in = MediaProbe::Probe(source);
    // The iterator points into in.streams, so in has to stay alive until the sizes are compared at
    // the end of the test.
    const auto cover = std::find_if(
        in.streams.begin(), in.streams.end(), [](const ProbedStream& stream) { return stream.attachedPicture; });
    ASSERT_NE(cover, in.streams.end()) << "the fixture wrote no cover";
    // A size of zero on both sides would let the later comparison pass without any picture having
    // been copied.
    ASSERT_GT(cover->attachedPictureBytes, 0);

    const std::string target = InFolder(QStringLiteral("out.") + c.extension);
    const DataItemPtr item = MakeItem(source, CataloguePreset(c.preset), target);
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();

    const ProbedFile out = MediaProbe::Probe(target);
    ASSERT_TRUE(out.opened) << out.error;
    EXPECT_EQ(OfType(out, "audio").size(), 1u);
    EXPECT_TRUE(OfType(out, "video").empty()) << "a cover must not become a picture track";
    std::vector<const ProbedStream*> covers;
    for (const ProbedStream& stream : out.streams) {
        if (stream.attachedPicture) {
            covers.push_back(&stream);
        }
    }
    // Formats without a place for a cover are done here: the conversion succeeded and the picture
    // was dropped without an error.
    if (!c.kept) {
        EXPECT_TRUE(covers.empty());
        return;
    }
    ASSERT_EQ(covers.size(), 1u);
    // The picture is copied, not made again.
    EXPECT_EQ(covers.front()->attachedPictureBytes, cover->attachedPictureBytes);
    // The cover must not change the length of the output: the one-second clip has to come out
    // between 0.9 and 1.1 seconds.
    EXPECT_NEAR(DurationOf(target), 1.0, 0.1);
}

// The mkv and mov rows use presets that otherwise write video. With this source they have only
// sound and the cover to deal with, and mkv keeps the cover while mov leaves it out.
INSTANTIATE_TEST_SUITE_P(Formats, CoverArtTest,
    ::testing::Values(CoverCase { "mp3_128", "mp3", true }, CoverCase { "m4a_aac_128", "m4a", true },
        CoverCase { "flac_cd", "flac", true }, CoverCase { "mkv_h264_same", "mkv", true },
        CoverCase { "mov_h264_same", "mov", false }, CoverCase { "ogg_vorbis_128", "ogg", false },
        CoverCase { "wav_pcm", "wav", false }),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.extension); });

TEST_F(TranscoderStreamsTest, AVideoKeepsItsPictureTrackBesideTheCover)
{
    VideoSpec spec;
    spec.coverArt = true;
    spec.fileName = "video with cover.mp4";
    const std::string source = fixture->Make(spec);
    for (const char* preset : { "mp4_h264_same", "mkv_h264_same" }) {
        // The second letter tells the two presets apart: "mp4_h264_same" has 'p' there and gives
        // out.mp4, "mkv_h264_same" has 'k' and gives out.mkv.
        const std::string target = InFolder(QStringLiteral("out.") + (preset[1] == 'p' ? "mp4" : "mkv"));
        const DataItemPtr item = MakeItem(source, CataloguePreset(preset), target);
        ASSERT_TRUE(Convert(item)) << preset << ": " << item->GetProcessingError().GetErrorDescription();
        const ProbedFile out = MediaProbe::Probe(target);
        EXPECT_EQ(OfType(out, "video").size(), 1u) << preset;
        EXPECT_EQ(OfType(out, "audio").size(), 1u) << preset;
        EXPECT_EQ(std::count_if(out.streams.begin(), out.streams.end(),
                      [](const ProbedStream& stream) { return stream.attachedPicture; }),
            1)
            << preset;
        // 25 frames are one second at 25 fps, so the decoded stream is the moving picture and not
        // the single image of the cover.
        EXPECT_EQ(MediaProbe::DecodeVideo(target).frames.size(), 25u) << preset;
    }
}

// The output file's mode is what the user's umask makes of an ordinary file's.
struct ModeCase {
    const char* name;
    mode_t umask;
    // The expected permissions are 0666 with the bits of the umask taken away: 022 gives 0644, 077
    // gives 0600 and 027 gives 0640.
    mode_t mode;
};

class OutputModeTest : public TranscoderStreamsTest, public ::testing::WithParamInterface<ModeCase> { };

TEST_P(OutputModeTest, TheOutputGetsTheModeOfTheUsersUmask)
{
    const ModeCase& c = GetParam();
    const std::string target = InFolder("out.mp4");
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mp4_h264_same"), target);
    // The umask belongs to the whole process, so it is changed for the conversion alone and put
    // back before the first ASSERT. An ASSERT leaves the test at once, and a later test would
    // otherwise run under this case's umask.
    const mode_t before = ::umask(c.umask);
    const bool converted = Convert(item);
    ::umask(before);
    ASSERT_TRUE(converted) << item->GetProcessingError().GetErrorDescription();
    // The word struct is needed because stat is also the name of the function called next.
    struct stat info { };
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // st_mode holds the file type too; for a regular file 0100644 & 0777 leaves 0644.
    EXPECT_EQ(info.st_mode & 0777, c.mode);
}

INSTANTIATE_TEST_SUITE_P(Umasks, OutputModeTest,
    ::testing::Values(
        ModeCase { "Usual", 022, 0644 }, ModeCase { "Private", 077, 0600 }, ModeCase { "GroupReads", 027, 0640 }),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// What a run leaves in the output folder when its temporary folder is there.
struct LeftoverCase {
    const char* name;
    bool userFolder; // the temporary folder existed before the run
    const char* userFile; // a file of the user's in it, or null
};

class TemporaryFolderLeftoverTest : public TranscoderStreamsTest,
                                    public ::testing::WithParamInterface<LeftoverCase> { };

TEST_P(TemporaryFolderLeftoverTest, OnlyAFolderTheRunMadeGoesAndNeverAUsersFile)
{
    const LeftoverCase& c = GetParam();
    const QString temporary = folder.filePath("temp");
    if (c.userFolder) {
        ASSERT_TRUE(QDir().mkpath(temporary));
    }
    // A case with a userFile must also set userFolder, because QFile::open makes no folders and
    // would fail here.
    if (c.userFile) {
        QFile file(temporary + "/" + c.userFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed at the end of this block, which writes its text out before the
        // conversion starts.
        file.write("mine");
    }
    const std::string target = InFolder("out.mp4");
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mp4_h264_same"), target);
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();

    // entryList sorts by name, so "out.mp4" has to stand before "temp" in the expected list.
    QStringList expected { QStringLiteral("out.mp4") };
    if (c.userFolder) {
        expected.append(QStringLiteral("temp"));
    }
    // Hidden entries are listed as well, so a leftover whose name starts with a dot would also
    // fail the test.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), expected);
    if (c.userFile) {
        QFile file(temporary + "/" + c.userFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("mine"));
    }
}

// The three cases separate who made the folder from what is in it: one made by the run goes, while
// the user's stays even when it is empty.
INSTANTIATE_TEST_SUITE_P(Folders, TemporaryFolderLeftoverTest,
    ::testing::Values(LeftoverCase { "MadeByTheRun", false, nullptr },
        LeftoverCase { "TheUsersEmptyFolder", true, nullptr },
        LeftoverCase { "TheUsersFolderWithAFile", true, "notes.txt" }),
    [](const ::testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

} // namespace
