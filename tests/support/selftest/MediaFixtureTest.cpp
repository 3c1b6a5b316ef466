/*
 * Checks the clip generator against the probe and decoder helpers: clips are made in a temporary
 * folder, opened again, and compared with tables of expected streams and with the content that
 * TestPattern computes. One table covers the ready-made clips, a second one clips built from a
 * changed VideoSpec, and a third awkward file names. The single tests cover damaged input,
 * repeated requests, clean-up and failed generation. Other tests can rely on a clip only as far as
 * these hold.
 */
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

using namespace Zelmar::Test;

namespace {

// True for a folder as well as for a file, which the test of the fixture's clean-up relies on.
bool FileExists(const std::string& path)
{
    return QFileInfo::exists(QString::fromStdString(path));
}

// nullptr and 0 leave a property unchecked.
struct ExpectedStream {
    const char* type;
    const char* codec;
    // Size, sample rate and channel count are compared whatever their value, so a zero width on an
    // audio stream means that the probe must report zero.
    int width;
    int height;
    int sampleRate;
    int channels;
    const char* language;
    const char* title;
    // For a video stream this must be the real count even though 0 skips the packet check, because
    // the decoding test compares the number of decoded frames with it.
    int packets;
    double seconds;
    double tolerance;
};

// The streams stand in the order the file holds them: they are compared by index, and the position
// among the audio streams decides which tone is expected.
struct ClipCase {
    Clip clip;
    const char* name;
    std::vector<const char*> formats; // one of them is part of the demuxer's name
    const char* title;
    std::vector<ExpectedStream> streams;
};

std::ostream& operator<<(std::ostream& out, const ClipCase& clipCase)
{
    return out << clipCase.name;
}

// Video within a frame; compressed audio within two codec frames, as encoders pad the first
// and the last one.
constexpr double kVideoFrame = 1.0 / 25;
// Two AAC frames of 1024 samples at 48000 Hz, about 43 ms.
constexpr double kAacFrames = 2 * 1024.0 / 48000;
// Two MP3 frames of 1152 samples at 44100 Hz, about 52 ms.
constexpr double kMp3Frames = 2 * 1152.0 / 44100;

const ExpectedStream kH264 { "video", "h264", 320, 240, 0, 0, nullptr, nullptr, 25, 1.0, kVideoFrame };

// The still pictures name two formats because FFmpeg can open a single image through its image2
// demuxer or through one of the picture's own format. PCM has no codec frames to pad, so the WAV
// length may be off by one sample only.
const std::vector<ClipCase> kClips = {
    { Clip::Mp4H264Aac, "Mp4H264Aac", { "mp4" }, "MediaOstrel test clip",
        { kH264, { "audio", "aac", 0, 0, 48000, 2, "eng", nullptr, 0, 1.0, kAacFrames } } },
    { Clip::MkvTwoAudioSubtitle, "MkvTwoAudioSubtitle", { "matroska" }, "MediaOstrel test clip",
        { { "video", "h264", 320, 240, 0, 0, nullptr, "Test pattern", 25, 1.0, kVideoFrame },
            { "audio", "aac", 0, 0, 48000, 2, "eng", "English", 0, 1.0, kAacFrames },
            { "audio", "aac", 0, 0, 48000, 2, "rus", "Russian", 0, 1.0, kAacFrames },
            { "subtitle", "subrip", 0, 0, 0, 0, "eng", "English subtitles", 3, 0.0, 0.0 } } },
    { Clip::Mp3, "Mp3", { "mp3" }, "MediaOstrel test clip",
        { { "audio", "mp3", 0, 0, 44100, 2, nullptr, nullptr, 0, 1.0, kMp3Frames } } },
    { Clip::Wav, "Wav", { "wav" }, "MediaOstrel test clip",
        { { "audio", "pcm_s16le", 0, 0, 48000, 2, nullptr, nullptr, 0, 1.0, 1.0 / 48000 } } },
    { Clip::Png, "Png", { "png", "image2" }, nullptr,
        { { "video", "png", 320, 240, 0, 0, nullptr, nullptr, 1, 0.0, 0.0 } } },
    { Clip::Jpeg, "Jpeg", { "jpeg", "image2" }, nullptr,
        { { "video", "mjpeg", 320, 240, 0, 0, nullptr, nullptr, 1, 0.0, 0.0 } } },
    { Clip::AnimatedGif, "AnimatedGif", { "gif" }, nullptr,
        { { "video", "gif", 320, 240, 0, 0, nullptr, nullptr, 5, 0.5, 0.1 } } },
};

// GoogleTest makes a new object for each test, so each one generates its clip in a fixture of its
// own and no test depends on another having run.
class ReadyMadeClip : public ::testing::TestWithParam<ClipCase> {
protected:
    MediaFixture m_fixture;
};

// Compares what the container says about itself, without decoding. The checks that stop the test
// are those whose failure would leave nothing to compare: a file that did not open, or a stream
// count that would send the loop past the end of a list.
TEST_P(ReadyMadeClip, ReportsTheStreamsItWasMadeWith)
{
    const ClipCase& expected = GetParam();
    const ProbedFile probed = MediaProbe::Probe(m_fixture.Path(expected.clip));
    ASSERT_TRUE(probed.opened) << probed.error;
    EXPECT_FALSE(probed.readFailed) << probed.error;
    EXPECT_EQ(probed.corruptPackets, 0);
    EXPECT_TRUE(std::any_of(expected.formats.begin(), expected.formats.end(), [&](const char* format) {
        return probed.formatName.find(format) != std::string::npos;
    })) << probed.formatName;
    if (expected.title) {
        EXPECT_EQ(probed.title, expected.title);
    }
    ASSERT_EQ(probed.streams.size(), expected.streams.size());
    for (size_t index = 0; index < expected.streams.size(); ++index) {
        SCOPED_TRACE("stream " + std::to_string(index));
        const ExpectedStream& want = expected.streams[index];
        const ProbedStream& got = probed.streams[index];
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.codec, want.codec);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.sampleRate, want.sampleRate);
        EXPECT_EQ(got.channels, want.channels);
        if (want.language) {
            EXPECT_EQ(got.language, want.language);
        }
        if (want.title) {
            EXPECT_EQ(got.title, want.title);
        }
        if (want.packets) {
            EXPECT_EQ(got.packets, want.packets);
        }
        if (want.seconds > 0) {
            EXPECT_NEAR(got.seconds, want.seconds, want.tolerance);
        }
    }
}

