#include "media/OstrelCore/MediaProber.h"

#include "support/MediaFixture.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace Zelmar {
namespace {

using Test::Clip;
using Test::MediaFixture;
using ::testing::SizeIs;

MediaFixture& Media()
{
    static MediaFixture fixture;
    return fixture;
}

DataItem::AnalysisResult Probe(const std::string& path)
{
    return MediaProber::ProbeFile(ioPath(path), {});
}

struct ClipCase {
    Clip clip;
    const char* encoder;
    size_t video;
    size_t audio;
    size_t subtitle;
    const char* videoCodec;
    const char* audioCodec;
    avTime duration;
    bool image;
};

void PrintTo(const ClipCase& c, std::ostream* out)
{
    *out << MediaFixture::SpecOf(c.clip).fileName;
}

class MediaInfoProbeClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(MediaInfoProbeClipTest, FindsStreamsDurationAndPreview)
{
    const ClipCase& c = GetParam();
    if (c.encoder && !MediaFixture::HasEncoder(c.encoder)) {
        GTEST_SKIP() << "This libavcodec has no " << c.encoder << " encoder to make the clip";
    }
    const std::string path = Media().Path(c.clip);
    const DataItem::AnalysisResult result = Probe(path);

    ASSERT_EQ(result.status, DataItemStatusReady) << result.error.GetErrorDescription();
    EXPECT_THAT(result.video, SizeIs(c.video));
    EXPECT_THAT(result.audio, SizeIs(c.audio));
    EXPECT_THAT(result.subtitle, SizeIs(c.subtitle));
    EXPECT_EQ(result.isImage, c.image);
    EXPECT_NEAR(double(result.metadata.duration), double(c.duration), 0.15 * AV_TIME_SECOND);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(result.metadata.fileSize, std::uint64_t(info.st_size));
    EXPECT_FALSE(result.metadata.formatName.empty());

