/*
 * Drives the frame viewer's extractor, which gives the picture of a file at a given time, either
 * as stored or enlarged by the settings in force. Extractors come from FrameExtractorFactory and
 * must pass Init before they give frames. The tests read the frame number out of the picture to
 * check the time, and its size to check the factor. Whether a neural model really made an enlarged
 * picture is told by comparing it with the bicubic one.
 */
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/FrameViewer/FrameExtractor.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorFactory.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorSettingsAI.h"
#include "support/MediaFixture.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Declared at global scope, ahead of the using directives, so that it names the global function
// and not one inside a namespace.
void InitializeOstrelResources();

using namespace Zelmar;
using namespace Zelmar::Ostrel;
using Zelmar::Test::Clip;
using Zelmar::Test::MediaFixture;
using Zelmar::Test::TestPattern;

namespace {

// Reads the ecbsr model for a multiplier, such as ecbsr_x2.onnx for 2, from the Qt resources.
// InitializeOstrelResources is called before the ":/" path is opened. An empty result means the
// resource could not be opened, and the caller must check for it.
std::vector<std::uint8_t> ModelBytes(int multiplier)
{
    InitializeOstrelResources();
    QFile file(QString(":/AI/Upscaling/ecbsr_x%1.onnx").arg(multiplier));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// One fixture serves the whole file; it is made when a test first asks for it.
MediaFixture& Fixture()
{
    static MediaFixture fixture;
    return fixture;
}

// Gives an extractor that has passed Init on the 25 fps test clip, or null when Init failed, so
// callers assert on the pointer before using it. Each call makes a new extractor, so no settings
// carry over between tests.
std::unique_ptr<Details::FrameExtractor> OpenClip()
{
    auto extractor = Adapters::FrameExtractorFactory().CreateFrameExtractor();
    if (!extractor->Init(ioPath(Fixture().Path(Clip::Mp4H264Aac)))) {
        return nullptr;
    }
    return extractor;
}

} // namespace

struct FactorCase {
    int factor;
    int multiplier;
};

void PrintTo(const FactorCase& value, std::ostream* out)
{
    *out << value.factor << "to" << value.multiplier;
}

class ScaleFactorToIntTest : public testing::TestWithParam<FactorCase> { };

TEST_P(ScaleFactorToIntTest, GivesTheMultiplier)
{
    // The cast deliberately lets through numbers outside the known factors: 1, 2 and 3 give 2, 4
    // and 8, while 0, 4 and -1 must give 1.
    EXPECT_EQ(Entity::ScaleFactorToInt(Entity::ScaleFactor(GetParam().factor)), GetParam().multiplier);
}

// Values that are no factor must not enlarge anything.
INSTANTIATE_TEST_SUITE_P(Factors, ScaleFactorToIntTest,
    testing::Values(FactorCase { 1, 2 }, FactorCase { 2, 4 }, FactorCase { 3, 8 }, FactorCase { 0, 1 },
        FactorCase { 4, 1 }, FactorCase { -1, 1 }),
    [](const testing::TestParamInfo<FactorCase>& info) {
        // gtest allows only letters, digits and underscores in test names, so a minus sign is
        // spelled out: factor -1 becomes "Minus1Gives1".
        return (info.param.factor < 0 ? "Minus" + std::to_string(-info.param.factor)
                                      : std::to_string(info.param.factor))
            + "Gives" + std::to_string(info.param.multiplier);
    });

struct SourceFrameCase {
    std::int64_t timeUs;
    int frameNumber;
};

void PrintTo(const SourceFrameCase& value, std::ostream* out)
{
    *out << value.timeUs << "us";
}

class FrameViewerSourceFrameTest : public testing::TestWithParam<SourceFrameCase> { };

// No settings are set here, so the frame must come back in the file's own size.
TEST_P(FrameViewerSourceFrameTest, WithoutSettingsGivesTheFileFrameAtTheTime)
{
    auto extractor = OpenClip();
    ASSERT_TRUE(extractor);
    EXPECT_EQ(extractor->GetOriginalSize(), QSize(320, 240));
    const QImage frame = extractor->ExtractFrame(GetParam().timeUs);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(320, 240));
    // A time inside a frame rounds down: 559000 / 40000 is 13.975, so frame 13 is still showing.
    EXPECT_EQ(TestPattern::FrameNumberOf(frame), GetParam().frameNumber);
}

// 25 fps: frame n shows from n * 40 ms on; past the end the last frame stays.
INSTANTIATE_TEST_SUITE_P(Times, FrameViewerSourceFrameTest,
    testing::Values(SourceFrameCase { 0, 0 }, SourceFrameCase { 400000, 10 }, SourceFrameCase { 559000, 13 },
        SourceFrameCase { 960000, 24 }, SourceFrameCase { 5000000, 24 }),
    [](const testing::TestParamInfo<SourceFrameCase>& info) {
        return "At" + std::to_string(info.param.timeUs) + "us";
    });

// One kind of settings and what should come of it. The factor is the ScaleFactor value, not the
// multiplier: 2 stands for four times.
struct UpscaleCase {
    std::string name;
    std::string implName;
    int factor;
    int modelMultiplier; // 0: plain settings, -1: neural settings without a model, -2: damaged model
    bool neural; // the model, not the bicubic scale, made the picture
};

void PrintTo(const UpscaleCase& value, std::ostream* out)
{
    *out << value.name;
}

