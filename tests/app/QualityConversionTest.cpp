#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/TranscoderMediator.h"
#include "QualityEditor/Audio/AudioQualityController.h"
#include "QualityEditor/Image/ImageQualityController.h"
#include "QualityEditor/Video/VideoQualityController.h"

#include "FileListTestSupport.h"
#include "MediatorTestSupport.h"
#include "media/Engine/RunControl.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/Transcoder/ImageSizePredictor.h"
#include "media/OstrelCore/Transcoder/ItemSizePredictorFactory.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/StatsFactory/IApplicationTracker.h"
#include "support/FileMediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TrackerDoubles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>

namespace Zelmar {
namespace {

using namespace FileListTest;
using Ostrel::VideoQualityController;

using StandInWindow = MediatorTest::FolderFollowingWindow;

class QuietMediator : public TranscoderMediator {
public:
    using TranscoderMediator::TranscoderMediator;

protected:
    void PlaySound(const QString&) override { }
    void ExploreFolder(const ioPath&, const std::vector<ioPath>&) override { }
    void TurnOffSystem() override { }
    void HibernateSystem() override { }
};

using Zelmar::Test::SilentTracker;

using Zelmar::Test::Fixture;

// The clip so described, made on its first use; later calls with the same file name give that file.
const std::string& MadeOnce(const Zelmar::Test::VideoSpec& spec)
{
    static std::map<std::string, std::string> made;
    auto found = made.find(spec.fileName);
    if (found == made.end()) {
        found = made.emplace(spec.fileName, Fixture().Make(spec)).first;
    }
    return found->second;
}

// A clip the encoder cannot squeeze to nothing: a textured picture that shakes in every frame.
const std::string& BusyClip()
{
    Zelmar::Test::VideoSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.seconds = 6.0;
    spec.shakePixels = 12;
    spec.fileName = "busy.mp4";
    return MadeOnce(spec);
}

// An edit made in the quality editor, and what the converted file must then be.
struct ConversionCase {
    const char* name;
    std::function<void(VideoQualityController&)> edit;
    // The size the editor predicts must hold within this share of the real size; 0 when the rate
    // is variable and the editor names no size.
    double sizeTolerance;
    friend void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }
};

// The window's conversion path around a model, converting into a folder of its own.
class ConversionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(output.isValid());
        core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
        MediatorTest::RecordCompletions(window, completions);
        mediator = std::make_unique<QuietMediator>(nullptr, window, core, ioPath(), nullptr,
            std::make_shared<Tracking::GeneralZelmarTracker>(std::make_shared<SilentTracker>()));
        mediator->GetDestinationDirectoryMediator()->OnActionSelected(QDir::toNativeSeparators(output.path()));
    }

    std::uint32_t Add(const std::string& path = BusyClip(), const Conf::IPresetPtr& preset = Mp4Preset())
    {
        const std::uint32_t uid = core.AddItem(ioPath(path), preset);
        EXPECT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing; }, 20000));
        return uid;
    }

    // Converts and returns the output's size, 0 on failure.
    std::uint64_t Convert(std::uint32_t uid)
    {
        completions.clear();
        emit window.ConvertStartClicked();
        EXPECT_TRUE(PumpUntil([&] { return !completions.empty(); }, 180000));
        Pump();
        if (completions != std::vector<bool> { true }) {
            return 0;
        }
        return std::uint64_t(
            QFileInfo(QString::fromStdString(core.GetItem(uid)->GetDestinationPath().string())).size());
    }

    // Applies a variable rate of that quality through the editor's controller, converts, and takes
    // the item off the list again; the output's size, 0 on failure.
    template <class Controller>
    std::uint64_t ConvertAtVariableQuality(Controller& controller, std::uint32_t uid, int quality)
    {
        controller.SetBitrateType(BitrateType::VBR);
        controller.SetVBRQuality(quality);
        controller.Apply();
        const std::uint64_t size = Convert(uid);
        core.RemoveItem(uid);
        Pump();
        return size;
    }

    QTemporaryDir output;
    TranscoderModel core;
    StandInWindow window { core };
    std::unique_ptr<QuietMediator> mediator;
    std::vector<bool> completions;
};

class QualityConversionTest : public ConversionFixture, public ::testing::WithParamInterface<ConversionCase> { };

