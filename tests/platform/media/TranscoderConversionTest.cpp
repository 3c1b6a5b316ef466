#include "TranscoderTestSupport.h"

#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

struct CatalogueCase {
    const char* preset;
    Clip clip;
    const char* extension;
    // What the output must hold: its container, codecs ("" for no such stream) and picture size.
    const char* format;
    const char* videoCodec;
    const char* audioCodec;
    int width;
    int height;
    // Expected length in seconds; 0 for a still picture.
    double seconds;
    // Audio tracks of the output: every track of the source where the container holds them.
    int audioTracks = 1;
};

void PrintTo(const CatalogueCase& c, std::ostream* out)
{
    *out << c.preset;
}

class TranscoderCatalogueTest : public ::testing::TestWithParam<CatalogueCase> {
protected:
    MediaFixture fixture;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
};

std::vector<std::string> EncodersOf(const Conf::IPreset& preset)
{
    std::vector<std::string> encoders;
    for (size_t i = 0; i < preset.GetStreamCount(); ++i) {
        encoders.push_back(preset.GetEncoderName(i));
    }
    return encoders;
}

TEST_P(TranscoderCatalogueTest, WritesWhatThePresetAsks)
{
    const CatalogueCase& c = GetParam();
    const Conf::IPresetPtr preset = CataloguePreset(c.preset);
    ASSERT_TRUE(preset);
    for (const std::string& encoder : EncodersOf(*preset)) {
        if (!encoder.empty() && !MediaFixture::HasEncoder(encoder)) {
            GTEST_SKIP() << "this libavcodec has no encoder " << encoder;
        }
    }
    const std::string target = folder.filePath(QString("out.") + c.extension).toStdString();
    DataItemPtr item = MakeItem(fixture.Path(c.clip), preset, target);

    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(work.filePath("temp").toStdString()));
    TranscoderRecorder recorder(transcoder);
    ASSERT_TRUE(transcoder.ReadyToStart());
    transcoder.Start({ item });
    ASSERT_TRUE(recorder.WaitForResults(1));

    const Transcoder::TranscondingResult result = recorder.Results().front();
    EXPECT_TRUE(result.success) << item->GetProcessingError().GetErrorDescription();
    EXPECT_FALSE(result.aborted);
    ASSERT_EQ(result.outputs.size(), 1u);
    EXPECT_EQ(result.outputs.front().ToUtf8(), target);
    EXPECT_EQ(item->GetStatus(), DataItemStatusConverted);
    EXPECT_EQ(item->GetProgressPercent(), 100);

    const ProbedFile out = MediaProbe::Probe(target);
    ASSERT_TRUE(out.opened) << out.error;
    EXPECT_NE(out.formatName.find(c.format), std::string::npos) << out.formatName;
    const size_t expectedStreams = (*c.videoCodec ? 1 : 0) + (*c.audioCodec ? size_t(c.audioTracks) : 0);
    ASSERT_EQ(out.streams.size(), expectedStreams);
    for (const ProbedStream& stream : out.streams) {
        if (stream.type == "video") {
            EXPECT_EQ(stream.codec, c.videoCodec);
            EXPECT_EQ(stream.width, c.width);
            EXPECT_EQ(stream.height, c.height);
        } else {
            EXPECT_EQ(stream.type, "audio");
            EXPECT_EQ(stream.codec, c.audioCodec);
        }
        if (c.seconds > 0) {
            // Within a frame of the source, allowing for an audio codec's last partial frame.
            EXPECT_NEAR(stream.seconds, c.seconds, 0.07) << stream.type;
        }
    }
    // Nothing but the output is left in the folder: the temporary file went with the move.
    EXPECT_TRUE(QDir(work.filePath("temp")).isEmpty());
}

// Sources are 320x240, 25 fps, 1 s.
INSTANTIATE_TEST_SUITE_P(Catalogue, TranscoderCatalogueTest,
    ::testing::Values(CatalogueCase { "mp4_h264_same", Clip::Mp4H264Aac, "mp4", "mp4", "h264", "aac", 320, 240, 1.0 },
        // 4:3 into a 16:9 box: scaled to fit and padded.
        CatalogueCase { "mp4_h264_360p", Clip::Mp4H264Aac, "mp4", "mp4", "h264", "aac", 640, 360, 1.0 },
        CatalogueCase {
            "mkv_h264_480p", Clip::MkvTwoAudioSubtitle, "mkv", "matroska", "h264", "aac", 854, 480, 1.0, 2 },
        CatalogueCase { "webm_vp8_360p", Clip::Mp4H264Aac, "webm", "webm", "vp8", "vorbis", 640, 360, 1.0 },
        CatalogueCase { "avi_xvid_same", Clip::Mp4H264Aac, "avi", "avi", "mpeg4", "mp3", 320, 240, 1.0 },
        // Stretched to the exact frame.
        CatalogueCase { "mpg_mpeg1_vcd", Clip::Mp4H264Aac, "mpg", "mpeg", "mpeg1video", "mp2", 352, 288, 1.0 },
        CatalogueCase { "3gp_h263_qcif", Clip::Mp4H264Aac, "3gp", "3gp", "h263", "aac", 176, 144, 1.0 },
        CatalogueCase { "ogv_theora_same", Clip::Mp4H264Aac, "ogv", "ogg", "theora", "vorbis", 320, 240, 1.0 },
        CatalogueCase { "wmv_wmv2_same", Clip::Mp4H264Aac, "wmv", "asf", "wmv2", "wmav2", 320, 240, 1.0 },
        CatalogueCase { "gif_animated_320p", Clip::Mp4H264Aac, "gif", "gif", "gif", "", 320, 240, 1.0 },
        // Audio only, from a video and from other audio.
        CatalogueCase { "mp3_128", Clip::Mp4H264Aac, "mp3", "mp3", "", "mp3", 0, 0, 1.0 },
        // Formats of one sound track keep the first of two; Matroska shifts the source's sound by 21 ms.
        CatalogueCase { "mp3_192", Clip::MkvTwoAudioSubtitle, "mp3", "mp3", "", "mp3", 0, 0, 1.021, 1 },
        CatalogueCase { "m4a_aac_128", Clip::MkvTwoAudioSubtitle, "m4a", "m4a", "", "aac", 0, 0, 1.021, 1 },
        CatalogueCase { "flac_cd", Clip::Wav, "flac", "flac", "", "flac", 0, 0, 1.0 },
        CatalogueCase { "wav_pcm", Clip::Mp3, "wav", "wav", "", "pcm_s16le", 0, 0, 1.0 },
        // Pictures: never enlarged by an "up to" box; a still taken from a video.
        CatalogueCase { "jpg_640", Clip::Png, "jpg", "image2", "mjpeg", "", 320, 240, 0 },
        CatalogueCase { "png_original", Clip::Mp4H264Aac, "png", "png", "png", "", 320, 240, 0 }),
    [](const ::testing::TestParamInfo<CatalogueCase>& info) { return std::string(info.param.preset); });

} // namespace
