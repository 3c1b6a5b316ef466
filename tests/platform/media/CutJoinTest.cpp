/*
 * Checks cutting, joining, splitting, lossless copying and subtitle handling by running whole jobs
 * and decoding what they write. The fixture makes a two-second source; a test takes a base job for
 * it, changes the fields it is about, runs it and probes the outputs. Pictures carry their own
 * frame number, so the tests can tell exactly which source frames survived and in what order. Jobs
 * that must fail are checked by error code. Times in cuts are microseconds, those of probed files
 * seconds, and those of subtitle cues milliseconds.
 */
#include "EngineTestSupport.h"

#include "support/MediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

// Length of one picture at 25 frames a second, 0.04 s, used as the tolerance for stream times.
constexpr double Frame = 1.0 / 25.0;

class CutJoinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VideoSpec spec;
        // Gives 50 frames, numbered 0 to 49. The frame numbers expected in the tests below rest on
        // this length.
        spec.seconds = 2.0;
        source = fixture.Make(spec);
    }

    // Builds the base job: the sources become inputs in the given order, and more than one means a
    // join. Tests change the result before running it.
    Proc::TranscodeJob JobFor(const std::vector<std::string>& sources, const std::string& name)
    {
        Proc::TranscodeJob job;
        for (const std::string& path : sources) {
            job.inputs.push_back(InputOf(path));
        }
        // The muxer is set here and not taken from the name, so a test that wants another format
        // must change both.
        job.muxer = "matroska";
        job.video.encoder = "libx264";
        job.audio.encoder = "aac";
        job.outputPaths = { folder.filePath(QString::fromStdString(name)).toStdString() };
        return job;
    }

    // Jobs of one test share a temporary folder, which works as they run one after another.
    Proc::JobResult Run(const Proc::TranscodeJob& job)
    {
        return RunJob(job, work.filePath("temp").toStdString()).result;
    }

    // Sound and picture of the output last as long as each other and start together.
    static void ExpectInSync(const ProbedFile& file, double seconds)
    {
        const std::optional<ProbedStream> video = file.FirstOf("video");
        const std::optional<ProbedStream> audio = file.FirstOf("audio");
        // A failed assertion here leaves only this helper, not the test that called it, so callers
        // check for a stream again before they use it.
        ASSERT_TRUE(video && audio);
        EXPECT_NEAR(video->seconds, seconds, Frame + 0.001);
        EXPECT_NEAR(audio->seconds, seconds, Frame + 0.001);
        EXPECT_NEAR(audio->startSeconds, video->startSeconds, Frame);
    }

    MediaFixture fixture;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
    std::string source;
};

TEST_F(CutJoinTest, KeptSegmentsAreJoinedInOrder)
{
    Proc::TranscodeJob job = JobFor({ source }, "cut.mkv");
    // Frame n shows at n * 0.04 s and the end of a segment is left out: 0.2 s to 0.6 s keeps
    // frames 5 to 14, and 1.0 s to 1.4 s keeps 25 to 34. That makes 20 frames and 0.8 s.
    job.inputs[0].cuts = { { 200000, 600000 }, { 1000000, 1400000 } };
    const Proc::JobResult result = Run(job);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();

    const ProbedFile output = MediaProbe::Probe(result.outputs.at(0).ToUtf8());
    ExpectInSync(output, 0.8);
    const DecodedVideo video = MediaProbe::DecodeVideo(result.outputs[0].ToUtf8());
    ASSERT_EQ(video.frames.size(), 20u);
    EXPECT_EQ(TestPattern::FrameNumberOf(video.frames.front()), 5);
    // Positions 9 and 10 are the two sides of the seam, where a lost or doubled frame would show.
    EXPECT_EQ(TestPattern::FrameNumberOf(video.frames[9]), 14);
    EXPECT_EQ(TestPattern::FrameNumberOf(video.frames[10]), 25);
    EXPECT_EQ(TestPattern::FrameNumberOf(video.frames.back()), 34);
}

