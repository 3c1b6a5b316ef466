/*
 * Probes real files with MediaProber and checks the AnalysisResult that comes back: streams,
 * duration and preview for good clips, and a status with a readable error for bad ones. Most tests
 * get a path from the shared fixture or write a file into its directory, then pass it to Probe.
 * Others create the trouble around the file, by taking away its permissions, using up the file
 * descriptors, encrypting the streams or asking for an abort. The last group needs no files and
 * checks how format names are sorted into pictures and other media.
 */
#include "media/OstrelCore/MediaProber.h"
#include "media/OstrelCore/OstrelCoreFormats.h"

#include "support/MediaFixture.h"
#include "support/Unprivileged.h"

#include <gmock/gmock.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <vector>

namespace Zelmar {
namespace {

using Test::Clip;
using Test::MediaFixture;
using ::testing::SizeIs;

// WriteFile and WriteEncryptedCopy put their output in this fixture's directory too, so a file
// name used twice overwrites the earlier file.
MediaFixture& Media()
{
    static MediaFixture fixture;
    return fixture;
}

DataItem::AnalysisResult Probe(const std::string& path)
{
    // The empty second argument means that there is no abort check, so the probe runs to its end.
    return MediaProber::ProbeFile(ioPath(path), {});
}

// A null encoder marks a clip that needs no optional encoder and is never skipped. An empty codec
// name goes with a stream count of zero, and still pictures have a duration of 0.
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

class MediaInfoProbeClipTest : public ::testing::TestWithParam<ClipCase> { };

TEST_P(MediaInfoProbeClipTest, FindsStreamsDurationAndPreview)
{
    const ClipCase& c = GetParam();
    if (c.encoder && !MediaFixture::HasEncoder(c.encoder)) {
        GTEST_SKIP() << "This libavcodec has no " << c.encoder << " encoder to make the clip";
    }
    const std::string path = Media().Path(c.clip);
    const DataItem::AnalysisResult result = Probe(path);

    // The checks below read the first video stream and the preview, so the test stops here if the
    // probe failed.
    ASSERT_EQ(result.status, DataItemStatusReady) << result.error.GetErrorDescription();
    EXPECT_THAT(result.video, SizeIs(c.video));
    EXPECT_THAT(result.audio, SizeIs(c.audio));
    EXPECT_THAT(result.subtitle, SizeIs(c.subtitle));
    EXPECT_EQ(result.isImage, c.image);
    // Encoders pad and containers round, so the length may be off by 0.15 seconds either way.
    EXPECT_NEAR(double(result.metadata.duration), double(c.duration), 0.15 * AV_TIME_SECOND);
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(result.metadata.fileSize, std::uint64_t(info.st_size));
    EXPECT_FALSE(result.metadata.formatName.empty());

    const Zelmar::Test::VideoSpec spec = MediaFixture::SpecOf(c.clip);
    if (c.video > 0) {
        const ModelStreamInfo& video = result.video.front();
        EXPECT_EQ(video.codecId, c.videoCodec);
        EXPECT_EQ(video.width, spec.width);
        EXPECT_EQ(video.height, spec.height);
        // Equal numerator and denominator mean square pixels, whatever the two numbers are.
        EXPECT_EQ(video.parNum, video.parDen);
        ASSERT_TRUE(video.GetVideoCodec());
        EXPECT_EQ(video.GetVideoCodec()->GetWidth(), std::uint32_t(spec.width));
        EXPECT_EQ(video.GetFrameInfo().height, std::uint32_t(spec.height));
        // A picture has no meaningful frame rate, so only real video is compared.
        if (!c.image) {
            EXPECT_NEAR(video.GetFrameRate(), spec.fps, 0.01);
        }
        ASSERT_TRUE(result.preview);
        EXPECT_EQ(result.preview->GetPixFmt(), PIX_FMT_RGBA);
        // The longer side is scaled to PREVIEW_SIZE and the other follows in proportion. A 320x240
        // clip gets the full PREVIEW_SIZE as width, while a 240x320 one would get three quarters
        // of it.
        EXPECT_EQ(
            result.preview->GetWidth(), spec.width * MediaProber::PREVIEW_SIZE / std::max(spec.width, spec.height));
        EXPECT_LE(result.preview->GetHeight(), MediaProber::PREVIEW_SIZE);
    } else {
        EXPECT_FALSE(result.preview);
    }
    for (const ModelStreamInfo& audio : result.audio) {
        EXPECT_EQ(audio.codecId, c.audioCodec);
        EXPECT_EQ(audio.sampleRate, spec.sampleRate);
        EXPECT_EQ(audio.channels, spec.channels);
        EXPECT_EQ(audio.channelLayout, "stereo");
        EXPECT_EQ(audio.GetAudioCodec()->GetSampleInfo().channelLayout, "stereo");
        if (c.clip != Clip::MkvTwoAudioSubtitle) {
            // Matroska stores no stream bitrates.
            EXPECT_GT(audio.bitrate, 0);
        }
    }
}

// The animated GIF counts as an image although it lasts half a second, so duration alone does not
// tell pictures from video. JPEG files report the codec name "mjpeg".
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
    // A function rather than a path, so the file is made when the test runs and not while the
    // parameters are being registered. The test calls it twice, so it must return the same path
    // each time.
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

class MediaInfoProbeBadInputTest : public ::testing::TestWithParam<BadCase> { };

TEST_P(MediaInfoProbeBadInputTest, GetsAStatusAndAnError)
{
    const DataItem::AnalysisResult result = Probe(GetParam().make());
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_TRUE(result.error.IsError());
    EXPECT_FALSE(result.error.GetErrorDescription().empty());
    // These are libav's own phrases, which must not leak into the text shown to the user.
    for (const char* libavText : { "patches welcome", "Operation not permitted", "Invalid data found" }) {
        EXPECT_EQ(result.error.GetErrorDescription().find(libavText), std::string::npos)
            << result.error.GetErrorDescription();
    }
    EXPECT_TRUE(result.video.empty() && result.audio.empty());
    // A file that is there keeps its size on disk, readable or not.
    struct stat info { };
    // The missing file fails stat and the folder is not a regular file, so both skip the size
    // check. Calling make() again rewrites the same bytes, which leaves the size as it was when
    // probed.
    if (::stat(GetParam().make().c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        EXPECT_EQ(result.metadata.fileSize, std::uint64_t(info.st_size));
    }
}

// libav's own texts for a refusal, and the system's for a file that cannot be read, mean nothing to a
// user: every reason says what is wrong with the file in the program's words.
TEST(MediaInfoProbeTest, RefusalsAreToldInPlainWords)
{
    // A plain -1 is what AVERROR(EPERM) comes to, the source of "Operation not permitted".
    for (const int error : { AVERROR_PATCHWELCOME, -1, AVERROR_INVALIDDATA, AVERROR_BUG, AVERROR(ENOSYS), AVERROR(EIO),
             AVERROR(ENOMEM), AVERROR(EACCES), AVERROR(ENOENT), AVERROR_EOF }) {
        const std::string reason = MediaProber::DamageReason(error);
        EXPECT_FALSE(reason.empty()) << error;
        char libraryText[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(error, libraryText, sizeof libraryText);
        // This compares with the library's text for this very error, while the list below also
        // catches the text of a different one. The end-of-file code has no phrase in that list, so
        // only this check covers it.
        EXPECT_EQ(reason.find(libraryText), std::string::npos) << error << ": " << reason;
        for (const char* libavText :
            { "patches welcome", "Operation not permitted", "Invalid data found", "Internal bug", "not implemented",
                "Input/output error", "Cannot allocate memory", "Permission denied", "No such file or directory" }) {
            EXPECT_EQ(reason.find(libavText), std::string::npos) << error << ": " << reason;
        }
    }
    EXPECT_EQ(MediaProber::DamageReason(AVERROR(EIO)),
        "a part of it cannot be read (its data, or the disk it is on, is damaged)");
}

INSTANTIATE_TEST_SUITE_P(Damaged, MediaInfoProbeBadInputTest,
    ::testing::Values(
        BadCase { "RandomBytes", [] { return Media().Path(Clip::RandomBytes); }, DataItemStatusCannotOpen },
        BadCase { "Empty", [] { return Media().Path(Clip::Empty); }, DataItemStatusCannotOpen },
        BadCase { "Missing", [] { return Media().Dir() + "/no such file.mp4"; }, DataItemStatusCannotOpen },
        BadCase { "Folder", [] { return Media().Dir(); }, DataItemStatusCannotOpen },
        BadCase {
            "TextNamedMp4", [] { return WriteFile("notes.mp4", "just some words\n"); }, DataItemStatusCannotOpen },
        // A WAV header that promises samples but carries none: a known format with no usable stream.
        BadCase { "HeaderOnlyWav",
            [] {
                // The temporary stream lives until the end of the full expression, so its buffer
                // is still valid while the string is filled. The empty braces are the
                // end-of-stream iterator.
                const std::string full = std::string(
                    std::istreambuf_iterator<char>(std::ifstream(Media().Path(Clip::Wav), std::ios::binary).rdbuf()),
                    {});
                // Even the shortest usual PCM WAV header takes 44 bytes, so a cut at 40 leaves no
                // sample data.
                return WriteFile("header only.wav", full.substr(0, 40));
            },
            DataItemStatusDamaged },
        // A format that libavformat knows, holding no stream at all.
        BadCase { "NoStreams", [] { return WriteFile("metadata only.txt", ";FFMETADATA1\ntitle=nothing\n"); },
            DataItemStatusDamaged }));

// Containers that state no rate per stream: a lone stream gets the file's own rate.
struct UnknownRateCase {
    // Becomes part of both the file name and the test name, so it has to be unique and made of
    // letters and digits.
    const char* name;
    const char* container;
    // An empty name here or in audioCodec means that the clip has no stream of that kind. Each
    // case fills just one of the two, which makes the stream a lone one.
    const char* videoCodec;
    const char* audioCodec;
};

class MediaInfoProbeUnknownRateTest : public ::testing::TestWithParam<UnknownRateCase> { };

TEST_P(MediaInfoProbeUnknownRateTest, ALoneStreamGetsTheFilesRate)
{
    const UnknownRateCase& c = GetParam();
    for (const char* encoder : { c.videoCodec, c.audioCodec }) {
        // The empty name is passed over, as there is no encoder to look for.
        if (*encoder && !MediaFixture::HasEncoder(encoder)) {
            GTEST_SKIP() << "This libavcodec has no " << encoder << " encoder to make the clip";
        }
    }
    Zelmar::Test::VideoSpec spec;
    spec.container = c.container;
    spec.videoCodec = c.videoCodec;
    spec.audioCodec = c.audioCodec;
    spec.audioTracks = *c.audioCodec ? 1 : 0;
    spec.seconds = 2.0;
    spec.fileName = std::string("rate_") + c.name + "." + c.container;
    const DataItem::AnalysisResult result = Probe(Media().Make(spec));
    ASSERT_EQ(result.status, DataItemStatusReady) << result.error.GetErrorDescription();
    // Picks the list that should hold the lone stream: video if the case names a video codec,
    // audio otherwise.
    const std::vector<ModelStreamInfo>& streams = *c.videoCodec ? result.video : result.audio;
    ASSERT_EQ(streams.size(), 1u);
    // Bytes times eight over the two seconds of the clip. A file of 50,000 bytes gives 200,000
    // bits per second, so a stream rate above 100,000 and up to 220,000 passes. The lower bound
    // leaves room for container overhead, which weighs heavily in a short clip.
    const double whole = double(result.metadata.fileSize) * 8.0 / 2.0;
    EXPECT_GT(double(streams.front().bitrate), whole * 0.5);
    EXPECT_LE(double(streams.front().bitrate), whole * 1.1);
}

// The last argument names the tests after their case, such as "Flac", instead of by index.
INSTANTIATE_TEST_SUITE_P(Containers, MediaInfoProbeUnknownRateTest,
    ::testing::Values(UnknownRateCase { "Flac", "flac", "", "flac" }, UnknownRateCase { "Opus", "ogg", "", "libopus" },
        UnknownRateCase { "Vp9", "webm", "libvpx-vp9", "" }),
    [](const ::testing::TestParamInfo<UnknownRateCase>& info) { return std::string(info.param.name); });

TEST(MediaInfoProbeTest, UnreadableFileCannotBeOpened)
{
    // Root can read a file whatever its mode bits say, so taking the permissions away would prove
    // nothing. The test is then run again as an ordinary user.
    if (Zelmar::Test::RunningAsRoot()) {
        return Zelmar::Test::RunThisTestAsUnprivilegedUser();
    }
    const std::string path = WriteFile("locked.mp4", "data");
    ::chmod(path.c_str(), 0);
    const DataItem::AnalysisResult result = Probe(path);
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(result.status, DataItemStatusCannotOpen);
}

// With no descriptor left, a good file is neither damaged nor missing, nor no media: the item says
// what the matter is.
TEST(MediaInfoProbeTest, NoFileDescriptorLeftIsToldAsSuch)
{
    // The clip is made first, because making it needs descriptors too.
    const std::string path = Media().Path(Clip::Mp4H264Aac);
    struct rlimit limit { };
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> taken;
    DataItem::AnalysisResult result;
    bool looksLikeMedia = true;
    int openError = 0;
    {
        // A low limit, filled, so that the next open fails as under a flood of connections.
        struct rlimit low = limit;
        // Only the soft limit is lowered, never raised, so the old value can be set again later.
        // The cap keeps the filling loop to at most 4096 descriptors where the system allows far
        // more.
        low.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 4096);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        // Each dup takes one more descriptor until the call returns -1.
        for (int fd; (fd = ::dup(0)) >= 0;) {
            taken.push_back(fd);
        }
        // Confirms that the loop ended because the process is at its limit, and not because
        // descriptor 0 was closed, which would give EBADF.
        ASSERT_EQ(errno, EMFILE);
        // Both results are only stored here and are checked once the descriptors are closed and
        // the limit is back.
        result = Probe(path);
        looksLikeMedia = MediaProber::LooksLikeMedia(ioPath(path), &openError);
        for (int fd : taken) {
            ::close(fd);
        }
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    EXPECT_EQ(result.status, DataItemStatusCannotOpen);
    EXPECT_EQ(result.error.GetErrorCode(), Proc::TOO_MANY_OPEN_FILES) << result.error.GetErrorDescription();
    EXPECT_FALSE(looksLikeMedia);
    // LooksLikeMedia says no for this file as it would for one that is not media; the error it
    // hands back is what lets a caller tell the two apart.
    EXPECT_TRUE(MediaProber::IsOutOfFileDescriptors(openError));
    EXPECT_EQ(Probe(path).status, DataItemStatusReady) << "the same file opens once descriptors are free";
}

class MediaInfoProbeNameTest : public ::testing::TestWithParam<const char*> { };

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

// "concat:" and "http:" are protocol prefixes to libavformat, which would look for something other
// than a local file if the name were passed on bare. The others hold a leading dash, quotes, shell
// characters and non-ASCII letters.
INSTANTIATE_TEST_SUITE_P(Names, MediaInfoProbeNameTest,
    ::testing::Values("with spaces.mp4", "quote \" and ' marks.mp4", "видео 日本語.mp4", "concat:a|b.mp4",
        "http:host.mp4", "-dash.mp4", "pipe|semi;colon$.mp4"));

// Remuxes a clip into MP4 with common encryption, as protected downloads come.
bool WriteEncryptedCopy(const std::string& source, const std::string& target)
{
    // Starts as null so that avformat_open_input allocates the context. On failure that call frees
    // it again, so the early return has nothing to close.
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, source.c_str(), nullptr, nullptr) < 0) {
        return false;
    }
    avformat_find_stream_info(input, nullptr);
    AVFormatContext* output = nullptr;
    bool written = false;
    if (avformat_alloc_output_context2(&output, nullptr, "mp4", target.c_str()) >= 0) {
        for (unsigned i = 0; i < input->nb_streams; ++i) {
            AVStream* stream = avformat_new_stream(output, nullptr);
            avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar);
            // A tag from the source container may not be valid in MP4; zero lets the muxer choose
            // its own.
            stream->codecpar->codec_tag = 0;
            stream->time_base = input->streams[i]->time_base;
        }
        AVDictionary* options = nullptr;
        // These are options of the MP4 muxer. avformat_write_header takes out those it uses, and
        // av_dict_free below releases whatever is left.
        av_dict_set(&options, "encryption_scheme", "cenc-aes-ctr", 0);
        av_dict_set(&options, "encryption_key", "00112233445566778899aabbccddeeff", 0);
        av_dict_set(&options, "encryption_kid", "ffeeddccbbaa99887766554433221100", 0);
        // The header is written only if the file opened; if either step fails, written stays false
        // and the cleanup still runs.
        if (avio_open(&output->pb, target.c_str(), AVIO_FLAG_WRITE) >= 0
            && avformat_write_header(output, &options) >= 0) {
            AVPacket* packet = av_packet_alloc();
            while (av_read_frame(input, packet) >= 0) {
                // Writing the header may change the time base of an output stream, so the
                // timestamps are converted to the value found now and not to the one copied above.
                av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base,
                    output->streams[packet->stream_index]->time_base);
                // This call takes over the packet's data and leaves the packet blank, so the same
                // one can be used for the next read.
                av_interleaved_write_frame(output, packet);
            }
            av_packet_free(&packet);
            // The MP4 index is written with the trailer, so the copy counts as written only if
            // this succeeds.
            written = av_write_trailer(output) >= 0;
        }
        av_dict_free(&options);
        // The I/O handle is reached through the context, so it has to be closed before the context
        // is freed.
        avio_closep(&output->pb);
        avformat_free_context(output);
    }
    avformat_close_input(&input);
    return written;
}

