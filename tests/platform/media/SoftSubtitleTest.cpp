/*
 * Converts clips with subtitle files attached and reads the written file back to see which
 * streams, tags and cues arrived. A test writes its cue text into a temporary folder, hands the
 * path to the item through Attach, runs Convert and probes the output. The source clips come from
 * a fixture that is built once per suite, while the folder is new for each test. The join test
 * goes past the items and gives a job straight to the engine. Cuts are given in microseconds, but
 * cues are read back in milliseconds.
 */
#include "EngineTestSupport.h"
#include "TranscoderTestSupport.h"

#include "media/ProcessingApi/TranscodingErrors.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "media/ProcessingSettings/SettingsSubtitleSoft.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

// Four cues over one second; the second one runs across 0.4 s, where the cut tests start.
const char* const SubRipCues = "1\n00:00:00,100 --> 00:00:00,300\nFirst cue\n\n"
                               "2\n00:00:00,350 --> 00:00:00,450\nAcross the cut\n\n"
                               "3\n00:00:00,500 --> 00:00:00,700\nThird cue\n\n"
                               "4\n00:00:00,800 --> 00:00:00,950\nЧетвёртая\n\n";

// ASS times count hundredths of a second, so .10 to .30 is 100 to 300 ms, the same as the first
// cue of SubRipCues. The container test relies on this to check one start and one length for every
// format.
const char* const AssCues = "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n"
                            "[V4+ Styles]\n"
                            "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                            "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
                            "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                            "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,"
                            "0,0,1,1,0,2,10,10,10,1\n\n"
                            "[Events]\n"
                            "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                            "Dialogue: 0,0:00:00.10,0:00:00.30,Default,,0,0,0,,First cue\n"
                            "Dialogue: 0,0:00:00.50,0:00:00.70,Default,,0,0,0,,Third cue\n";

// The hours are left out, which WebVTT allows. The first cue again runs from 100 to 300 ms.
const char* const WebVttCues = "WEBVTT\n\n00:00.100 --> 00:00.300\nFirst cue\n\n00:00.500 --> 00:00.700\nThird cue\n";