TEST_F(CutJoinTest, SegmentsBecomeOutputsOfTheirOwn)
{
    Proc::TranscodeJob job = JobFor({ source }, "unused.mkv");
    job.inputs[0].cuts = { { 200000, 600000 }, { 1000000, 1800000 } };
    job.splitCuts = true;
    // Replaces the single path from JobFor: with splitCuts each segment needs its own path,
    // matched by position.
    job.outputPaths = { folder.filePath("clip_1.mkv").toStdString(), folder.filePath("clip_2.mkv").toStdString() };
    const Proc::JobResult result = Run(job);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
    ASSERT_EQ(result.outputs, job.outputPaths);

    ExpectInSync(MediaProbe::Probe(result.outputs[0].ToUtf8()), 0.4);
    ExpectInSync(MediaProbe::Probe(result.outputs[1].ToUtf8()), 0.8);
    // The second output begins with the frame at 1.0 s, 25, and so holds nothing of the first
    // segment.
    EXPECT_EQ(TestPattern::FrameNumberOf(MediaProbe::DecodeVideo(result.outputs[1].ToUtf8()).frames.at(0)), 25);
}

TEST_F(CutJoinTest, SplitOutputsNeedOneNameEach)
{
    Proc::TranscodeJob job = JobFor({ source }, "only.mkv");
    // Two segments but only the one path from JobFor, so the job has to fail instead of writing
    // one over the other.
    job.inputs[0].cuts = { { 0, 500000 }, { 1000000, 1500000 } };
    job.splitCuts = true;
    const Proc::JobResult result = Run(job);
    EXPECT_EQ(result.outcome, Proc::JobResult::Outcome::Failed);
    EXPECT_EQ(result.error.GetErrorCode(), Proc::INCORRECT_FILE_PATH);
}

TEST_F(CutJoinTest, FilesOfOtherSizesAreJoinedIntoTheFirstOnesSize)
{
    // Differs from the source in picture size, sample rate and channel count, so the join has to
    // convert both picture and sound. It lasts one second, the default length.
    VideoSpec small;
    small.width = 160;
    small.height = 120;
    small.sampleRate = 44100;
    small.channels = 1;
    const std::string second = fixture.Make(small);
    const Proc::JobResult result = Run(JobFor({ source, second }, "joined.mkv"));
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();

    const ProbedFile output = MediaProbe::Probe(result.outputs.at(0).ToUtf8());
    ExpectInSync(output, 3.0);
    ASSERT_TRUE(output.FirstOf("video"));
    EXPECT_EQ(output.FirstOf("video")->width, 320);
    const DecodedVideo video = MediaProbe::DecodeVideo(result.outputs[0].ToUtf8());
    // 50 frames of the first file and 25 of the second. Frame 49 ends the first, and the numbering
    // starts again at 0 right after it.
    ASSERT_EQ(video.frames.size(), 75u);
    EXPECT_EQ(TestPattern::FrameNumberOf(video.frames[49]), 49);
    EXPECT_EQ(TestPattern::FrameNumberOf(video.frames[50]), 0);
}

// Describes the second file of a join by the streams it has, whether the job writes video, and the
// error code expected.
struct JoinFailure {
    const char* name;
    bool secondHasVideo;
    bool secondHasAudio;
    bool videoOutput;
    int code;
};

class JoinFailureTest : public CutJoinTest, public ::testing::WithParamInterface<JoinFailure> { };