// Decodes every video and audio stream and compares its content with TestPattern, so a clip with
// the right headers but wrong, missing or reordered content fails. Subtitle streams are passed
// over here; they have a test of their own.
TEST_P(ReadyMadeClip, ShowsFrameNumbersAndTonesInOrder)
{
    const ClipCase& expected = GetParam();
    const std::string path = m_fixture.Path(expected.clip);
    int audioTrack = 0;
    for (const ExpectedStream& stream : expected.streams) {
        if (std::string(stream.type) == "video") {
            const DecodedVideo video = MediaProbe::DecodeVideo(path);
            EXPECT_EQ(video.errors, 0);
            // One decoded frame per packet also shows that frames the decoder holds back until the
            // end were fetched.
            ASSERT_EQ(static_cast<int>(video.frames.size()), stream.packets);
            for (size_t frame = 0; frame < video.frames.size(); ++frame) {
                // Frames are numbered from 0, so the painted number must equal the position in the
                // list.
                EXPECT_EQ(TestPattern::FrameNumberOf(video.frames[frame]), static_cast<int>(frame));
                EXPECT_EQ(video.frames[frame].size(), QSize(stream.width, stream.height));
            }
        } else if (std::string(stream.type) == "audio") {
            SCOPED_TRACE("audio track " + std::to_string(audioTrack));
            const DecodedAudio audio = MediaProbe::DecodeAudio(path, audioTrack);
            EXPECT_EQ(audio.errors, 0);
            EXPECT_EQ(audio.sampleRate, stream.sampleRate);
            // Tones of neighbouring tracks lie 220 Hz apart, so a margin of 2 Hz still tells a
            // swapped track: track 1 must give 660 Hz, not 440.
            EXPECT_NEAR(MediaProbe::DominantFrequency(audio), TestPattern::ToneFrequency(audioTrack), 2.0);
            ++audioTrack;
        }
    }
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(MediaFixture, ReadyMadeClip, ::testing::ValuesIn(kClips),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// Matroska cannot hold the audio encoder's negative start, so the muxer shifts every stream
// alike: lines must stay in step with the first video frame.
TEST(MediaFixture, SubtitleLinesKeepTheirTextAndTimes)
{
    MediaFixture fixture;
    const std::string path = fixture.Path(Clip::MkvTwoAudioSubtitle);
    const ProbedFile probed = MediaProbe::Probe(path);
    ASSERT_TRUE(probed.opened) << probed.error;
    ASSERT_EQ(probed.streams[0].type, "video");
    // The start of the video is the zero point for the lines: if it were 21 ms, a line read at 354
    // ms would count as 333 ms, the start of the second line. The margin of 1 ms below covers
    // rounding.
    const auto videoStartMs = static_cast<int64_t>(std::llround(probed.streams[0].startSeconds * 1000));
    EXPECT_LE(videoStartMs, 50);

    const std::vector<SubtitleCue> cues = MediaProbe::ReadSubtitles(path);
    const std::vector<SubtitleCue> expected = TestPattern::SubtitleCues(1.0);
    ASSERT_EQ(cues.size(), expected.size());
    for (size_t index = 0; index < cues.size(); ++index) {
        EXPECT_EQ(cues[index].text, expected[index].text);
        EXPECT_NEAR(cues[index].startMs - videoStartMs, expected[index].startMs, 1);
        EXPECT_NEAR(cues[index].endMs - videoStartMs, expected[index].endMs, 1);
    }
}

TEST(MediaFixture, RandomAndEmptyFilesDoNotOpen)
{
    MediaFixture fixture;
    for (Clip clip : { Clip::RandomBytes, Clip::Empty }) {
        const std::string path = fixture.Path(clip);
        // Without this check a file that was never written would also fail to open and pass the
        // test for the wrong reason.
        ASSERT_TRUE(FileExists(path));
        const ProbedFile probed = MediaProbe::Probe(path);
        EXPECT_FALSE(probed.opened) << path;
        EXPECT_FALSE(probed.error.empty());
    }
    EXPECT_EQ(QFileInfo(QString::fromStdString(fixture.Path(Clip::Empty))).size(), 0);
    // The name promises a format that the bytes do not have, so the probe has to refuse the file
    // by its content.
    EXPECT_EQ(QFileInfo(QString::fromStdString(fixture.Path(Clip::RandomBytes))).suffix(), QStringLiteral("mp4"));
}

// The bytes must not change from fixture to fixture, or a failure seen with them could not be
// repeated. The size check keeps two empty files from passing as equal.
TEST(MediaFixture, RandomBytesAreTheSameInEveryFixture)
{
    MediaFixture first;
    MediaFixture second;
    QFile a(QString::fromStdString(first.Path(Clip::RandomBytes)));
    QFile b(QString::fromStdString(second.Path(Clip::RandomBytes)));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_GT(bytes.size(), 1024);
    EXPECT_EQ(bytes, b.readAll());
}

// The clip still declares 25 frames but holds fewer packets, at least one of them readable. Tests
// of damaged input need both: a file that opens, and data that stops before the declared end.
TEST(MediaFixture, TruncatedClipOpensButEndsEarly)
{
    MediaFixture fixture;
    const std::string path = fixture.Path(Clip::Truncated);
    const ProbedFile probed = MediaProbe::Probe(path);
    ASSERT_TRUE(probed.opened) << probed.error;
    ASSERT_FALSE(probed.streams.empty());
    const ProbedStream& video = probed.streams[0];
    EXPECT_EQ(video.type, "video");
    EXPECT_EQ(video.declaredFrames, 25);
    EXPECT_LT(video.packets, video.declaredFrames);
    EXPECT_GT(video.packets, 0);

    const DecodedVideo decoded = MediaProbe::DecodeVideo(path);
    EXPECT_LT(static_cast<int64_t>(decoded.frames.size()), video.declaredFrames);
    // The damage may show as a decoding error, a corrupt packet or a failed read, so the three are
    // added up and any one of them is enough.
    EXPECT_GT(decoded.errors + probed.corruptPackets + (probed.readFailed ? 1 : 0), 0)
        << "the cut must show as damage, not as a clean end";
}

// The inner block ends the fixture's life, so the last check sees what its destructor left behind.
// Asking twice for the same clip must give the same path and leave the file's modification time
// alone, which shows that it was not written again.
TEST(MediaFixture, PathIsGeneratedOnceAndFolderGoesWithTheFixture)
{
    std::string dir;
    {
        MediaFixture fixture;
        dir = fixture.Dir();
        const std::string path = fixture.Path(Clip::Wav);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the path begins with the folder.
        EXPECT_EQ(path.rfind(dir + "/", 0), 0u);
        const QDateTime written = QFileInfo(QString::fromStdString(path)).lastModified();
        EXPECT_EQ(fixture.Path(Clip::Wav), path);
        EXPECT_EQ(QFileInfo(QString::fromStdString(path)).lastModified(), written);
        EXPECT_NE(MediaFixture().Dir(), dir);
    }
    EXPECT_FALSE(FileExists(dir));
}

struct CustomCase {
    const char* name;
    VideoSpec spec;
    std::vector<const char*> types;
    // Frame rate times length, as in 30 frames a second for 2 s giving 60; 0 where the clip has no
    // video.
    int videoFrames;
    // When false, the language of the audio streams is not compared; the rows for AVI and FLAC set
    // it.
    bool keepsLanguages = true;
};

std::ostream& operator<<(std::ostream& out, const CustomCase& customCase)
{
    return out << customCase.name;
}

// Starts from the default VideoSpec and applies the change, so a table row states only what
// differs from the defaults and can still be written as one expression.
VideoSpec Spec(std::function<void(VideoSpec&)> change)
{
    VideoSpec spec;
    change(spec);
    return spec;
}

// The types are listed in the order in which the streams must appear: video, then audio tracks,
// then subtitles. An empty codec name leaves that kind of stream out.
const std::vector<CustomCase> kCustom = {
    { "Defaults", VideoSpec(), { "video", "audio" }, 25 },
    { "NoVideo", Spec([](VideoSpec& s) {
         s.videoCodec.clear();
         s.container = "m4a";
     }),
        { "audio" }, 0 },
    { "NoAudio", Spec([](VideoSpec& s) { s.audioTracks = 0; }), { "video" }, 25 },
    { "SizeRateAndLength", Spec([](VideoSpec& s) {
         s.width = 160;
         s.height = 96;
         s.fps = 30;
         s.seconds = 2.0;
     }),
        { "video", "audio" }, 60 },
    { "ThreeMonoTracksInMkv", Spec([](VideoSpec& s) {
         s.container = "matroska";
         s.audioTracks = 3;
         s.channels = 1;
     }),
        { "video", "audio", "audio", "audio" }, 25 },
    { "SubtitlesInMp4", Spec([](VideoSpec& s) { s.subtitles = true; }), { "video", "audio", "subtitle" }, 25 },
    { "WebmVp8Vorbis", Spec([](VideoSpec& s) {
         s.container = "webm";
         s.videoCodec = "libvpx";
         s.audioCodec = "libvorbis";
     }),
        { "video", "audio" }, 25 },
    { "AviMpeg4Mp3", Spec([](VideoSpec& s) {
         s.container = "avi";
         s.videoCodec = "mpeg4";
         s.audioCodec = "libmp3lame";
         s.sampleRate = 44100;
     }),
        { "video", "audio" }, 25, false },
    { "MpegTsMpeg2Mp2", Spec([](VideoSpec& s) {
         s.container = "mpegts";
         s.videoCodec = "mpeg2video";
         s.audioCodec = "mp2";
     }),
        { "video", "audio" }, 25 },
    { "MovH264Aac", Spec([](VideoSpec& s) { s.container = "mov"; }), { "video", "audio" }, 25 },
    { "FlacAudio", Spec([](VideoSpec& s) {
         s.container = "flac";
         s.videoCodec.clear();
         s.audioCodec = "flac";
     }),
        { "audio" }, 0, false },
    { "OpusInOgg", Spec([](VideoSpec& s) {
         s.container = "ogg";
         s.videoCodec.clear();
         s.audioCodec = "libopus";
     }),
        { "audio" }, 0 },
};

class CustomClip : public ::testing::TestWithParam<CustomCase> { };

// Makes the clip and checks each stream against the VideoSpec it was made from, so a new row needs
// only the stream types and the frame count besides its spec.
TEST_P(CustomClip, HasTheRequestedStreamsAndContent)
{
    const CustomCase& custom = GetParam();
    // Which encoders exist depends on how libavcodec was built, so a missing one skips the case
    // and does not fail it. An empty name asks for no encoder.
    for (const std::string& encoder : { custom.spec.videoCodec, custom.spec.audioCodec }) {
        if (!encoder.empty() && !MediaFixture::HasEncoder(encoder)) {
            GTEST_SKIP() << "this libavcodec has no " << encoder << " encoder";
        }
    }
    MediaFixture fixture;
    const std::string path = fixture.Make(custom.spec);
    const ProbedFile probed = MediaProbe::Probe(path);
    ASSERT_TRUE(probed.opened) << probed.error;
    ASSERT_EQ(probed.streams.size(), custom.types.size());
    int audioTrack = 0;
    for (size_t index = 0; index < custom.types.size(); ++index) {
        const ProbedStream& stream = probed.streams[index];
        EXPECT_EQ(stream.type, custom.types[index]);
        if (stream.type == "video") {
            EXPECT_EQ(stream.width, custom.spec.width);
            EXPECT_EQ(stream.height, custom.spec.height);
            EXPECT_NEAR(stream.frameRate, custom.spec.fps, 0.01);
            EXPECT_EQ(stream.packets, custom.videoFrames);
            // One frame of slack, about 33 ms at 30 frames a second; the tiny addition keeps a
            // difference of exactly one frame from failing through floating-point rounding.
            EXPECT_NEAR(stream.seconds, custom.spec.seconds, 1.0 / custom.spec.fps + 1e-6);
        } else if (stream.type == "audio") {
            EXPECT_EQ(stream.channels, custom.spec.channels);
            if (custom.keepsLanguages) {
                EXPECT_EQ(stream.language, TestPattern::AudioLanguage(audioTrack));
            }
            // The MP3 margin of about 52 ms serves every codec in the table.
            EXPECT_NEAR(stream.seconds, custom.spec.seconds, kMp3Frames);
            const DecodedAudio audio = MediaProbe::DecodeAudio(path, audioTrack);
            EXPECT_NEAR(MediaProbe::DominantFrequency(audio), TestPattern::ToneFrequency(audioTrack), 2.0);
            ++audioTrack;
        }
    }
    if (custom.spec.subtitles) {
        EXPECT_EQ(MediaProbe::ReadSubtitles(path).size(), TestPattern::SubtitleCues(custom.spec.seconds).size());
        // The last line is the one in Cyrillic, so comparing it also checks that the text's
        // encoding survived the container.
        EXPECT_EQ(
            MediaProbe::ReadSubtitles(path).back().text, TestPattern::SubtitleCues(custom.spec.seconds).back().text);
    }
}

INSTANTIATE_TEST_SUITE_P(MediaFixture, CustomClip, ::testing::ValuesIn(kCustom),
    [](const ::testing::TestParamInfo<CustomCase>& info) { return std::string(info.param.name); });

class AwkwardName : public ::testing::TestWithParam<const char*> { };

// The name must be used as it stands: spaces, quotes, letters outside ASCII, percent signs and
// subfolders that do not exist yet.
TEST_P(AwkwardName, IsWrittenUnderExactlyThatName)
{
    MediaFixture fixture;
    VideoSpec spec;
    spec.fileName = GetParam();
    // The suffix doubles as the container name, so every name in the list needs an extension that
    // Make accepts as one.
    spec.container = QFileInfo(QString::fromUtf8(GetParam())).suffix().toStdString();
    // A PNG holds one picture and no sound; 0.04 s is a single frame at 25 frames a second.
    if (spec.container == "png") {
        spec.audioTracks = 0;
        spec.videoCodec = "png";
        spec.seconds = 0.04;
    }
    const std::string path = fixture.Make(spec);
    EXPECT_EQ(path, fixture.Dir() + "/" + GetParam());
    ASSERT_TRUE(FileExists(path));
    const ProbedFile probed = MediaProbe::Probe(path);
    ASSERT_TRUE(probed.opened) << probed.error;
    EXPECT_FALSE(probed.streams.empty());
}

// FFmpeg's image writer can read %d and %05d as a place for a picture number, so the PNG name
// shows that no such replacement happens.
INSTANTIATE_TEST_SUITE_P(MediaFixture, AwkwardName,
    ::testing::Values("with spaces.mp4", "quotes \"double\" and 'single'.mkv", "Видео 日本語.mp4",
        "percent %d and %05d.png", "sub folder/deeper/clip.mkv"));

// The same spec is made twice without a file name, so the second clip must not overwrite the
// first. The extension follows from the container: matroska gives mkv.
TEST(MediaFixture, UnnamedClipsGetDistinctNamesWithTheUsualExtension)
{
    MediaFixture fixture;
    VideoSpec spec;
    spec.container = "matroska";
    spec.seconds = 0.2;
    const std::string first = fixture.Make(spec);
    const std::string second = fixture.Make(spec);
    EXPECT_NE(first, second);
    for (const std::string& path : { first, second }) {
        EXPECT_EQ(QFileInfo(QString::fromStdString(path)).suffix(), QStringLiteral("mkv"));
        EXPECT_TRUE(FileExists(path));
    }
}

TEST(MediaFixture, FailedGenerationThrowsAndLeavesNoFile)
{
    MediaFixture fixture;
    // In order: an unknown video encoder, an unknown audio encoder, an unknown container, no
    // streams at all, subtitles in a WAV file, and a picture without width.
    const std::vector<std::function<void(VideoSpec&)>> broken = {
        [](VideoSpec& s) { s.videoCodec = "no-such-encoder"; },
        [](VideoSpec& s) { s.audioCodec = "no-such-encoder"; },
        [](VideoSpec& s) { s.container = "no-such-container"; },
        [](VideoSpec& s) {
            s.videoCodec.clear();
            s.audioTracks = 0;
        },
        [](VideoSpec& s) {
            s.container = "wav";
            s.videoCodec.clear();
            s.audioCodec = "pcm_s16le";
            s.subtitles = true;
        },
        [](VideoSpec& s) { s.width = 0; },
    };
    int index = 0;
    for (const auto& change : broken) {
        VideoSpec spec;
        // Each case has its own name, so a file left by one cannot be taken for a leftover of the
        // next.
        spec.fileName = "broken " + std::to_string(index++) + ".out";
        change(spec);
        EXPECT_THROW(fixture.Make(spec), std::runtime_error) << spec.fileName;
        // A partly written file left behind could be mistaken for a usable clip, so the failure
        // has to remove it.
        EXPECT_FALSE(FileExists(fixture.Dir() + "/" + spec.fileName)) << spec.fileName;
    }
}

TEST(MediaFixture, HasEncoderTellsPresentFromAbsent)
{
    EXPECT_TRUE(MediaFixture::HasEncoder("libx264"));
    EXPECT_FALSE(MediaFixture::HasEncoder("no-such-encoder"));
}

} // namespace