class SoftSubtitleTest : public ::testing::Test {
protected:
    // Runs once for each suite derived from this class too. They share the one static pointer,
    // which works because suites run one after another and each builds its own fixture first.
    static void SetUpTestSuite() { fixture = std::make_unique<MediaFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    // Only builds a path and creates nothing. Whatever is written there goes away with the
    // temporary folder when the test object is destroyed.
    std::string Out(const std::string& name) const
    {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }

    // Writes the bytes as they are, with no newline conversion. Folders in the name must already
    // exist, because QFile does not create them. A failed open marks the test as failed but does
    // not stop it, since ASSERT macros cannot be used in a function that returns a value.
    std::string WriteFile(const std::string& name, const std::string& text) const
    {
        QFile file(QString::fromStdString(Out(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
        return Out(name);
    }

    // Puts all tracks into one settings object and sets it once. Their order matters: tests expect
    // the output streams in the order given here.
    static void Attach(const DataItemPtr& item, const std::vector<Proc::SettingsSubtitleSoft::Track>& tracks)
    {
        auto soft = std::make_shared<Proc::SettingsSubtitleSoft>();
        for (const auto& track : tracks) {
            soft->AddTrack(track);
        }
        item->GetModelItemWithStreams()->SetSettings(soft);
    }

    // Returns just the success flag. The reason for a failure stays with the item, which is why
    // callers print its processing error.
    bool Convert(const DataItemPtr& item)
    {
        return ConvertInOneRun({ item }, folder.filePath("temp").toStdString()).success;
    }

    static std::unique_ptr<MediaFixture> fixture;
    QTemporaryDir folder;
};

std::unique_ptr<MediaFixture> SoftSubtitleTest::fixture;

struct ContainerCase {
    const char* name;
    const char* preset;
    const char* extension;
    const char* subtitleFile;
    const char* subtitleText;
    // What the probe must report for the output stream, which may differ from the format of the
    // subtitle file.
    const char* codec;
    const char* encoder; // the video encoder the preset needs
};

// GoogleTest finds this by argument type and prints the case's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const ContainerCase& c, std::ostream* out)
{
    *out << c.name;
}

class SoftSubtitleContainerTest : public SoftSubtitleTest, public ::testing::WithParamInterface<ContainerCase> { };

TEST_P(SoftSubtitleContainerTest, FileBecomesAStreamInTheContainersCodec)
{
    const ContainerCase& c = GetParam();
    // The encoder belongs to the video of the preset, not to the subtitles. Without it the
    // conversion would fail for a reason this test is not about.
    if (!MediaFixture::HasEncoder(c.encoder)) {
        GTEST_SKIP() << "this libavcodec has no " << c.encoder;
    }
    const std::string output = Out(std::string("out.") + c.extension);
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset(c.preset), output);
    Attach(item, { { WriteFile(c.subtitleFile, c.subtitleText), "fra", "Français" } });
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();

    const ProbedFile probed = MediaProbe::Probe(output);
    // Picture, sound and the one attached file.
    ASSERT_EQ(probed.streams.size(), 3u);
    const std::vector<ProbedStream> subtitles = probed.AllOf("subtitle");
    ASSERT_EQ(subtitles.size(), 1u);
    EXPECT_EQ(subtitles[0].codec, c.codec);
    EXPECT_EQ(subtitles[0].language, "fra");
    // libavformat's MP4 writer keeps no track titles.
    if (std::string(c.extension) != "mp4") {
        EXPECT_EQ(subtitles[0].title, "Français");
    }
    const std::vector<SubtitleCue> cues = MediaProbe::ReadSubtitles(output);
    // Two is the least that all formats give: the ASS and WebVTT texts hold two cues, the SubRip
    // text four.
    ASSERT_GE(cues.size(), 2u);
    // Looking for the words inside the text leaves room for anything a codec puts around them.
    EXPECT_NE(cues[0].text.find("First cue"), std::string::npos) << cues[0].text;
    EXPECT_NEAR(double(cues[0].startMs), 100.0, 30.0);
    // The length is checked apart from the start, so a cue that is shifted within the tolerance
    // must still last about 200 ms.
    EXPECT_NEAR(double(cues[0].endMs - cues[0].startMs), 200.0, 20.0);
}

// WebVTT shows that the container decides the codec: the same text is expected as subrip in
// Matroska and as webvtt in WebM.
INSTANTIATE_TEST_SUITE_P(Containers, SoftSubtitleContainerTest,
    ::testing::Values(ContainerCase { "Mp4", "mp4_h264_same", "mp4", "cues.srt", SubRipCues, "mov_text", "libx264" },
        ContainerCase { "MkvSubRip", "mkv_h264_same", "mkv", "cues.srt", SubRipCues, "subrip", "libx264" },
        ContainerCase { "MkvAss", "mkv_h264_same", "mkv", "cues.ass", AssCues, "ass", "libx264" },
        ContainerCase { "MkvWebVtt", "mkv_h264_same", "mkv", "cues.vtt", WebVttCues, "subrip", "libx264" },
        ContainerCase { "WebM", "webm_vp8_360p", "webm", "cues.vtt", WebVttCues, "webvtt", "libvpx" }),
    [](const ::testing::TestParamInfo<ContainerCase>& info) { return std::string(info.param.name); });

struct LanguageCase {
    const char* name;
    const char* preset;
    const char* extension;
};

void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.name;
}

class SoftSubtitleLanguageTest : public SoftSubtitleTest, public ::testing::WithParamInterface<LanguageCase> { };

// A two-letter code the user typed is written in the three-letter form; MP4 would store "und".
TEST_P(SoftSubtitleLanguageTest, TwoLetterCodeIsWrittenInThreeLetters)
{
    const LanguageCase& c = GetParam();
    if (!MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "this libavcodec has no libx264";
    }
    const std::string output = Out(std::string("de.") + c.extension);
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset(c.preset), output);
    Attach(item, { { WriteFile("cues.srt", SubRipCues), "de", "Deutsch" } });
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();

    const std::vector<ProbedStream> subtitles = MediaProbe::Probe(output).AllOf("subtitle");
    ASSERT_EQ(subtitles.size(), 1u);
    // German has two three-letter codes, ger and deu. The two-letter "de" must become ger, while a
    // "deu" given by the user is kept, as the next test shows.
    EXPECT_EQ(subtitles[0].language, "ger");
}

INSTANTIATE_TEST_SUITE_P(Containers, SoftSubtitleLanguageTest,
    ::testing::Values(
        LanguageCase { "Mp4", "mp4_h264_same", "mp4" }, LanguageCase { "Matroska", "mkv_h264_same", "mkv" }),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

TEST_F(SoftSubtitleTest, EveryFileGetsItsOwnStreamAndTagsAfterTheSourcesOwn)
{
    const std::string output = Out("two.mkv");
    const DataItemPtr item
        = MakeItem(fixture->Path(Clip::MkvTwoAudioSubtitle), CataloguePreset("mkv_h264_same"), output);
    // Must stop the test when it fails, because the next line takes the front of this list.
    ASSERT_EQ(item->GetSubtitleStreamsInfo().size(), 1u);
    // Switches on the subtitle stream of the source, so the output should hold that one and the
    // two attached files.
    item->EnableStream(item->GetSubtitleStreamsInfo().front().streamId);
    Attach(item,
        { { WriteFile("a.srt", SubRipCues), "deu", "Deutsch" }, { WriteFile("b.ass", AssCues), "jpn", "日本語" } });
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();

    const std::vector<ProbedStream> subtitles = MediaProbe::Probe(output).AllOf("subtitle");
    // The order is fixed: the source's own stream, then a.srt, then b.ass. The checks below go by
    // position, so a tag written to the wrong stream shows up here.
    ASSERT_EQ(subtitles.size(), 3u);
    EXPECT_EQ(subtitles[0].language, TestPattern::SubtitleLanguage());
    EXPECT_EQ(subtitles[1].codec, "subrip");
    EXPECT_EQ(subtitles[1].language, "deu");
    EXPECT_EQ(subtitles[1].title, "Deutsch");
    EXPECT_EQ(subtitles[2].codec, "ass");
    EXPECT_EQ(subtitles[2].language, "jpn");
    EXPECT_EQ(subtitles[2].title, "日本語");
}

// The cues move with the kept part: those before it go, one across its start keeps what shows.
TEST_F(SoftSubtitleTest, CutShiftsAndDropsCues)
{
    const std::string output = Out("cut.mkv");
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mkv_h264_same"), output);
    Attach(item, { { WriteFile("cues.srt", SubRipCues), "eng", "English" } });
    // Keeps 0.4 s to 1.0 s. It is set on the same object as the subtitles from Attach, and both
    // settings have to take effect together.
    item->GetModelItemWithStreams()->SetSettings(
        std::make_shared<Proc::SettingsFilterCutController>(400000, 1000000, INT64_MIN, false));
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();

    const std::vector<SubtitleCue> cues = MediaProbe::ReadSubtitles(output);
    ASSERT_EQ(cues.size(), 3u);
    // Each time is the cue's own less 400 ms, held at zero. The second cue, 350 to 450, becomes 0
    // to 50; the third, 500 to 700, becomes 100 to 300; the fourth, 800 to 950, becomes 400 to
    // 550. The first ended at 300 and is gone.
    const double starts[] = { 0.0, 100.0, 400.0 };
    const double ends[] = { 50.0, 300.0, 550.0 };
    const char* const texts[] = { "Across the cut", "Third cue", "Четвёртая" };
    for (size_t i = 0; i < cues.size(); ++i) {
        EXPECT_NEAR(double(cues[i].startMs), starts[i], 30.0) << i;
        EXPECT_NEAR(double(cues[i].endMs), ends[i], 30.0) << i;
        EXPECT_EQ(cues[i].text, texts[i]);
    }
}

// Cues past the end of the picture and sound never make the output longer: one across the end
// keeps what shows before it, those after it are left out, and so for a kept part of a cut item.
struct PastTheEndCase {
    const char* name;
    std::int64_t keptFromUs; // the kept part, or the whole clip where both are 0
    std::int64_t keptToUs;
    std::vector<std::pair<double, double>> cues; // what the output shows, in its own seconds
};

void PrintTo(const PastTheEndCase& c, std::ostream* out)
{
    *out << c.name;
}

class SoftSubtitlePastTheEndTest : public SoftSubtitleTest, public ::testing::WithParamInterface<PastTheEndCase> { };

TEST_P(SoftSubtitlePastTheEndTest, CuesEndWithThePictureAndSound)
{
    const PastTheEndCase& c = GetParam();
    // Four seconds leave room for one cue wholly inside, one that starts before the end at 3.5 s
    // and one that starts after it at 5 s.
    VideoSpec spec;
    spec.seconds = 4.0;
    spec.fileName = "four-seconds.mp4";
    const std::string source = fixture->Make(spec);
    const std::string output = Out("past.mkv");
    const DataItemPtr item = MakeItem(source, CataloguePreset("mkv_h264_same"), output);
    Attach(item,
        { { WriteFile("past.srt",
                "1\n00:00:01,000 --> 00:00:01,500\nInside\n\n"
                "2\n00:00:03,500 --> 00:00:06,000\nAcross the end\n\n"
                "3\n00:00:05,000 --> 00:00:08,000\nPast the end\n\n"),
            "eng", "" } });
    // The end of the kept part decides whether there is a cut at all, so a case with a start must
    // also give an end.
    if (c.keptToUs > 0) {
        item->GetModelItemWithStreams()->SetSettings(
            std::make_shared<Proc::SettingsFilterCutController>(c.keptFromUs, c.keptToUs, INT64_MIN, false));
    }
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();

    const std::vector<SubtitleCue> cues = MediaProbe::ReadSubtitles(output);
    // Stops on a wrong count, since the loop indexes both lists with the same number.
    ASSERT_EQ(cues.size(), c.cues.size());
    for (size_t i = 0; i < cues.size(); ++i) {
        EXPECT_NEAR(double(cues[i].startMs), c.cues[i].first * 1000, 50.0) << i;
        EXPECT_NEAR(double(cues[i].endMs), c.cues[i].second * 1000, 50.0) << i;
    }
    const ProbedFile file = MediaProbe::Probe(output);
    // For the part from 0.5 s to 3.8 s this gives 3.3 s; without a cut it is the whole four
    // seconds.
    const double kept = c.keptToUs > 0 ? double(c.keptToUs - c.keptFromUs) / 1e6 : spec.seconds;
    EXPECT_LT(file.seconds, kept + 0.1) << "the output runs past its picture and sound";
    // Every stream is checked by its own end, start plus length, so that a subtitle stream running
    // on alone is named in the message.
    for (const ProbedStream& stream : file.streams) {
        EXPECT_LT(stream.startSeconds + stream.seconds, kept + 0.1) << stream.type;
    }
}

// In the last case the cue at 3.5 s moves to 3.0 s and is cut off at 3.3 s, where the kept part
// ends. In the second it starts after the cut at 3.0 s and must not appear.
INSTANTIATE_TEST_SUITE_P(Files, SoftSubtitlePastTheEndTest,
    ::testing::Values(PastTheEndCase { "WholeClip", 0, 0, { { 1.0, 1.5 }, { 3.5, 4.0 } } },
        PastTheEndCase { "CutBeforeTheLastCues", 0, 3000000, { { 1.0, 1.5 } } },
        PastTheEndCase { "CutAcrossACue", 500000, 3800000, { { 0.5, 1.0 }, { 3.0, 3.3 } } }),
    [](const ::testing::TestParamInfo<PastTheEndCase>& info) { return std::string(info.param.name); });

// A file of a great many cues, nearly all past the end of a short clip: only those that can show
// are written.
TEST_F(SoftSubtitleTest, HugeFileKeepsOnlyTheCuesThatShow)
{
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        // Cues last 40 ms and start every 50 ms, so they never overlap. The last one starts at
        // 10,000,150 ms, or 02:46:40,150, far beyond the clip.
        const int ms = 200 + i * 50;
        char cue[160];
        std::snprintf(cue, sizeof cue, "%d\n%02d:%02d:%02d,%03d --> %02d:%02d:%02d,%03d\nLine number %d\n\n", i + 1,
            ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000, (ms + 40) / 3600000, (ms + 40) / 60000 % 60,
            (ms + 40) / 1000 % 60, (ms + 40) % 1000, i);
        text += cue;
    }
    const std::string output = Out("huge.mkv");
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mkv_h264_same"), output);
    Attach(item, { { WriteFile("huge.srt", text), "eng", "" } });
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();
    // The clip lasts a second: cues from 0.2 s every 50 ms.
    const std::vector<SubtitleCue> cues = MediaProbe::ReadSubtitles(output);
    // Starts at 200, 250 and so on up to 950 ms make 16 cues before the end at 1000 ms. One more
    // or less is allowed for rounding at the edge.
    EXPECT_GE(cues.size(), 15u);
    EXPECT_LE(cues.size(), 17u);
    EXPECT_LT(MediaProbe::Probe(output).seconds, 1.1);
}

TEST_F(SoftSubtitleTest, AwkwardFileNamesAreReadAsFiles)
{
    // The folder has to be there before WriteFile is called. Quotes, colons, semicolons and pipes
    // mean something in FFmpeg's filter or protocol syntax, so a path pasted in unescaped would be
    // split or misread.
    QDir(folder.path()).mkpath("sub:dir");
    const std::string output = Out("names.mkv");
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mkv_h264_same"), output);
    Attach(item,
        { { WriteFile("it's \"quoted\" субтитры 字幕.srt", SubRipCues), "rus", "Русский" },
            { WriteFile("sub:dir/a|b;c.srt", SubRipCues), "eng", "Pipe" } });
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();
    const std::vector<ProbedStream> subtitles = MediaProbe::Probe(output).AllOf("subtitle");
    ASSERT_EQ(subtitles.size(), 2u);
    // One packet for each of the four cues shows that the file was read to its end, not merely
    // opened.
    EXPECT_EQ(subtitles[0].packets, 4);
    EXPECT_EQ(subtitles[1].packets, 4);
}

struct BadFileCase {
    const char* name;
    const char* fileName;
    const char* content; // null: the file is not written
    int error;
};

void PrintTo(const BadFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class SoftSubtitleBadFileTest : public SoftSubtitleTest, public ::testing::WithParamInterface<BadFileCase> { };

TEST_P(SoftSubtitleBadFileTest, FailsTheItemAndLeavesNoOutput)
{
    const BadFileCase& c = GetParam();
    const std::string output = Out("bad.mkv");
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mkv_h264_same"), output);
    // A null content gives a path with no file behind it. Any other content is written first, so
    // the failure must then come from reading it.
    const std::string path = c.content ? WriteFile(c.fileName, c.content) : Out(c.fileName);
    Attach(item, { { path, "eng", "" } });
    EXPECT_FALSE(Convert(item));
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), c.error) << item->GetProcessingError().GetErrorDescription();
    // A failed item must not leave a partly written file under the output name.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(output)));
}