TEST_P(JoinFailureTest, MissingStreamsInAJoinedFileAreReported)
{
    VideoSpec spec;
    // A file without video is made as a WAV with PCM sound, as that container holds no picture;
    // the others are MP4.
    spec.videoCodec = GetParam().secondHasVideo ? "libx264" : "";
    spec.audioTracks = GetParam().secondHasAudio ? 1 : 0;
    spec.container = GetParam().secondHasVideo ? "mp4" : "wav";
    spec.audioCodec = GetParam().secondHasVideo ? "aac" : "pcm_s16le";
    const std::string second = fixture.Make(spec);
    Proc::TranscodeJob job = JobFor({ source, second }, "joined.mkv");
    // Without a video encoder the join is for sound only. The same silent second file then gives
    // NO_AUDIO_STREAMS_FOR_AUDIO_JOIN instead of AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN.
    if (!GetParam().videoOutput) {
        job.video.encoder.clear();
    }
    const Proc::JobResult result = Run(job);
    EXPECT_EQ(result.outcome, Proc::JobResult::Outcome::Failed);
    EXPECT_EQ(result.error.GetErrorCode(), GetParam().code);
    EXPECT_TRUE(FilesIn(folder.path().toStdString()).size() <= 1u) << "only the source folder's own files";
}

INSTANTIATE_TEST_SUITE_P(Engine, JoinFailureTest,
    ::testing::Values(JoinFailure { "NoVideo", false, true, true, Proc::NO_VIDEO_STREAMS_FOR_VIDEO_JOIN },
        JoinFailure { "NoAudioWithVideo", true, false, true, Proc::AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN },
        JoinFailure { "NoAudioForAudio", true, false, false, Proc::NO_AUDIO_STREAMS_FOR_AUDIO_JOIN }),
    [](const ::testing::TestParamInfo<JoinFailure>& info) { return std::string(info.param.name); });

// The clip has a keyframe every second. A copy can only begin on one: a cut off the keyframes is
// encoded to the frame instead, for a copy from the keyframe before would keep deleted frames.
TEST_F(CutJoinTest, LosslessCutOffTheKeyframesIsEncodedToTheFrame)
{
    Proc::TranscodeJob job = JobFor({ source }, "lossless.mkv");
    job.lossless = true;
    job.inputs[0].cuts = { { 500000, 1500000 } };
    const Proc::JobResult result = Run(job);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();

    const ProbedFile output = MediaProbe::Probe(result.outputs.at(0).ToUtf8());
    ASSERT_TRUE(output.FirstOf("video"));
    // Copying and encoding with libx264 both give h264, so the codec alone cannot tell them apart;
    // the frame numbers below do.
    EXPECT_EQ(output.FirstOf("video")->codec, "h264");
    const DecodedVideo video = MediaProbe::DecodeVideo(result.outputs[0].ToUtf8());
    ASSERT_FALSE(video.frames.empty());
    // The first frame shown at or after 0.5 s, the last before 1.5 s.
    EXPECT_EQ(TestPattern::FrameNumberOf(video.frames.front()), 13);
    // Frame 12 shows at 0.48 s, too early, and 13 at 0.52 s. At the other end 37 shows at 1.48 s,
    // while 38 at 1.52 s is past the cut.
    EXPECT_EQ(TestPattern::FrameNumberOf(video.frames.back()), 37);
    EXPECT_EQ(video.errors, 0);
}

TEST_F(CutJoinTest, LosslessCutOnAKeyframeIsCopied)
{
    Proc::TranscodeJob job = JobFor({ source }, "lossless.mkv");
    job.lossless = true;
    // Starts on the keyframe at 1 s, frame 25, and runs to the end of the clip, so 25 frames
    // remain.
    job.inputs[0].cuts = { { 1000000, 2000000 } };
    const Proc::JobResult result = Run(job);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();

    const DecodedVideo video = MediaProbe::DecodeVideo(result.outputs.at(0).ToUtf8());
    // Decoded for a comparison of whole pictures. A lossy encoding could keep the frame numbers
    // and still change the pixels.
    const DecodedVideo original = MediaProbe::DecodeVideo(source);
    ASSERT_EQ(video.frames.size(), 25u);
    ASSERT_EQ(original.frames.size(), 50u);
    EXPECT_EQ(TestPattern::FrameNumberOf(video.frames.front()), 25);
    // A copy shows the source's very pictures.
    EXPECT_EQ(video.frames.front(), original.frames[25]);
    EXPECT_EQ(video.frames.back(), original.frames[49]);
    EXPECT_EQ(video.errors, 0);
}