TEST_P(QualityConversionTest, TheOutputHasTheSizeTheEditorPredicts)
{
    if (!Zelmar::Test::MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "this libavcodec has no H.264 encoder";
    }
    const ConversionCase& c = GetParam();
    const std::uint32_t uid = Add();
    VideoQualityController controller(&core);
    controller.SetItem(uid);
    ASSERT_TRUE(controller.IsBitrateEditable());
    c.edit(controller);
    const std::uint64_t predicted = controller.GetFileSize();
    controller.Apply();

    const std::uint64_t size = Convert(uid);
    ASSERT_GT(size, 0u);
    const Zelmar::Test::ProbedFile probed
        = Zelmar::Test::MediaProbe::Probe(core.GetItem(uid)->GetDestinationPath().string());
    ASSERT_TRUE(probed.opened) << probed.error;
    EXPECT_NEAR(probed.seconds, 6.0, 0.2);
    if (c.sizeTolerance > 0) {
        EXPECT_NEAR(double(size), double(predicted), double(predicted) * c.sizeTolerance)
            << "predicted " << predicted << " bytes, made " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, QualityConversionTest,
    ::testing::Values(
        // A capped constant rate: x264 keeps to it within a tenth over six seconds.
        ConversionCase { "ConstantRate", [](VideoQualityController& c) { c.SetBitrate(1500000); }, 0.10 },
        ConversionCase { "WishedSize", [](VideoQualityController& c) { c.SetFileSize(1200000); }, 0.10 },
        ConversionCase { "LowConstantRate", [](VideoQualityController& c) { c.SetBitrate(400000); }, 0.10 }),
    [](const auto& info) { return std::string(info.param.name); });

// A variable rate names no size; what must hold is that the quality setting reaches the encoder:
// a lower quality makes a clearly smaller file of the same clip, for an encoder of constant rate
// factor (H.264) and for one of fixed quantiser (MPEG-4 Visual).
struct VariableCase {
    const char* name;
    const char* encoder;
    std::function<Conf::IPresetPtr()> preset;
    friend void PrintTo(const VariableCase& c, std::ostream* os) { *os << c.name; }
};

class VariableQualityConversionTest : public ConversionFixture, public ::testing::WithParamInterface<VariableCase> { };

TEST_P(VariableQualityConversionTest, ALowerVariableQualityMakesASmallerFile)
{
    const VariableCase& c = GetParam();
    if (!Zelmar::Test::MediaFixture::HasEncoder(c.encoder)) {
        GTEST_SKIP() << "this libavcodec has no " << c.encoder << " encoder";
    }
    std::vector<std::uint64_t> sizes;
    for (const int quality : { 20, 90 }) {
        const std::uint32_t uid = Add(BusyClip(), c.preset());
        VideoQualityController controller(&core);
        controller.SetItem(uid);
        ASSERT_TRUE(controller.IsVBRAvailable());
        sizes.push_back(ConvertAtVariableQuality(controller, uid, quality));
        ASSERT_GT(sizes.back(), 0u);
    }
    EXPECT_LT(sizes[0] * 2, sizes[1]) << "quality 20 made " << sizes[0] << " bytes, quality 90 " << sizes[1];
}

INSTANTIATE_TEST_SUITE_P(Encoders, VariableQualityConversionTest,
    ::testing::Values(VariableCase { "H264", "libx264", Mp4Preset },
        VariableCase { "Mpeg4", "mpeg4",
            [] {
                return PresetFromJson(R"({"$$ID$$": "avi", "$$NAME$$": "AVI", "$$CONTAINER$$": {
                              "$$CONTAINER$$": "avi", "$$STREAMS$$": [
                              {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "mpeg4", "encoder": "mpeg4",
                               "bitrate": 3000000, "bitrateMode": "cbr"}},
                              {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "mp3", "encoder": "libmp3lame",
                               "bitrate": 128000, "bitrateMode": "cbr"}}]}})");
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// Eight seconds of a tone in 44.1 kHz stereo, as a sound-only file.
const std::string& ToneClip()
{
    Zelmar::Test::VideoSpec spec;
    spec.container = "wav";
    spec.videoCodec.clear();
    spec.audioCodec = "pcm_s16le";
    spec.sampleRate = 44100;
    spec.channels = 2;
    spec.seconds = 8.0;
    spec.fileName = "tone.wav";
    return MadeOnce(spec);
}

// A picture with detail enough for the quality to tell.
const std::string& PictureClip()
{
    Zelmar::Test::VideoSpec spec;
    spec.container = "png";
    spec.videoCodec = "png";
    spec.audioTracks = 0;
    spec.width = 640;
    spec.height = 480;
    spec.shakePixels = 8;
    spec.seconds = 1.0 / spec.fps;
    spec.fileName = "picture.png";
    return MadeOnce(spec);
}

// An audio edit in the editor, and the format the converted file must then have.
struct AudioCase {
    const char* name;
    std::uint64_t bitrate;
    int sampleRate, channels;
    friend void PrintTo(const AudioCase& c, std::ostream* os) { *os << c.name; }
};

class AudioQualityConversionTest : public ConversionFixture, public ::testing::WithParamInterface<AudioCase> { };

TEST_P(AudioQualityConversionTest, TheOutputHasTheRateAndFormatTheEditorSet)
{
    if (!Zelmar::Test::MediaFixture::HasEncoder("libmp3lame")) {
        GTEST_SKIP() << "this libavcodec has no MP3 encoder";
    }
    const AudioCase& c = GetParam();
    const std::uint32_t uid = Add(ToneClip(), Mp3Preset());
    Ostrel::AudioQualityController controller(&core);
    controller.SetItem(uid);
    controller.SetPredictor(Ostrel::ItemSizePredictorFactory().CreateStreamSizePredictor());
    ASSERT_TRUE(controller.IsBitrateEditable());
    controller.SetSampleRate(c.sampleRate);
    controller.SetChannels(c.channels);
    controller.SetBitrate(c.bitrate);
    ASSERT_EQ(controller.GetBitrate(), c.bitrate);
    const std::uint64_t predicted = controller.GetOutputSize();
    controller.Apply();
    EXPECT_FALSE(controller.IsPredictionPending());

    const std::uint64_t size = Convert(uid);
    ASSERT_GT(size, 0u);
    const Zelmar::Test::ProbedFile probed
        = Zelmar::Test::MediaProbe::Probe(core.GetItem(uid)->GetDestinationPath().string());
    ASSERT_TRUE(probed.opened) << probed.error;
    const auto audio = probed.FirstOf("audio");
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->sampleRate, c.sampleRate);
    EXPECT_EQ(audio->channels, c.channels);
    // A constant MP3 rate is kept to the frame: size over length within 5%, and the prediction
    // (rate times length with the container's share) within 10% of the file.
    const double bitrate = double(size) * 8.0 / probed.seconds;
    EXPECT_NEAR(bitrate, double(c.bitrate), double(c.bitrate) * 0.05) << "made " << size << " bytes";
    EXPECT_NEAR(double(size), double(predicted), double(predicted) * 0.10) << "predicted " << predicted;
}