// All the names end in .srt, so the extension cannot be what decides. The playlist is a form
// FFmpeg can recognise as media, yet it must be refused as an unknown format just like plain
// words.
INSTANTIATE_TEST_SUITE_P(Files, SoftSubtitleBadFileTest,
    ::testing::Values(BadFileCase { "Missing", "missing.srt", nullptr, Proc::CANT_OPEN_FILE },
        BadFileCase { "NotSubtitles", "notes.srt", "just some words\nand more words\n", Proc::UNKNOWN_FORMAT },
        BadFileCase { "Playlist", "list.srt", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile:/etc/hostname\n",
            Proc::UNKNOWN_FORMAT },
        BadFileCase { "Empty", "empty.srt", "", Proc::UNKNOWN_FORMAT }),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST_F(SoftSubtitleTest, MediaFileIsNoSubtitleFile)
{
    const std::string output = Out("video.mkv");
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mkv_h264_same"), output);
    // This clip does hold a subtitle stream, as an earlier test asserts, but a media container is
    // still refused as a subtitle file.
    Attach(item, { { fixture->Path(Clip::MkvTwoAudioSubtitle), "eng", "" } });
    EXPECT_FALSE(Convert(item));
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::UNKNOWN_FORMAT);
}

// MPEG-TS takes picture subtitles only: the file is left out, the rest converts.
TEST_F(SoftSubtitleTest, ContainerWithoutTextSubtitlesLeavesTheFilesOut)
{
    const std::string output = Out("out.ts");
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("ts_h264_720p"), output);
    Attach(item, { { WriteFile("cues.srt", SubRipCues), "eng", "" } });
    ASSERT_TRUE(Convert(item)) << item->GetProcessingError().GetErrorDescription();
    // The conversion succeeds although the file was dropped, so the missing stream is the only
    // sign of it.
    EXPECT_TRUE(MediaProbe::Probe(output).AllOf("subtitle").empty());
}