class FrameViewerUpscaleTest : public testing::TestWithParam<UpscaleCase> { };

// Takes the same moment three times from one extractor: with the row's settings, with plain
// bicubic settings of the same factor, and with none. Changing settings between calls must take
// effect on the next frame without opening the file again.
TEST_P(FrameViewerUpscaleTest, GivesTheEnlargedFrameOfTheTime)
{
    const UpscaleCase& param = GetParam();
    const auto factor = Entity::ScaleFactor(param.factor);
    std::shared_ptr<Entity::FrameExtractorSettings> settings;
    // Plain settings carry only an implementation name and a factor, so a row may name the neural
    // implementation here and still have no model to run.
    if (param.modelMultiplier == 0) {
        settings = std::make_shared<Entity::FrameExtractorSettings>(param.implName, factor);
    } else {
        // Stays empty for -1, which gives neural settings that hold no model.
        std::vector<std::uint8_t> model;
        if (param.modelMultiplier > 0) {
            model = ModelBytes(param.modelMultiplier);
            ASSERT_FALSE(model.empty()) << "the compiled-in model is missing";
        } else if (param.modelMultiplier == -2) {
            model = { 0x08, 0x07, 0x12, 0xff, 0x00, 0x13 };
        }
        settings = std::make_shared<Entity::FrameExtractorSettingsAI>(param.implName, std::make_pair(factor, model));
    }
    auto extractor = OpenClip();
    ASSERT_TRUE(extractor);
    extractor->SetFrameExtractorSettings(settings);
    const int multiplier = Entity::ScaleFactorToInt(factor);
    const QImage frame = extractor->ExtractFrame(480000);
    ASSERT_FALSE(frame.isNull());
    // The size follows the factor and not the model or its success: factor 2 gives 1280x960 even
    // with the 2x model, a damaged one or none.
    EXPECT_EQ(frame.size(), QSize(320 * multiplier, 240 * multiplier));
    // 480000 / 40000 = 12. The number must stay readable after enlarging, so a wrong or garbled
    // picture fails here.
    EXPECT_EQ(TestPattern::FrameNumberOf(frame), 12);

    // The reference picture: same time and same factor, made by the bicubic scale.
    extractor->SetFrameExtractorSettings(
        std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::FFMPEG, factor));
    const QImage bicubic = extractor->ExtractFrame(480000);
    // When no model can be used, the result must equal the bicubic picture exactly; when one ran,
    // it must differ.
    EXPECT_EQ(frame != bicubic, param.neural);

    // Back to the source frame without settings, whatever was loaded before.
    extractor->SetFrameExtractorSettings(nullptr);
    const QImage source = extractor->ExtractFrame(480000);
    EXPECT_EQ(source.size(), QSize(320, 240));
    EXPECT_EQ(TestPattern::FrameNumberOf(source), 12);
}

INSTANTIATE_TEST_SUITE_P(Settings, FrameViewerUpscaleTest,
    testing::Values(UpscaleCase { "Bicubic2x", Proc::ImplNames::FFMPEG, 1, 0, false },
        UpscaleCase { "Bicubic8x", Proc::ImplNames::FFMPEG, 3, 0, false },
        UpscaleCase { "Neural2x", Proc::ImplNames::ONNXRT, 1, 2, true },
        UpscaleCase { "Neural4x", Proc::ImplNames::ONNXRT, 2, 4, true },
        // A model of another factor still gives the size the settings promise.
        UpscaleCase { "Neural4xWithThe2xModel", Proc::ImplNames::ONNXRT, 2, 2, true },
        UpscaleCase { "NeuralWithoutModel", Proc::ImplNames::ONNXRT, 1, -1, false },
        UpscaleCase { "NeuralDamagedModel", Proc::ImplNames::ONNXRT, 2, -2, false },
        UpscaleCase { "NeuralNameOnly", Proc::ImplNames::ONNXRT, 1, 0, false }),
    [](const testing::TestParamInfo<UpscaleCase>& info) { return info.param.name; });

// After Init fails, the extractor must still answer: an empty size and a null frame. The Wav clip
// is a readable file, but it holds sound and no pictures.
TEST(FrameViewerFrameExtractorTest, UnreadableFilesGiveNoFrames)
{
    for (const Clip clip : { Clip::RandomBytes, Clip::Empty, Clip::Wav }) {
        auto extractor = Adapters::FrameExtractorFactory().CreateFrameExtractor();
        EXPECT_FALSE(extractor->Init(ioPath(Fixture().Path(clip)))) << Fixture().Path(clip);
        EXPECT_TRUE(extractor->GetOriginalSize().isEmpty());
        EXPECT_TRUE(extractor->ExtractFrame(0).isNull());
    }
}

TEST(FrameViewerFrameExtractorTest, APictureFileGivesItsPicture)
{
    auto extractor = Adapters::FrameExtractorFactory().CreateFrameExtractor();
    ASSERT_TRUE(extractor->Init(ioPath(Fixture().Path(Clip::Png))));
    extractor->SetFrameExtractorSettings(
        std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::FFMPEG, Entity::ScaleFactor4x));
    const QImage frame = extractor->ExtractFrame(0);
    // A still picture obeys the scale settings just as a video does: 320 * 4 by 240 * 4.
    EXPECT_EQ(frame.size(), QSize(1280, 960));
}