TEST_F(CutJoinTest, MetadataAndStreamLanguagesAreCarriedOver)
{
    const std::string mkv = fixture.Path(Clip::MkvTwoAudioSubtitle);
    Proc::TranscodeJob job = JobFor({ mkv }, "tagged.mkv");
    job.metadata = { { "comment", "made by a test" } };
    const Proc::JobResult result = Run(job);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();

    const ProbedFile output = MediaProbe::Probe(result.outputs.at(0).ToUtf8());
    // The job sets only a comment, so the title must come from the source: added metadata does not
    // push out what was there.
    EXPECT_EQ(output.title, TestPattern::Title());
    std::vector<std::string> languages;
    for (const ProbedStream& stream : output.streams) {
        if (stream.type != "video") {
            languages.push_back(stream.type + ":" + stream.language);
        }
    }
    // The order counts as well as the languages: both audio tracks in source order, then the
    // subtitles.
    EXPECT_EQ(languages,
        (std::vector<std::string> { "audio:" + TestPattern::AudioLanguage(0), "audio:" + TestPattern::AudioLanguage(1),
            "subtitle:" + TestPattern::SubtitleLanguage() }));
    EXPECT_EQ(MediaProbe::ReadSubtitles(result.outputs[0].ToUtf8()).size(), 3u);
}

TEST_F(CutJoinTest, SubtitleTrackIsExtractedToSubRip)
{
    const std::string mkv = fixture.Path(Clip::MkvTwoAudioSubtitle);
    // Built by hand, since JobFor would ask for a video and an audio encoder, and this output has
    // neither stream.
    Proc::TranscodeJob job;
    job.inputs.push_back(InputOf(mkv));
    job.inputs[0].videoStream = -1;
    job.inputs[0].audioStreams.clear();
    // at() throws if the source offers no subtitle track, which makes the plain indexing after it
    // valid.
    job.inputs[0].subtitleTracks.at(0).mode = Proc::SubtitleTrack::Mode::Convert;
    job.inputs[0].subtitleTracks[0].encoder = "srt";
    job.muxer = "srt";
    job.outputPaths = { folder.filePath("track.srt").toStdString() };
    const Proc::JobResult result = Run(job);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();

    const std::vector<SubtitleCue> cues = MediaProbe::ReadSubtitles(result.outputs.at(0).ToUtf8());
    const std::vector<SubtitleCue> expected = TestPattern::SubtitleCues(1.0);
    ASSERT_EQ(cues.size(), expected.size());
    for (size_t i = 0; i < cues.size(); ++i) {
        EXPECT_EQ(cues[i].text, expected[i].text);
        // Start times may differ by up to 30 ms, while the texts must match exactly.
        EXPECT_NEAR(double(cues[i].startMs), double(expected[i].startMs), 30.0);
    }
}