    const Zelmar::Test::VideoSpec spec = MediaFixture::SpecOf(c.clip);
    if (c.video > 0) {
        const ModelStreamInfo& video = result.video.front();
        EXPECT_EQ(video.codecId, c.videoCodec);
        EXPECT_EQ(video.width, spec.width);
        EXPECT_EQ(video.height, spec.height);
        EXPECT_EQ(video.parNum, video.parDen);
        if (!c.image) {
            EXPECT_NEAR(video.GetFrameRate(), spec.fps, 0.01);
        }
        ASSERT_TRUE(result.preview);
        EXPECT_EQ(result.preview->GetPixFmt(), PIX_FMT_RGBA);
        EXPECT_EQ(result.preview->GetWidth(), spec.width * MediaProber::PREVIEW_SIZE / std::max(spec.width, spec.height));
        EXPECT_LE(result.preview->GetHeight(), MediaProber::PREVIEW_SIZE);
    } else {
        EXPECT_FALSE(result.preview);
    }
    for (const ModelStreamInfo& audio : result.audio) {
        EXPECT_EQ(audio.codecId, c.audioCodec);
        EXPECT_EQ(audio.sampleRate, spec.sampleRate);
        EXPECT_EQ(audio.channels, spec.channels);
        EXPECT_EQ(audio.channelLayout, "stereo");
        if (c.clip != Clip::MkvTwoAudioSubtitle) {
            // Matroska stores no stream bitrates.
            EXPECT_GT(audio.bitrate, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, MediaInfoProbeClipTest,
    ::testing::Values(ClipCase { Clip::Mp4H264Aac, "libx264", 1, 1, 0, "h264", "aac", AV_TIME_SECOND, false },
        ClipCase { Clip::MkvTwoAudioSubtitle, "libx264", 1, 2, 1, "h264", "aac", AV_TIME_SECOND, false },
        ClipCase { Clip::Mp3, "libmp3lame", 0, 1, 0, "", "mp3", AV_TIME_SECOND, false },
        ClipCase { Clip::Wav, nullptr, 0, 1, 0, "", "pcm_s16le", AV_TIME_SECOND, false },
        ClipCase { Clip::Png, nullptr, 1, 0, 0, "png", "", 0, true },
        ClipCase { Clip::Jpeg, nullptr, 1, 0, 0, "mjpeg", "", 0, true },
        ClipCase { Clip::AnimatedGif, nullptr, 1, 0, 0, "gif", "", AV_TIME_SECOND / 2, true }));

struct BadCase {
    const char* name;
    std::function<std::string()> make;
    DataItemStatus status;
};

void PrintTo(const BadCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = Media().Dir() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

class MediaInfoProbeBadInputTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(MediaInfoProbeBadInputTest, GetsAStatusAndAnError)
{
    const DataItem::AnalysisResult result = Probe(GetParam().make());
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_TRUE(result.error.IsError());
    EXPECT_FALSE(result.error.GetErrorDescription().empty());
    EXPECT_TRUE(result.video.empty() && result.audio.empty());
}

INSTANTIATE_TEST_SUITE_P(Damaged, MediaInfoProbeBadInputTest,
    ::testing::Values(BadCase { "Truncated", [] { return Media().Path(Clip::Truncated); }, DataItemStatusDamaged },
        BadCase { "RandomBytes", [] { return Media().Path(Clip::RandomBytes); }, DataItemStatusCannotOpen },
        BadCase { "Empty", [] { return Media().Path(Clip::Empty); }, DataItemStatusCannotOpen },
        BadCase { "Missing", [] { return Media().Dir() + "/no such file.mp4"; }, DataItemStatusCannotOpen },
        BadCase { "Folder", [] { return Media().Dir(); }, DataItemStatusCannotOpen },
        BadCase { "TextNamedMp4", [] { return WriteFile("notes.mp4", "just some words\n"); }, DataItemStatusCannotOpen },
        // A WAV header that promises samples but carries none: a known format with no usable stream.
        BadCase { "HeaderOnlyWav",
            [] {
                const std::string full = std::string(std::istreambuf_iterator<char>(
                                                         std::ifstream(Media().Path(Clip::Wav), std::ios::binary).rdbuf()),
                    {});
                return WriteFile("header only.wav", full.substr(0, 40));
            },
            DataItemStatusDamaged },
        // A format that libavformat knows, holding no stream at all.
        BadCase { "NoStreams", [] { return WriteFile("metadata only.txt", ";FFMETADATA1\ntitle=nothing\n"); },
            DataItemStatusDamaged }));

TEST(MediaInfoProbeTest, UnreadableFileCannotBeOpened)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "Running as root: file permissions do not stop reading";
    }
    const std::string path = WriteFile("locked.mp4", "data");
    ::chmod(path.c_str(), 0);
    const DataItem::AnalysisResult result = Probe(path);
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(result.status, DataItemStatusCannotOpen);
}

class MediaInfoProbeNameTest : public ::testing::TestWithParam<const char*> {};

// Names reach libavformat as plain file names, whatever they contain.
TEST_P(MediaInfoProbeNameTest, AwkwardNamesOpen)
{
    if (!MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "This libavcodec has no libx264 encoder to make the clip";
    }
    Zelmar::Test::VideoSpec spec;
    spec.seconds = 0.2;
    spec.fileName = GetParam();
    const DataItem::AnalysisResult result = Probe(Media().Make(spec));
    EXPECT_EQ(result.status, DataItemStatusReady) << result.error.GetErrorDescription();
}

INSTANTIATE_TEST_SUITE_P(Names, MediaInfoProbeNameTest,
    ::testing::Values("with spaces.mp4", "quote \" and ' marks.mp4", "видео 日本語.mp4", "concat:a|b.mp4",
        "http:host.mp4", "-dash.mp4", "pipe|semi;colon$.mp4"));

TEST(MediaInfoProbeTest, AbortStopsWithoutAResult)
{
    const DataItem::AnalysisResult result = MediaProber::ProbeFile(ioPath(Media().Path(Clip::Wav)), [] { return true; });
    EXPECT_EQ(result.status, DataItemStatusAnalyzing);
}

} // namespace
} // namespace Zelmar