// In a join each source's file goes into the shared stream, moved by the length of what comes before.
TEST_F(SoftSubtitleTest, JoinOffsetsTheCuesOfLaterSources)
{
    const std::string source = fixture->Path(Clip::Mp4H264Aac);
    Proc::TranscodeJob job;
    job.inputs = { InputOf(source), InputOf(source) };
    job.inputs[0].subtitleFiles = { { WriteFile("first.srt", SubRipCues), "eng", "Joined" } };
    // The second source gives no language or title. Its cue goes into the one stream that the
    // first source has already tagged.
    job.inputs[1].subtitleFiles = { { WriteFile("second.srt", "1\n00:00:00,200 --> 00:00:00,400\nLater\n"), "", "" } };
    job.muxer = "matroska";
    job.video.encoder = "libx264";
    job.audio.encoder = "aac";
    job.outputPaths = { Out("joined.mkv") };
    const Proc::JobResult result = RunJob(job, folder.filePath("temp").toStdString()).result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    const std::vector<ProbedStream> subtitles = MediaProbe::Probe(result.outputs.at(0).ToUtf8()).AllOf("subtitle");
    // Two subtitle files but one stream, carrying the title of the first.
    ASSERT_EQ(subtitles.size(), 1u);
    EXPECT_EQ(subtitles[0].title, "Joined");
    const std::vector<SubtitleCue> cues = MediaProbe::ReadSubtitles(result.outputs[0].ToUtf8());
    // Four cues from the first source and one from the second.
    ASSERT_EQ(cues.size(), 5u);
    EXPECT_EQ(cues.back().text, "Later");
    // The second source starts after the one-second first clip, so its cue at 200 to 400 ms is
    // expected at 1200 to 1400 ms.
    EXPECT_NEAR(double(cues.back().startMs), 1200.0, 45.0);
    EXPECT_NEAR(double(cues.back().endMs), 1400.0, 45.0);
}

} // namespace