TEST_F(CutJoinTest, SubtitlesAreBurntIntoThePicture)
{
    const std::string mkv = fixture.Path(Clip::MkvTwoAudioSubtitle);
    // The reference: the same source and encoders with no subtitles at all, so a differing picture
    // in the other output comes from the burnt text.
    Proc::TranscodeJob plain = JobFor({ mkv }, "plain.mkv");
    plain.inputs[0].subtitleTracks.clear();
    Proc::TranscodeJob burnt = JobFor({ mkv }, "burnt.mkv");
    burnt.inputs[0].subtitleTracks.at(0).mode = Proc::SubtitleTrack::Mode::BurnIn;
    const Proc::JobResult plainResult = Run(plain);
    const Proc::JobResult burntResult = Run(burnt);
    ASSERT_EQ(burntResult.outcome, Proc::JobResult::Outcome::Succeeded) << burntResult.error.GetErrorDescription();
    ASSERT_EQ(plainResult.outcome, Proc::JobResult::Outcome::Succeeded);

    const ProbedFile output = MediaProbe::Probe(burntResult.outputs.at(0).ToUtf8());
    // Burnt text is part of the picture, so the track must not also be written as a stream.
    EXPECT_FALSE(output.FirstOf("subtitle"));
    const DecodedVideo a = MediaProbe::DecodeVideo(plainResult.outputs[0].ToUtf8());
    const DecodedVideo b = MediaProbe::DecodeVideo(burntResult.outputs[0].ToUtf8());
    ASSERT_EQ(a.frames.size(), b.frames.size());
    int differing = 0;
    for (size_t i = 0; i < a.frames.size(); ++i) {
        differing += a.frames[i] != b.frames[i] ? 1 : 0;
    }
    // One differing picture is enough, as cues need not show all the time.
    EXPECT_GT(differing, 0);
}

TEST_F(CutJoinTest, BurntSubtitlesAreDrawnOnTheEditedPicture)
{
    // Keeping only the top half of the picture would cut away text drawn at the bottom of the
    // source; drawn after the edits, the text lands on what is kept.
    const std::string mkv = fixture.Path(Clip::MkvTwoAudioSubtitle);
    const Proc::FilterStep topHalf { "crop", { { "w", "iw" }, { "h", "ih/2" }, { "x", "0" }, { "y", "0" } }, {} };
    Proc::TranscodeJob plain = JobFor({ mkv }, "plain-top.mkv");
    plain.inputs[0].subtitleTracks.clear();
    plain.videoFilters = { topHalf };
    Proc::TranscodeJob burnt = JobFor({ mkv }, "burnt-top.mkv");
    burnt.inputs[0].subtitleTracks.at(0).mode = Proc::SubtitleTrack::Mode::BurnIn;
    burnt.videoFilters = { topHalf };
    const Proc::JobResult plainResult = Run(plain);
    const Proc::JobResult burntResult = Run(burnt);
    ASSERT_EQ(plainResult.outcome, Proc::JobResult::Outcome::Succeeded);
    ASSERT_EQ(burntResult.outcome, Proc::JobResult::Outcome::Succeeded) << burntResult.error.GetErrorDescription();

    const DecodedVideo a = MediaProbe::DecodeVideo(plainResult.outputs[0].ToUtf8());
    const DecodedVideo b = MediaProbe::DecodeVideo(burntResult.outputs[0].ToUtf8());
    ASSERT_EQ(a.frames.size(), b.frames.size());
    ASSERT_FALSE(a.frames.empty());
    // Drawing the text must not undo the crop or change the size.
    EXPECT_EQ(b.frames[0].height(), a.frames[0].height());
    int differing = 0;
    for (size_t i = 0; i < a.frames.size(); ++i) {
        differing += a.frames[i] != b.frames[i] ? 1 : 0;
    }
    // Asks for more than a stray difference: of 25 frames, 25 / 2 = 12, so at least 13 must
    // differ.
    EXPECT_GT(differing, int(a.frames.size()) / 2);
}

// One way a subtitle track can reach the output: copied or converted beside the picture, or
// written alone. The muxer and the extension in file are set separately and have to agree.
struct CueCutCase {
    const char* name;
    const char* muxer;
    const char* file;
    Proc::SubtitleTrack::Mode mode;
    const char* subtitleEncoder;
    bool withPicture;
};

void PrintTo(const CueCutCase& c, std::ostream* out)
{
    *out << c.name;
}

class CueCutTest : public CutJoinTest, public ::testing::WithParamInterface<CueCutCase> { };