INSTANTIATE_TEST_SUITE_P(Edits, AudioQualityConversionTest,
    ::testing::Values(AudioCase { "Stereo128", 128000, 44100, 2 }, AudioCase { "Mono64At22k", 64000, 22050, 1 },
        AudioCase { "Stereo320At48k", 320000, 48000, 2 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QualityConversionTest, ALowerVariableAudioQualityMakesASmallerFile)
{
    if (!Zelmar::Test::MediaFixture::HasEncoder("libmp3lame")) {
        GTEST_SKIP() << "this libavcodec has no MP3 encoder";
    }
    std::vector<std::uint64_t> sizes;
    for (const int quality : { 5, 100 }) {
        const std::uint32_t uid = Add(ToneClip(), Mp3Preset());
        Ostrel::AudioQualityController controller(&core);
        controller.SetItem(uid);
        sizes.push_back(ConvertAtVariableQuality(controller, uid, quality));
        ASSERT_GT(sizes.back(), 0u);
    }
    EXPECT_LT(sizes[0] * 3, sizes[1] * 2) << "quality 5 made " << sizes[0] << " bytes, quality 100 " << sizes[1];
}

// Lossless conversion copies a sound track whose codec the output keeps, unless the output asks
// for another sample rate or channels, whether its preset fixes them or the editor set them: a
// copy would keep the source's.
TEST_F(QualityConversionTest, LosslessConversionStillGivesTheSampleRateAndChannelsAsked)
{
    if (!Zelmar::Test::MediaFixture::HasEncoder("libmp3lame")) {
        GTEST_SKIP() << "this libavcodec has no MP3 encoder";
    }
    Zelmar::Test::VideoSpec spec;
    spec.container = "mp3";
    spec.videoCodec.clear();
    spec.audioCodec = "libmp3lame";
    spec.sampleRate = 44100;
    spec.seconds = 4.0;
    spec.fileName = "source.mp3";
    const std::string source = Fixture().Make(spec);
    core.SetLosslessConversionEnabled(true);
    for (const bool byEditor : { false, true }) {
        const std::uint32_t uid = Add(source, byEditor ? Mp3Preset() : PresetFromJson(R"({"$$ID$$": "mp3_mono",
            "$$NAME$$": "MP3 mono", "$$CONTAINER$$": {"$$CONTAINER$$": "mp3", "$$STREAMS$$": [
            {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "mp3", "encoder": "libmp3lame",
             "bitrate": 64000, "bitrateMode": "cbr", "sampleRate": 22050, "channelLayout": "mono"}}]}})"));
        if (byEditor) {
            Ostrel::AudioQualityController controller(&core);
            controller.SetItem(uid);
            controller.SetSampleRate(22050);
            controller.SetChannels(1);
            controller.Apply();
        }
        ASSERT_GT(Convert(uid), 0u);
        const Zelmar::Test::ProbedFile probed
            = Zelmar::Test::MediaProbe::Probe(core.GetItem(uid)->GetDestinationPath().string());
        ASSERT_TRUE(probed.opened) << probed.error;
        ASSERT_TRUE(probed.FirstOf("audio"));
        EXPECT_EQ(probed.FirstOf("audio")->sampleRate, 22050) << (byEditor ? "set by the editor" : "the preset's");
        EXPECT_EQ(probed.FirstOf("audio")->channels, 1) << (byEditor ? "set by the editor" : "the preset's");
        core.RemoveItem(uid);
        Pump();
    }
}

// The picture editor's size is that of the picture made: the prediction converts it too.
TEST_F(QualityConversionTest, APicturesQualityGivesTheSizeTheEditorPredicts)
{
    std::vector<std::uint64_t> sizes;
    for (const int quality : { 10, 95 }) {
        const std::uint32_t uid = Add(PictureClip(), PresetFromJson(R"({"$$ID$$": "jpg", "$$NAME$$": "JPG",
            "$$CONTAINER$$": {"$$CONTAINER$$": "jpg", "$$STREAMS$$": [{"$$TYPE_ID$$": "video",
            "$$VIDEO_CODEC$$": {"codecId": "mjpeg", "encoder": "mjpeg", "pixelFormat": "yuvj420p"}}]}})"));
        Ostrel::ImageQualityController controller(&core, core.GetItem(uid));
        ASSERT_TRUE(controller.IsValid());
        controller.SetPredictor(Ostrel::ItemSizePredictorFactory().CreateImageSizePredictor());
        controller.SetQuality(quality);
        controller.UpdatePrediction();
        ASSERT_TRUE(PumpUntil([&] { return !controller.IsPredictionPending(); }, 20000));
        ASSERT_EQ(controller.GetSizeStatus(), Ostrel::IItemSizePredictor::StatusReady);
        const std::uint64_t predicted = controller.GetPredictedSize();
        controller.Apply();
        EXPECT_EQ(core.GetItem(uid)->GetOutputSizePredicted().value_or(0), predicted);
        const std::uint64_t size = Convert(uid);
        ASSERT_GT(size, 0u);
        // The same encoder on the same picture: within 2% (the container's few bytes).
        EXPECT_NEAR(double(size), double(predicted), double(predicted) * 0.02) << "quality " << quality;
        sizes.push_back(size);
        core.RemoveItem(uid);
        Pump();
    }
    EXPECT_LT(sizes[0] * 2, sizes[1]) << "quality 10 made " << sizes[0] << " bytes, quality 95 " << sizes[1];
}

// A slider dragged over many values asks for many predictions: the answer is the newest one's.
TEST_F(QualityConversionTest, APicturePredictionAnswersTheNewestRequest)
{
    const std::uint32_t uid = Add(PictureClip(), PresetFromJson(R"({"$$ID$$": "jpg", "$$NAME$$": "JPG",
        "$$CONTAINER$$": {"$$CONTAINER$$": "jpg", "$$STREAMS$$": [{"$$TYPE_ID$$": "video",
        "$$VIDEO_CODEC$$": {"codecId": "mjpeg", "encoder": "mjpeg", "pixelFormat": "yuvj420p"}}]}})"));
    Ostrel::ImageQualityController controller(&core, core.GetItem(uid));
    controller.SetPredictor(Ostrel::ItemSizePredictorFactory().CreateImageSizePredictor());
    for (const int quality : { 95, 60, 30, 10 }) {
        controller.SetQuality(quality);
        controller.UpdatePrediction();
    }
    ASSERT_TRUE(PumpUntil([&] { return !controller.IsPredictionPending(); }, 20000));
    ASSERT_EQ(controller.GetSizeStatus(), Ostrel::IItemSizePredictor::StatusReady);
    const std::shared_ptr<DataItem> lowest = core.GetItem(uid)->Clone(true);
    lowest->SetTrimmedPreset(controller.GetWorkingPreset());
    Proc::RunControl control;
    EXPECT_EQ(controller.GetPredictedSize(), Ostrel::ImageSizePredictor::Predict(*lowest, control));
}

} // namespace
} // namespace Zelmar
