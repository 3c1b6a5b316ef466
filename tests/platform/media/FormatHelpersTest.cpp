/*
 * Checks the format and codec tables: limits and codec lists of containers, correction of audio
 * parameters, kinds of container, frame rate texts and file extensions by group. The format and
 * codec checks go through CreateDataHelper, which takes a kind of key and a name and throws on a
 * pair it does not accept. The helper it returns gives properties and constraints, or corrects a
 * parameter node in place. Larger sets of cases are tables, with the expected values beside the
 * input.
 */
#include "media/FormatConfig/FakeConstraintConsumer.h"
#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatHelpers/CreateDataHelper.h"
#include "media/FormatHelpers/FormatDataHelper.h"

#include <gmock/gmock.h>

using namespace Zelmar;
using Conf::IFormatCodec;
using Conf::IFormatCodecAudio;
using Conf::IPreset;

namespace {

// Exports one constraint into a consumer that collects values, and returns their names in the
// order they came. A key the helper lacks makes at() throw, so the test fails instead of seeing an
// empty list.
std::vector<std::string> Names(const Conf::IDataHelper& helper, const std::string& key)
{
    auto consumer = Conf::FakeConstraintConsumer::Create();
    helper.GetConstraints().at(key)->Export(*consumer);
    std::vector<std::string> names;
    for (const Core::Property& value : consumer->GetResult()) {
        names.push_back(value.GetName());
    }
    return names;
}

TEST(FormatDataHelper, GivesTheAudioTrackLimitAndTheAudioCodecsOfAFormat)
{
    auto mp3 = Conf::CreateDataHelper(IPreset::KEY_FORMAT, "mp3");
    EXPECT_EQ(mp3->GetProperties()
                  .ChildByPath(Conf::IFormatFile::TAG_LIMITS + "/" + Conf::IFormatFile::TAG_LIMITS_AUDIO)
                  .GetInt64(),
        1);
    auto mkv = Conf::CreateDataHelper(IPreset::KEY_FORMAT, "matroska");
    EXPECT_EQ(mkv->GetProperties()
                  .ChildByPath(Conf::IFormatFile::TAG_LIMITS + "/" + Conf::IFormatFile::TAG_LIMITS_AUDIO)
                  .GetInt64(),
        0);
    // Constraints are looked up by this exact text, placeholders included, as the next check does.
    EXPECT_EQ(Conf::FormatDataHelper::AudioCodecConstraintKey(), "$$STREAMS$$$$INDEX$$audio/$$AUDIO_CODEC$$/codecId");
    // ElementsAre also fixes the order, so opus has to come before vorbis.
    EXPECT_THAT(
        Names(*Conf::CreateDataHelper(IPreset::KEY_FORMAT, "webm"), Conf::FormatDataHelper::AudioCodecConstraintKey()),
        testing::ElementsAre("opus", "vorbis"));
    EXPECT_THROW(Conf::CreateDataHelper(IPreset::KEY_FORMAT, "nosuchformat"), std::invalid_argument);
}

TEST(CodecDataHelper, RefusesCodecsWithoutAnEncoderOfThatKind)
{
    EXPECT_NO_THROW(Conf::CreateDataHelper(IPreset::KEY_FILTER_VIDEO_CODEC, "h264"));
    // The same codec name passes with the video key above; the key decides which kind of encoder
    // is looked for.
    EXPECT_THROW(Conf::CreateDataHelper(IPreset::KEY_FILTER_AUDIO_CODEC, "h264"), std::invalid_argument);
    EXPECT_THROW(Conf::CreateDataHelper(IPreset::KEY_FILTER_AUDIO_CODEC, "nosuchcodec"), std::invalid_argument);
    // Here the codec name is a real one and the key is what gets refused.
    EXPECT_THROW(Conf::CreateDataHelper("other", "aac"), std::invalid_argument);
    EXPECT_FALSE(Conf::CreateDataHelper(IPreset::KEY_FILTER_AUDIO_CODEC, "flac")
                     ->GetConstraints()
                     .count(IFormatCodec::TAG_BITRATE))
        << "a lossless codec has no bitrate list";
}

// The first four values after the name go in, the last two are expected back. The layout is input
// only: the test does not look at it after the correction.
struct Correction {
    const char* name;
    const char* codec;
    int64_t bitrate;
    int64_t sampleRate;
    const char* layout;
    int64_t correctedBitrate;
    int64_t correctedSampleRate;
};

class CorrectionTest : public testing::TestWithParam<Correction> { };

TEST_P(CorrectionTest, MovesParametersToTheNearestSupportedValues)
{
    const Correction& c = GetParam();
    Core::Property parameters;
    parameters.SetArrayType(true);
    parameters.AddChild(IFormatCodecAudio::TAG_SAMPLE_FORMAT, std::string("s16"));
    parameters.AddChild(IFormatCodecAudio::TAG_SAMPLE_RATE, c.sampleRate);
    parameters.AddChild(IFormatCodecAudio::TAG_LAYOUT, std::string(c.layout));
    parameters.AddChild(IFormatCodec::TAG_BITRATE, c.bitrate);
    // Correct changes the node it is given, so the results are read back from the same parameters.
    Conf::CreateDataHelper(IPreset::KEY_FILTER_AUDIO_CODEC, c.codec)->Correct(parameters);
    EXPECT_EQ(parameters.Child(IFormatCodec::TAG_BITRATE).GetInt64(), c.correctedBitrate);
    EXPECT_EQ(parameters.Child(IFormatCodecAudio::TAG_SAMPLE_RATE).GetInt64(), c.correctedSampleRate);
}

// 200000 lies 8000 above 192000 and 24000 below 224000, the next MP3 rate, so it moves down. The
// highest bitrate depends on the sample rate: at 22050 Hz MP3 stops at 160000. Opus has no 44100
// Hz, so the rate moves to 48000 and the bitrate stays. FLAC has no bitrate list, so even an odd
// 123456 is left alone.
INSTANTIATE_TEST_SUITE_P(Cases, CorrectionTest,
    testing::Values(Correction { "Mp3Between", "mp3", 200000, 44100, "stereo", 192000, 44100 },
        Correction { "Mp3LowRateCapped", "mp3", 320000, 22050, "stereo", 160000, 22050 },
        Correction { "AacMonoLowRateCapped", "aac", 512000, 16000, "mono", 96000, 16000 },
        Correction { "OpusRateToSupported", "opus", 128000, 44100, "stereo", 128000, 48000 },
        Correction { "Ac3AboveTheList", "ac3", 900000, 48000, "5.1", 640000, 48000 },
        Correction { "FlacKeepsItsBitrate", "flac", 123456, 44100, "stereo", 123456, 44100 }),
    [](const testing::TestParamInfo<Correction>& info) { return std::string(info.param.name); });

// The two image columns differ only for a format that may be animated, here gif.
struct ContainerKind {
    const char* name;
    bool image;
    bool imageWithAnimated;
    bool audio;
};

class ContainerKindTest : public testing::TestWithParam<ContainerKind> { };

TEST_P(ContainerKindTest, TellsPicturesAndAudioContainers)
{
    EXPECT_EQ(OstrelCore::IsImageFormat(GetParam().name, Conf::ExcludeAnimatedImages), GetParam().image);
    EXPECT_EQ(OstrelCore::IsImageFormat(GetParam().name, Conf::IncludeAnimatedImages), GetParam().imageWithAnimated);
    EXPECT_EQ(Conf::IsAudioContainer(GetParam().name), GetParam().audio);
}

// Some names are in the form libavformat gives its demuxers, such as png_pipe or the
// comma-separated mov list. That list contains m4a and still does not count as audio, while m4a
// alone does.
INSTANTIATE_TEST_SUITE_P(Cases, ContainerKindTest,
    testing::Values(ContainerKind { "jpg", true, true, false }, ContainerKind { "png_pipe", true, true, false },
        ContainerKind { "gif", false, true, false }, ContainerKind { "mp4", false, false, false },
        ContainerKind { "mov,mp4,m4a,3gp,3g2,mj2", false, false, false }, ContainerKind { "mp3", false, false, true },
        ContainerKind { "m4a", false, false, true }, ContainerKind { "matroska", false, false, false },
        ContainerKind { "", false, false, false }, ContainerKind { "nosuch", false, false, false }),
    [](const testing::TestParamInfo<ContainerKind>& info) {
        // gtest accepts only letters, digits and underscores in a case name, and no empty one:
        // "mov,mp4" becomes "mov_mp4", and the empty container name becomes "empty".
        std::string name = info.param.name;
        for (char& c : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name.empty() ? std::string("empty") : name;
    });

struct FrameRate {
    const char* text;
    int64_t numerator;
    int64_t denominator;
};

class FrameRateTest : public testing::TestWithParam<FrameRate> { };

TEST_P(FrameRateTest, ReadsTheRatioOrKeepsTheSourceRate)
{
    Core::Property node;
    node.AddChild(Conf::IFormatCodecVideo::TAG_FPS, std::string(GetParam().text));
    // No case expects -1, so a GetFrameRate that left either value unwritten would fail, also for
    // texts it cannot use.
    int64_t numerator = -1;
    int64_t denominator = -1;
    Conf::IFormatCodecVideo::Create(node)->GetFrameRate(numerator, denominator);
    EXPECT_EQ(numerator, GetParam().numerator);
    EXPECT_EQ(denominator, GetParam().denominator);
}

// A lone "25" gets the denominator 1. Text that is empty, negative, incomplete or has a zero
// denominator gives 0/1, and so does "30/1x": the trailing letter spoils the whole text instead of
// being cut off to leave 30/1. The cases have no name generator, so gtest numbers them.
INSTANTIATE_TEST_SUITE_P(Cases, FrameRateTest,
    testing::Values(FrameRate { "30000/1001", 30000, 1001 }, FrameRate { "25", 25, 1 }, FrameRate { "", 0, 1 },
        FrameRate { "25/0", 0, 1 }, FrameRate { "abc", 0, 1 }, FrameRate { "25/", 0, 1 }, FrameRate { "-5/1", 0, 1 },
        FrameRate { "30/1x", 0, 1 }));

TEST(FormatGroups, OfferDvdFilesWithTheVideoGroupOnly)
{
    const auto video = Conf::GetSupportedFormatExtensions(Conf::IFormatFile::GROUP_ALL_VIDEO);
    // Checked as a subset, so further extensions can join the group without breaking the test.
    EXPECT_THAT(video, testing::IsSupersetOf({ "mp4", "vob", "ifo" }));
    EXPECT_THAT(Conf::GetSupportedFormatExtensions(Conf::IFormatFile::GROUP_ALL_AUDIO), testing::Contains("flac"));
    EXPECT_THAT(Conf::GetSupportedFormatExtensions(Conf::IFormatFile::GROUP_ALL_IMAGES), testing::Contains("jpg"));
    // An unknown group gives an empty list, unlike an unknown key in CreateDataHelper, which
    // throws.
    EXPECT_TRUE(Conf::GetSupportedFormatExtensions("other").empty());
}

} // namespace