// The source's own subtitle stream across a cut that starts and ends while cues show: each keeps
// what shows of it inside the kept part, moved with the picture, and none is doubled.
TEST_P(CueCutTest, CuesShowingAtTheCutEdgesKeepTheirVisiblePart)
{
    const CueCutCase& c = GetParam();
    // The case without a picture encodes no video, so it runs even where libx264 is missing.
    if (c.withPicture && !MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "this libavcodec has no libx264";
    }
    // Every picture a keyframe, so the seek to the cut lands after the second cue began; no
    // sound, so no encoder delay shifts the times.
    VideoSpec spec;
    spec.container = "matroska";
    spec.videoCodec = "mjpeg";
    spec.audioTracks = 0;
    spec.subtitles = true;
    spec.fileName = "intra.mkv";
    const std::string mkv = fixture.Make(spec);
    Proc::TranscodeJob job = JobFor({ mkv }, c.file);
    job.muxer = c.muxer;
    // The clip is made without sound, so the job asks for none.
    job.audio.encoder.clear();
    if (!c.withPicture) {
        job.inputs[0].videoStream = -1;
        job.video.encoder.clear();
    }
    job.inputs[0].subtitleTracks.at(0).mode = c.mode;
    job.inputs[0].subtitleTracks[0].encoder = c.subtitleEncoder;
    // The three cues last 267 ms each, 333 ms apart: the cut starts inside the second and ends
    // inside the third.
    const int64_t fromMs = 450;
    const int64_t toMs = 800;
    // Cuts take microseconds, so 450 ms becomes 450000 and 800 ms becomes 800000.
    job.inputs[0].cuts = { Proc::CutSegment { fromMs * 1000, toMs * 1000 } };
    const Proc::JobResult result = Run(job);
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();

    // Hides the fixture's member of the same name: from here on, source means the cues of the
    // uncut clip.
    const std::vector<SubtitleCue> source = MediaProbe::ReadSubtitles(mkv);
    ASSERT_EQ(source.size(), 3u);
    // These two guard the set-up. If the clip's cues moved, the cut might no longer run through
    // them and the checks below would prove nothing.
    ASSERT_LT(source[1].startMs, fromMs);
    ASSERT_GT(source[2].endMs, toMs);
    const std::vector<SubtitleCue> cues = MediaProbe::ReadSubtitles(result.outputs.at(0).ToUtf8());
    // The first cue is over before the cut starts, so only the other two remain.
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].text, source[1].text);
    EXPECT_NEAR(double(cues[0].startMs), 0.0, 5.0);
    // Times count from the start of the cut. If the first cue starts at 0, the second ends at 600
    // ms and so at 600 - 450 = 150 in the output.
    EXPECT_NEAR(double(cues[0].endMs), double(source[1].endMs - fromMs), 5.0);
    EXPECT_EQ(cues[1].text, source[2].text);
    EXPECT_NEAR(double(cues[1].startMs), double(source[2].startMs - fromMs), 5.0);
    // The last cue is cut short at the end of the kept part, 800 - 450 = 350 ms, instead of
    // running on past the picture.
    EXPECT_NEAR(double(cues[1].endMs), double(toMs - fromMs), 5.0);
}

// The same expectations hold for all three ways, so copied packets and converted cues must be
// clipped and moved alike.
INSTANTIATE_TEST_SUITE_P(Paths, CueCutTest,
    ::testing::Values(
        CueCutCase { "CopiedIntoMatroska", "matroska", "cut.mkv", Proc::SubtitleTrack::Mode::Copy, "", true },
        CueCutCase { "ConvertedIntoMp4", "mp4", "cut.mp4", Proc::SubtitleTrack::Mode::Convert, "mov_text", true },
        CueCutCase { "ExtractedToSubRip", "srt", "cut.srt", Proc::SubtitleTrack::Mode::Convert, "srt", false }),
    [](const ::testing::TestParamInfo<CueCutCase>& info) { return std::string(info.param.name); });

} // namespace