TEST(MediaInfoProbeTest, EncryptedStreamsCountAsProtected)
{
    if (!MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "This libavcodec has no libx264 encoder to make the clip";
    }
    const std::string path = Media().Dir() + "/encrypted.mp4";
    ASSERT_TRUE(WriteEncryptedCopy(Media().Path(Clip::Mp4H264Aac), path));
    const DataItem::AnalysisResult result = Probe(path);
    // Protected files share the damaged status with broken ones; the error code is what sets them
    // apart.
    EXPECT_EQ(result.status, DataItemStatusDamaged);
    EXPECT_EQ(result.error.GetErrorCode(), Proc::COPY_PROTECTED_MEDIA) << result.error.GetErrorDescription();
}

TEST(MediaInfoProbeTest, AbortStopsWithoutAResult)
{
    // The abort check says yes from its first call, so the probe gives up and the status stays at
    // analysing, which is neither a success nor a failure.
    const DataItem::AnalysisResult result
        = MediaProber::ProbeFile(ioPath(Media().Path(Clip::Wav)), [] { return true; });
    EXPECT_EQ(result.status, DataItemStatusAnalyzing);
}

} // namespace
} // namespace Zelmar

namespace Zelmar {
namespace {

struct FormatCase {
    const char* name;
    // The expected answer when animated formats are excluded; the next field is the answer when
    // they are included.
    bool image;
    bool imageWithAnimated;
};

class MediaInfoImageFormatTest : public ::testing::TestWithParam<FormatCase> { };

TEST_P(MediaInfoImageFormatTest, TellsPicturesByTagOrDemuxerName)
{
    EXPECT_EQ(OstrelCore::IsImageFormat(GetParam().name, Conf::ExcludeAnimatedImages), GetParam().image);
    EXPECT_EQ(OstrelCore::IsImageFormat(GetParam().name, Conf::IncludeAnimatedImages), GetParam().imageWithAnimated);
}

// Only "gif" and "apng" give different answers in the two modes. The names mix short tags such as
// "jpg" with demuxer names such as "png_pipe", and a demuxer name can be a whole comma-separated
// list. Empty and unknown names count as no picture.
INSTANTIATE_TEST_SUITE_P(Names, MediaInfoImageFormatTest,
    ::testing::Values(FormatCase { "jpg", true, true }, FormatCase { "png_pipe", true, true },
        FormatCase { "jpeg_pipe", true, true }, FormatCase { "image2", true, true }, FormatCase { "gif", false, true },
        FormatCase { "apng", false, true }, FormatCase { "mp4", false, false },
        FormatCase { "mov,mp4,m4a,3gp,3g2,mj2", false, false }, FormatCase { "mp3", false, false },
        FormatCase { "", false, false }, FormatCase { "nosuch", false, false }));

} // namespace
} // namespace Zelmar
