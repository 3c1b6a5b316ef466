/*
 * Runs one conversion job for each row of a table and probes the file it writes. A row holds the
 * source clip, the muxer and encoders to use, and the codecs and size to expect. The test body
 * turns the row into a job, runs it, then compares the probed output with the row and, for moving
 * pictures, with the probed source as well. Rows that need an encoder the local libavcodec lacks
 * are skipped, so what is covered depends on the installed library.
 */
#include "EngineTestSupport.h"

#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

struct ConversionCase {
    const char* name;
    Clip clip;
    const char* muxer;
    const char* extension;
    const char* videoEncoder;
    const char* audioEncoder;
    // The size asked of the job. Rows with 0 for both expect the picture at 320x240, or expect no
    // picture at all.
    int width;
    int height;
    // Expected in the output: codec names, an empty one meaning no such stream, and the size.
    const char* videoCodec;
    const char* audioCodec;
    int outWidth;
    int outHeight;
};

class ConversionTest : public ::testing::TestWithParam<ConversionCase> {
protected:
    MediaFixture fixture;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
};

TEST_P(ConversionTest, WritesTheAskedStreams)
{
    const ConversionCase& c = GetParam();
    // An empty encoder name means the row asks for no such stream, so only named encoders are
    // looked up. This runs before the source is fetched, so a skipped row does no media work.
    for (const char* encoder : { c.videoEncoder, c.audioEncoder }) {
        if (*encoder && !MediaFixture::HasEncoder(encoder)) {
            GTEST_SKIP() << "this libavcodec has no encoder " << encoder;
        }
    }
    const std::string source = fixture.Path(c.clip);
    const ProbedFile input = MediaProbe::Probe(source);

    Proc::TranscodeJob job;
    job.inputs.push_back(InputOf(source));
    // The table expects video and audio only; a subtitle track left in the job could add a stream
    // and upset the count at the end.
    job.inputs.back().subtitleTracks.clear();
    job.muxer = c.muxer;
    job.video.encoder = c.videoEncoder;
    job.video.width = c.width;
    job.video.height = c.height;
    job.audio.encoder = c.audioEncoder;
    // Among these rows only the image2 ones write a still picture, so the muxer name decides it.
    job.singleFrame = std::string(c.muxer) == "image2";
    const std::string target = folder.filePath(QString("out.") + c.extension).toStdString();
    job.outputPaths = { target };

    const RunOutcome outcome = RunJob(job, work.filePath("temp").toStdString());
    ASSERT_EQ(outcome.result.outcome, Proc::JobResult::Outcome::Succeeded)
        << outcome.result.error.GetErrorDescription();
    ASSERT_EQ(outcome.result.outputs, PathList { target });

    const ProbedFile output = MediaProbe::Probe(target);
    ASSERT_TRUE(output.opened) << output.error;
    size_t expectedStreams = 0;
    for (const ProbedStream& stream : output.streams) {
        if (stream.type == "video") {
            EXPECT_EQ(stream.codec, c.videoCodec);
            EXPECT_EQ(stream.width, c.outWidth);
            EXPECT_EQ(stream.height, c.outHeight);
            // A still has no frame count to compare with the clip. For the other muxers the first
            // stream of the source has to be its video, as its packets are the reference.
            if (std::string(c.muxer) != "image2") {
                // Every source frame, none lost at the end and none doubled.
                EXPECT_EQ(stream.packets, input.streams.front().packets);
            }
        } else if (stream.type == "audio") {
            EXPECT_EQ(stream.codec, c.audioCodec);
        }
    }
    // The loop above checks only streams that are present, so a lost one would slip through it.
    // The count catches that: Mp4H264 needs 1 + 1 = 2 streams, Mp3FromVideo 0 + 1 = 1.
    expectedStreams += *c.videoCodec ? 1 : 0;
    expectedStreams += *c.audioCodec ? 1 : 0;
    EXPECT_EQ(output.streams.size(), expectedStreams);
    if (*c.videoCodec && std::string(c.muxer) != "image2") {
        EXPECT_NEAR(output.seconds, input.seconds, 0.05);
    }
    // A finished job must leave nothing behind in its temporary folder.
    EXPECT_TRUE(FilesIn(work.filePath("temp").toStdString()).empty());
}

// The asked and the expected size differ where the encoder needs even sides: OddSizeIsMadeEven
// asks for 161x121 and expects 160x120, each side rounded down.
const ConversionCase Cases[] = {
    { "Mp4H264", Clip::Mp4H264Aac, "mp4", "mp4", "libx264", "aac", 0, 0, "h264", "aac", 320, 240 },
    { "MkvHevcSmaller", Clip::Mp4H264Aac, "matroska", "mkv", "libx265", "aac", 160, 120, "hevc", "aac", 160, 120 },
    { "WebmVp9", Clip::Mp4H264Aac, "webm", "webm", "libvpx-vp9", "libopus", 0, 0, "vp9", "opus", 320, 240 },
    { "AviMpeg4", Clip::Mp4H264Aac, "avi", "avi", "mpeg4", "libmp3lame", 0, 0, "mpeg4", "mp3", 320, 240 },
    { "MovH264", Clip::Mp4H264Aac, "mov", "mov", "libx264", "aac", 0, 0, "h264", "aac", 320, 240 },
    { "TsMpeg2", Clip::Mp4H264Aac, "mpegts", "ts", "mpeg2video", "mp2", 0, 0, "mpeg2video", "mp2", 320, 240 },
    { "OddSizeIsMadeEven", Clip::Mp4H264Aac, "mp4", "mp4", "libx264", "", 161, 121, "h264", "", 160, 120 },
    { "Mp3FromVideo", Clip::Mp4H264Aac, "mp3", "mp3", "", "libmp3lame", 0, 0, "", "mp3", 0, 0 },
    { "AacFromWav", Clip::Wav, "adts", "aac", "", "aac", 0, 0, "", "aac", 0, 0 },
    { "FlacFromMp3", Clip::Mp3, "flac", "flac", "", "flac", 0, 0, "", "flac", 0, 0 },
    { "WavFromMp3", Clip::Mp3, "wav", "wav", "", "pcm_s16le", 0, 0, "", "pcm_s16le", 0, 0 },
    { "PngFromJpeg", Clip::Jpeg, "image2", "png", "png", "", 0, 0, "png", "", 320, 240 },
    { "JpegFromPngScaled", Clip::Png, "image2", "jpg", "mjpeg", "", 64, 48, "mjpeg", "", 64, 48 },
    { "GifFromVideo", Clip::Mp4H264Aac, "gif", "gif", "gif", "", 160, 120, "gif", "", 160, 120 },
};

INSTANTIATE_TEST_SUITE_P(Engine, ConversionTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

} // namespace
