#include "OnnxModelWriter.h"
#include "TranscoderTestSupport.h"

#include "media/Engine/EngineFailure.h"
#include "media/Engine/NeuralResizer.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/ProcessingSettings/SettingsResizer.h"
#include "support/FrameScaler.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

void InitializeOstrelResources();

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

std::vector<std::uint8_t> ModelBytes(int factor)
{
    InitializeOstrelResources();
    QFile file(QString(":/AI/Upscaling/ecbsr_x%1.onnx").arg(factor));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

Proc::FramePtr ToFrame(const QImage& picture, AVPixelFormat format)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    Proc::FramePtr frame = Proc::MakeVideoFrame(rgb.width(), rgb.height(), format);
    const FrameScaler scaler(rgb.width(), rgb.height(), AV_PIX_FMT_RGB24, true, format, false);
    const uint8_t* source[] = { rgb.constBits() };
    const int strides[] = { int(rgb.bytesPerLine()) };
    scaler.Convert(source, strides, frame->data, frame->linesize);
    return frame;
}

// What libswscale's bicubic makes of the whole frame at the upscaled size.
Proc::FramePtr Bicubic(const AVFrame& frame, int factor)
{
    const AVPixelFormat format = AVPixelFormat(frame.format);
    Proc::FramePtr result = Proc::MakeVideoFrame(frame.width * factor, frame.height * factor, format);
    SwsContext* context = sws_getContext(frame.width, frame.height, format, result->width, result->height, format,
        SWS_BICUBIC, nullptr, nullptr, nullptr);
    sws_scale(context, frame.data, frame.linesize, 0, frame.height, result->data, result->linesize);
    sws_freeContext(context);
    return result;
}

struct PlaneSize {
    int width;
    int height;
};

PlaneSize SizeOf(const AVFrame& frame, int plane)
{
    if (plane == 0) {
        return { frame.width, frame.height };
    }
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    return { AV_CEIL_RSHIFT(frame.width, descriptor->log2_chroma_w),
        AV_CEIL_RSHIFT(frame.height, descriptor->log2_chroma_h) };
}

double Psnr(const AVFrame& a, const AVFrame& b, int plane)
{
    const PlaneSize size = SizeOf(a, plane);
    double sum = 0.0;
    for (int y = 0; y < size.height; ++y) {
        const uint8_t* rowA = a.data[plane] + y * a.linesize[plane];
        const uint8_t* rowB = b.data[plane] + y * b.linesize[plane];
        for (int x = 0; x < size.width; ++x) {
            const double d = double(rowA[x]) - double(rowB[x]);
            sum += d * d;
        }
    }
    const double mse = sum / (double(size.width) * size.height);
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Mean squared difference between neighbours of the luma: higher is crisper.
double GradientEnergy(const AVFrame& frame)
{
    double sum = 0.0;
    for (int y = 0; y + 1 < frame.height; ++y) {
        const uint8_t* row = frame.data[0] + y * frame.linesize[0];
        const uint8_t* next = row + frame.linesize[0];
        for (int x = 0; x + 1 < frame.width; ++x) {
            const double dx = double(row[x + 1]) - row[x];
            const double dy = double(next[x]) - row[x];
            sum += dx * dx + dy * dy;
        }
    }
    return sum / (double(frame.width) * frame.height);
}

class NeuralResizerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fixture = std::make_unique<MediaFixture>();
        VideoSpec spec;
        spec.width = 160;
        spec.height = 120;
        spec.seconds = 0.4;
        spec.audioTracks = 0;
        spec.audioCodec.clear();
        spec.fileName = "small.mp4";
        clip = fixture->Make(spec);
    }
    static void TearDownTestSuite() { fixture.reset(); }

    static QImage FirstPicture()
    {
        const DecodedVideo video = MediaProbe::DecodeVideo(clip);
        return video.frames.empty() ? QImage() : video.frames.front();
    }

    static std::unique_ptr<MediaFixture> fixture;
    static std::string clip;
};

std::unique_ptr<MediaFixture> NeuralResizerTest::fixture;
std::string NeuralResizerTest::clip;

class NeuralResizerModelTest : public NeuralResizerTest, public ::testing::WithParamInterface<int> { };

TEST_P(NeuralResizerModelTest, UpscalesCloseToBicubicAndNoSofter)
{
    const int factor = GetParam();
    const std::vector<std::uint8_t> model = ModelBytes(factor);
    ASSERT_FALSE(model.empty()) << "the model of factor " << factor << " is not among the resources";
    Proc::NeuralResizer resizer(model);
    ASSERT_EQ(resizer.Factor(), factor);

    const QImage picture = FirstPicture();
    ASSERT_FALSE(picture.isNull());
    Proc::FramePtr source = ToFrame(picture, AV_PIX_FMT_YUV420P);
    source->pts = 1234;
    source->sample_aspect_ratio = { 4, 3 };
    const Proc::FramePtr upscaled = resizer.Process(*source);
    ASSERT_TRUE(upscaled);
    EXPECT_EQ(upscaled->width, 160 * factor);
    EXPECT_EQ(upscaled->height, 120 * factor);
    EXPECT_EQ(upscaled->format, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(upscaled->pts, 1234);
    EXPECT_EQ(av_cmp_q(upscaled->sample_aspect_ratio, AVRational { 4, 3 }), 0);

    const Proc::FramePtr reference = Bicubic(*source, factor);
    // Close to bicubic, not equal: the network adds detail at the pattern's hard edges (the 4x one
    // gives 37.7 dB against bicubic); the frame number below checks the sub-pixels' places.
    EXPECT_GT(Psnr(*upscaled, *reference, 0), 36.0);
    EXPECT_GT(Psnr(*upscaled, *reference, 1), 40.0);
    EXPECT_GT(Psnr(*upscaled, *reference, 2), 40.0);
    EXPECT_GE(GradientEnergy(*upscaled), GradientEnergy(*reference));
    // The frame number painted across the top survives, so the sub-pixels sit where they belong.
    const QImage back
        = QImage(upscaled->data[0], upscaled->width, upscaled->height, upscaled->linesize[0], QImage::Format_Grayscale8)
              .convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(TestPattern::FrameNumberOf(back), TestPattern::FrameNumberOf(picture));
}

INSTANTIATE_TEST_SUITE_P(Factors, NeuralResizerModelTest, ::testing::Values(2, 4, 8),
    [](const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });

// Pictures with detail a network can restore and bicubic blurs, painted at the large size.
// maxFrequency (cycles per large pixel) is what the small picture can still hold: the painters
// size their strokes, rings and waves by it, so each factor gets the same picture at its own scale.
using Painter = QImage (*)(int width, int height, double maxFrequency);

// Dark and light rings with sharp, antialiased edges, each three small pixels wide.
QImage Rings(int width, int height, double maxFrequency)
{
    QImage picture(width, height, QImage::Format_Grayscale8);
    const double band = 1.2 / maxFrequency;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double radius = std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0);
            const double phase = std::fmod(radius, 2.0 * band);
            const double dark = std::clamp(std::min(phase + 0.5, band + 0.5 - phase), 0.0, 1.0);
            row[x] = uint8_t(std::lround(200.0 - 140.0 * dark));
        }
    }
    return picture;
}

// Dark strokes on a light page, in cells like letters on lines of text.
QImage Strokes(int width, int height, double maxFrequency)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(225, 225, 225));
    std::mt19937 random(7);
    const double cell = 2.5 / maxFrequency;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 30, 30), 0.6 / maxFrequency, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (double top = cell * 0.5; top + 1.5 * cell < height; top += 2.0 * cell) {
        for (double left = cell * 0.5; left + cell < width; left += 1.3 * cell) {
            QPointF point(left + unit(random) * cell, top + unit(random) * 1.5 * cell);
            for (int segment = 0; segment < 3; ++segment) {
                const QPointF next(left + unit(random) * cell, top + unit(random) * 1.5 * cell);
                painter.drawLine(point, next);
                point = next;
            }
        }
    }
    painter.end();
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

// A noise texture: many plane waves of random direction, frequency and phase.
QImage Texture(int width, int height, double maxFrequency)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Wave {
        double fx, fy, phase, amplitude;
    };
    std::vector<Wave> waves;
    for (int i = 0; i < 40; ++i) {
        const double angle = 2.0 * M_PI * unit(random);
        const double frequency = maxFrequency * (0.3 + 0.7 * unit(random));
        waves.push_back({ frequency * std::cos(angle), frequency * std::sin(angle), 2.0 * M_PI * unit(random),
            8.0 + 8.0 * unit(random) });
    }
    QImage picture(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            double value = 128.0;
            for (const Wave& wave : waves) {
                value += wave.amplitude * std::cos(2.0 * M_PI * (wave.fx * x + wave.fy * y) + wave.phase);
            }
            row[x] = uint8_t(std::clamp(std::lround(value), 0L, 255L));
        }
    }
    return picture;
}

// A luma plane scaled by libswscale's bicubic filter, which is antialiased when it reduces.
QImage ScaleBicubic(const QImage& plane, int width, int height)
{
    QImage result(width, height, QImage::Format_Grayscale8);
    SwsContext* context = sws_getContext(plane.width(), plane.height(), AV_PIX_FMT_GRAY8, width, height,
        AV_PIX_FMT_GRAY8, SWS_BICUBIC, nullptr, nullptr, nullptr);
    const uint8_t* source[] = { plane.constBits() };
    const int sourceStride[] = { int(plane.bytesPerLine()) };
    uint8_t* target[] = { result.bits() };
    const int targetStride[] = { int(result.bytesPerLine()) };
    sws_scale(context, source, sourceStride, 0, plane.height(), target, targetStride);
    sws_freeContext(context);
    return result;
}

Proc::FramePtr LumaFrame(const QImage& plane)
{
    Proc::FramePtr frame = Proc::MakeVideoFrame(plane.width(), plane.height(), AV_PIX_FMT_YUV420P);
    for (int y = 0; y < plane.height(); ++y) {
        std::memcpy(frame->data[0] + y * frame->linesize[0], plane.constScanLine(y), size_t(plane.width()));
    }
    for (int plane = 1; plane <= 2; ++plane) {
        std::memset(frame->data[plane], 128, size_t(frame->linesize[plane]) * size_t((frame->height + 1) / 2));
    }
    return frame;
}

// The luma PSNR of `upscaled` against the original, leaving out a margin where the borders differ.
double LumaPsnr(const uint8_t* data, int stride, const QImage& original, int margin)
{
    double sum = 0.0;
    int count = 0;
    for (int y = margin; y < original.height() - margin; ++y) {
        const uint8_t* row = data + y * stride;
        const uint8_t* truth = original.constScanLine(y);
        for (int x = margin; x < original.width() - margin; ++x) {
            const double d = double(row[x]) - double(truth[x]);
            sum += d * d;
            ++count;
        }
    }
    const double mse = sum / count;
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

struct DetailCase {
    const char* name;
    int factor;
    Painter paint;
    // dB the model must gain over bicubic: about half of what the shipped networks gain (3.6 to
    // 7.4 dB at 2x, 3.4 to 5.1 dB at 4x and 8x), far above what an interpolating filter reaches.
    // The 8x network restores rings and strokes, not the fine waves of the texture (0.2 dB below
    // bicubic there), so the texture has no 8x case.
    double margin;
};

void PrintTo(const DetailCase& c, std::ostream* out)
{
    *out << c.name;
}

class NeuralResizerDetailTest : public ::testing::TestWithParam<DetailCase> { };

// The shipped models are trained networks: reduced then enlarged again, a detailed picture comes
// back closer to the original through the model than through bicubic interpolation.
TEST_P(NeuralResizerDetailTest, RestoresDetailBetterThanBicubic)
{
    const DetailCase c = GetParam();
    Proc::NeuralResizer resizer(ModelBytes(c.factor));
    ASSERT_EQ(resizer.Factor(), c.factor);
    const int width = 96 * c.factor;
    const int height = 72 * c.factor;
    const QImage original = c.paint(width, height, 0.4 / c.factor);
    const QImage reduced = ScaleBicubic(original, width / c.factor, height / c.factor);

    const Proc::FramePtr upscaled = resizer.Process(*LumaFrame(reduced));
    ASSERT_EQ(upscaled->width, width);
    ASSERT_EQ(upscaled->height, height);
    const QImage bicubic = ScaleBicubic(reduced, width, height);
    const int margin = 4 * c.factor;
    const double model = LumaPsnr(upscaled->data[0], upscaled->linesize[0], original, margin);
    const double reference = LumaPsnr(bicubic.constBits(), int(bicubic.bytesPerLine()), original, margin);
    EXPECT_GT(model, reference + c.margin) << "model " << model << " dB, bicubic " << reference << " dB";
}

INSTANTIATE_TEST_SUITE_P(Pictures, NeuralResizerDetailTest,
    ::testing::Values(DetailCase { "Rings_x2", 2, Rings, 1.5 }, DetailCase { "Strokes_x2", 2, Strokes, 1.5 },
        DetailCase { "Texture_x2", 2, Texture, 1.5 }, DetailCase { "Rings_x4", 4, Rings, 0.8 },
        DetailCase { "Strokes_x4", 4, Strokes, 0.8 }, DetailCase { "Texture_x4", 4, Texture, 0.8 },
        DetailCase { "Rings_x8", 8, Rings, 1.5 }, DetailCase { "Strokes_x8", 8, Strokes, 1.5 }),
    [](const ::testing::TestParamInfo<DetailCase>& info) { return std::string(info.param.name); });

struct OddCase {
    const char* name;
    int width;
    int height;
    AVPixelFormat format;
    int factor;
};

void PrintTo(const OddCase& c, std::ostream* out)
{
    *out << c.name;
}

class NeuralResizerOddSizeTest : public NeuralResizerTest, public ::testing::WithParamInterface<OddCase> { };

// Odd and tiny pictures: every plane is filled to its edge and a smooth picture stays smooth.
TEST_P(NeuralResizerOddSizeTest, FillsEveryPlaneOfTheLargerFrame)
{
    const OddCase c = GetParam();
    Proc::NeuralResizer resizer(ModelBytes(c.factor));
    QImage picture(c.width, c.height, QImage::Format_RGB888);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            picture.setPixel(x, y, qRgb(40 + 150 * x / c.width, 60 + 120 * y / c.height, 128));
        }
    }
    const Proc::FramePtr source = ToFrame(picture, c.format);
    const Proc::FramePtr upscaled = resizer.Process(*source);
    ASSERT_EQ(upscaled->width, c.width * c.factor);
    ASSERT_EQ(upscaled->height, c.height * c.factor);
    const Proc::FramePtr reference = Bicubic(*source, c.factor);
    for (int plane = 0; plane < 3; ++plane) {
        EXPECT_GT(Psnr(*upscaled, *reference, plane), 40.0) << "plane " << plane;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, NeuralResizerOddSizeTest,
    ::testing::Values(OddCase { "Odd420", 75, 41, AV_PIX_FMT_YUV420P, 2 },
        OddCase { "Odd422", 33, 17, AV_PIX_FMT_YUV422P, 4 }, OddCase { "FullRange444", 21, 9, AV_PIX_FMT_YUVJ444P, 2 },
        OddCase { "OnePixel", 1, 1, AV_PIX_FMT_YUV444P, 8 }, OddCase { "OneRow", 50, 1, AV_PIX_FMT_YUV420P, 2 }),
    [](const ::testing::TestParamInfo<OddCase>& info) { return std::string(info.param.name); });

// A frame is run in bands side by side: a row of the result must not depend on where the bands
// were cut. The top part of a textured picture, upscaled by itself, gives the rows of the whole
// picture's result, except near its own lower edge, where the border is repeated instead; the two
// heights cut their bands at different rows, and the last band of each overlaps its neighbour.
TEST(NeuralResizerBandTest, RowsDoNotDependOnWhereTheFrameIsCut)
{
    constexpr int factor = 2;
    constexpr int width = 48;
    constexpr int height = 397;
    constexpr int topHeight = 230;
    // Far more than any model's border.
    constexpr int nearTheEdge = 16;
    Proc::NeuralResizer resizer(ModelBytes(factor));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, 255);
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = value(random);
            picture.setPixel(x, y, qRgb(v, 255 - v, (x * 5 + y * 3) % 256));
        }
    }
    const Proc::FramePtr whole = resizer.Process(*ToFrame(picture, AV_PIX_FMT_YUV444P));
    const Proc::FramePtr top = resizer.Process(*ToFrame(picture.copy(0, 0, width, topHeight), AV_PIX_FMT_YUV444P));
    int differingRows = 0;
    for (int y = 0; y < (topHeight - nearTheEdge) * factor; ++y) {
        if (std::memcmp(
                whole->data[0] + y * whole->linesize[0], top->data[0] + y * top->linesize[0], size_t(width * factor))
            != 0) {
            ++differingRows;
        }
    }
    EXPECT_EQ(differingRows, 0);
}

// What OpenCV's dnn makes of the plane through the whole model at once, rounded as the program
// rounds: the reference the program's own kernels are held to.
std::vector<std::uint8_t> OpenCvLuma(const std::vector<std::uint8_t>& model, const QImage& plane, int factor)
{
    cv::dnn::Net net = cv::dnn::readNetFromONNX(reinterpret_cast<const char*>(model.data()), model.size());
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    constexpr int trialSide = 40;
    const int trialShape[] = { 1, 1, trialSide, trialSide };
    net.setInput(cv::Mat(4, trialShape, CV_32F, cv::Scalar(0.5)));
    const int border = (trialSide - net.forward().size[2]) / 2;

    const cv::Mat gray(
        plane.height(), plane.width(), CV_8U, const_cast<uchar*>(plane.constBits()), size_t(plane.bytesPerLine()));
    cv::Mat padded;
    cv::copyMakeBorder(gray, padded, border, border, border, border, cv::BORDER_REPLICATE);
    cv::Mat input;
    padded.convertTo(input, CV_32F, 1.0 / 255.0);
    const int shape[] = { 1, 1, input.rows, input.cols };
    net.setInput(cv::Mat(4, shape, CV_32F, input.ptr<float>()));
    const cv::Mat output = net.forward();
    const int width = plane.width();
    const int height = plane.height();
    std::vector<std::uint8_t> result(size_t(width) * height * factor * factor);
    for (int channel = 0; channel < factor * factor; ++channel) {
        for (int y = 0; y < height; ++y) {
            const float* values = output.ptr<float>() + (size_t(channel) * height + y) * width;
            for (int x = 0; x < width; ++x) {
                const float value = values[x] * 255.0f + 0.5f;
                const size_t at
                    = (size_t(y) * factor + channel / factor) * width * factor + size_t(x) * factor + channel % factor;
                result[at] = uint8_t(value <= 0.0f ? 0.0f : (value >= 255.0f ? 255.0f : value));
            }
        }
    }
    return result;
}

// A 2x model with random weights, laid out as the shipped ones are (tools/models/train_ecbsr.py):
// a head, `blocks` body convolutions and a tail, all 3x3 with `activation` between them, joined
// by `join` to a skip that crops the input and copies it, slightly blurred, to every sub-pixel.
struct ModelShape {
    int features;
    int blocks;
    const char* activation;
    const char* join;
};

std::vector<std::uint8_t> GeneratedModel(const ModelShape& shape)
{
    constexpr int phases = 4;
    OnnxModelWriter writer;
    std::mt19937 random(5);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    const auto weights = [&](const std::vector<std::int64_t>& dims, float scale) {
        size_t count = 1;
        for (const std::int64_t dim : dims) {
            count *= size_t(dim);
        }
        std::vector<float> values(count);
        for (float& value : values) {
            value = scale * normal(random);
        }
        return values;
    };
    const int layers = shape.blocks + 2;
    std::string previous = "input";
    int channels = 1;
    for (int layer = 0; layer < layers; ++layer) {
        const bool tail = layer + 1 == layers;
        const int outputs = tail ? phases : shape.features;
        const std::string name = "convolution" + std::to_string(layer);
        const std::vector<std::int64_t> dims { outputs, channels, 3, 3 };
        writer.Weights(name + ".weight", dims, weights(dims, (tail ? 0.1f : 1.0f) / std::sqrt(9.0f * channels)));
        writer.Weights(name + ".bias", { outputs }, weights({ outputs }, 0.05f));
        writer.Convolution(previous, name + ".weight", name + ".bias", tail ? "detail" : name, 3);
        previous = name;
        if (!tail) {
            std::vector<std::string> inputs { name };
            if (std::string(shape.activation) == "PRelu") {
                writer.Weights(name + ".slope", { outputs, 1, 1 }, weights({ outputs, 1, 1 }, 0.2f));
                inputs.push_back(name + ".slope");
            }
            previous = name + ".activation";
            writer.Node(shape.activation, inputs, previous);
        }
        channels = outputs;
    }
    // The crop: a dilated 3x3 convolution that keeps its centre; then the 5x5 takes the rest of
    // the border.
    std::vector<float> crop(9, 0.0f);
    crop[4] = 1.0f;
    writer.Weights("crop.weight", { 1, 1, 3, 3 }, crop);
    writer.Convolution("input", "crop.weight", "", "crop", 3, layers - 2);
    std::vector<float> blur = weights({ phases, 1, 5, 5 }, 0.02f);
    for (int phase = 0; phase < phases; ++phase) {
        blur[size_t(phase) * 25 + 12] += 1.0f;
    }
    writer.Weights("skip.weight", { phases, 1, 5, 5 }, blur);
    writer.Convolution("crop", "skip.weight", "", "skip", 5);
    writer.Node(shape.join, { "detail", "skip" }, "output");
    return writer.Bytes(phases);
}

template <int Factor> std::vector<std::uint8_t> Shipped()
{
    return ModelBytes(Factor);
}

// Channels in no multiple of the kernels' block of four.
std::vector<std::uint8_t> SevenFeatures()
{
    return GeneratedModel({ 7, 2, "PRelu", "Add" });
}

// Models of other shapes, which OpenCV runs: one the kernels refuse, and one whose difference
// looks like a sum in the loaded network.
std::vector<std::uint8_t> ReluBetweenConvolutions()
{
    return GeneratedModel({ 7, 2, "Relu", "Add" });
}

std::vector<std::uint8_t> DifferenceOfBranches()
{
    return GeneratedModel({ 7, 2, "PRelu", "Sub" });
}

// Sets the module's choice of kernels while it lives.
class KernelsChoice {
public:
    explicit KernelsChoice(const char* value)
    {
        if (value) {
            setenv(Variable, value, 1);
        }
    }
    ~KernelsChoice() { unsetenv(Variable); }
    KernelsChoice(const KernelsChoice&) = delete;
    KernelsChoice& operator=(const KernelsChoice&) = delete;

private:
    static constexpr const char* Variable = "MEDIAOSTREL_UPSCALER_KERNELS";
};

struct RuntimeCase {
    const char* name;
    std::vector<std::uint8_t> (*model)();
    int factor;
    int width;
    int height;
    // MEDIAOSTREL_UPSCALER_KERNELS, or null.
    const char* kernels;
    // What Runtime() begins with.
    const char* runtime;
};

void PrintTo(const RuntimeCase& c, std::ostream* out)
{
    *out << c.name;
}

class NeuralResizerRuntimeTest : public ::testing::TestWithParam<RuntimeCase> { };

// The program runs the shipped models' shape on its own kernels, in tiles, and any other model on
// OpenCV's dnn; either way a textured picture of odd size comes out as OpenCV computes it, but
// for the float sums' order, which can move a value across the rounding of a handful of pixels.
TEST_P(NeuralResizerRuntimeTest, GivesWhatOpenCvGives)
{
    const RuntimeCase c = GetParam();
    const std::vector<std::uint8_t> model = c.model();
    ASSERT_FALSE(model.empty());
    const KernelsChoice choice(c.kernels);
    Proc::NeuralResizer resizer(model);
    ASSERT_EQ(resizer.Factor(), c.factor);
    EXPECT_EQ(resizer.Runtime().rfind(c.runtime, 0), 0u) << resizer.Runtime();

    const QImage plane = Texture(c.width, c.height, 0.4);
    const Proc::FramePtr upscaled = resizer.Process(*LumaFrame(plane));
    const std::vector<std::uint8_t> expected = OpenCvLuma(model, plane, c.factor);
    const int width = c.width * c.factor;
    int largest = 0;
    size_t differing = 0;
    for (int y = 0; y < c.height * c.factor; ++y) {
        for (int x = 0; x < width; ++x) {
            const int difference = std::abs(
                int(upscaled->data[0][y * upscaled->linesize[0] + x]) - int(expected[size_t(y) * width + x]));
            largest = std::max(largest, difference);
            differing += difference != 0;
        }
    }
    EXPECT_LE(largest, 1);
    EXPECT_LE(differing, 5u + expected.size() / 20000) << "of " << expected.size() << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Models, NeuralResizerRuntimeTest,
    ::testing::Values(RuntimeCase { "x2", Shipped<2>, 2, 643, 157, nullptr, "convolution kernels" },
        RuntimeCase { "x2_Sse2", Shipped<2>, 2, 643, 157, "sse2", "convolution kernels (SSE2)" },
        RuntimeCase { "x2_Tiny", Shipped<2>, 2, 5, 3, nullptr, "convolution kernels" },
        RuntimeCase { "x2_OneRow", Shipped<2>, 2, 50, 1, nullptr, "convolution kernels" },
        RuntimeCase { "x4", Shipped<4>, 4, 485, 93, nullptr, "convolution kernels" },
        RuntimeCase { "x4_Sse2", Shipped<4>, 4, 251, 61, "sse2", "convolution kernels (SSE2)" },
        RuntimeCase { "x8", Shipped<8>, 8, 211, 77, nullptr, "convolution kernels" },
        RuntimeCase { "x8_Sse2", Shipped<8>, 8, 97, 45, "sse2", "convolution kernels (SSE2)" },
        RuntimeCase { "SevenFeatures", SevenFeatures, 2, 331, 97, nullptr, "convolution kernels" },
        RuntimeCase { "ReluBetweenConvolutions", ReluBetweenConvolutions, 2, 331, 97, nullptr, "OpenCV dnn" },
        RuntimeCase { "DifferenceOfBranches", DifferenceOfBranches, 2, 331, 97, nullptr, "OpenCV dnn" },
        RuntimeCase { "OpenCvAskedFor", Shipped<2>, 2, 331, 97, "opencv", "OpenCV dnn" }),
    [](const ::testing::TestParamInfo<RuntimeCase>& info) { return std::string(info.param.name); });

struct DamagedCase {
    const char* name;
    std::vector<std::uint8_t> (*bytes)();
};

void PrintTo(const DamagedCase& c, std::ostream* out)
{
    *out << c.name;
}

class NeuralResizerDamagedModelTest : public ::testing::TestWithParam<DamagedCase> { };

TEST_P(NeuralResizerDamagedModelTest, FailsWithAProcessingError)
{
    try {
        Proc::NeuralResizer resizer(GetParam().bytes());
        ADD_FAILURE() << "a damaged model loaded";
    } catch (const Proc::EngineFailure& failure) {
        EXPECT_EQ(failure.Error().GetErrorCode(), Proc::INTERNAL_ERROR);
        EXPECT_FALSE(failure.Error().GetErrorDescription().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Models, NeuralResizerDamagedModelTest,
    ::testing::Values(DamagedCase { "Empty", [] { return std::vector<std::uint8_t>(); } },
        DamagedCase { "Text",
            [] {
                const std::string text = "this is not a model";
                return std::vector<std::uint8_t>(text.begin(), text.end());
            } },
        DamagedCase { "Truncated",
            [] {
                std::vector<std::uint8_t> bytes = ModelBytes(2);
                bytes.resize(bytes.size() / 2);
                return bytes;
            } },
        DamagedCase { "Scrambled",
            [] {
                std::vector<std::uint8_t> bytes = ModelBytes(4);
                for (size_t i = 0; i < bytes.size(); i += 7) {
                    bytes[i] = std::uint8_t(bytes[i] ^ 0x5a);
                }
                return bytes;
            } }),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(NeuralResizerFrameTest, RefusesPicturesThatAreNotPlanarYuv)
{
    Proc::NeuralResizer resizer(ModelBytes(2));
    const Proc::FramePtr frame = Proc::MakeVideoFrame(16, 16, AV_PIX_FMT_RGB24);
    try {
        resizer.Process(*frame);
        ADD_FAILURE() << "an RGB frame was upscaled";
    } catch (const Proc::EngineFailure& failure) {
        EXPECT_EQ(failure.Error().GetErrorCode(), Proc::INVALID_FRAME_PARAMETERS);
    }
}

class NeuralResizerConversionTest : public NeuralResizerTest {
protected:
    Transcoder::TranscondingResult Convert(const DataItemPtr& item, std::vector<std::pair<int, int>>* progress)
    {
        return ConvertInOneRun({ item }, work.filePath("temp").toStdString(), progress);
    }

    static void AddResizer(const DataItemPtr& item, const std::vector<std::uint8_t>& model)
    {
        auto resizer = std::make_shared<Proc::SettingsResizer>();
        resizer->SetImplName(Proc::ImplNames::ONNXRT);
        resizer->SetNNMBinary(model);
        item->GetVideoStreams().front()->SetSettings(resizer, std::string());
    }

    std::string Out(const char* name) const { return folder.filePath(name).toStdString(); }

    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
};

class NeuralResizerConversionFactorTest : public NeuralResizerConversionTest,
                                          public ::testing::WithParamInterface<int> { };

TEST_P(NeuralResizerConversionFactorTest, OutputHasTheScaledSizeTheDurationAndEveryFrameInOrder)
{
    const int factor = GetParam();
    const DataItemPtr item = MakeItem(clip, CataloguePreset("mp4_h264_same"), Out("up.mp4"));
    ASSERT_TRUE(item);
    AddResizer(item, ModelBytes(factor));
    std::vector<std::pair<int, int>> progress;
    ASSERT_TRUE(Convert(item, &progress).success) << item->GetProcessingError().GetErrorDescription();
    EXPECT_FALSE(progress.empty());

    const ProbedFile output = MediaProbe::Probe(Out("up.mp4"));
    ASSERT_TRUE(output.opened) << output.error;
    const ProbedStream* video = nullptr;
    for (const ProbedStream& stream : output.streams) {
        if (stream.type == "video") {
            video = &stream;
        }
    }
    ASSERT_TRUE(video);
    EXPECT_EQ(video->width, 160 * factor);
    EXPECT_EQ(video->height, 120 * factor);
    const std::optional<ProbedStream> source = MediaProbe::Probe(clip).FirstOf("video");
    ASSERT_TRUE(source);
    ASSERT_GT(source->frameRate, 0.0);
    ASSERT_GT(source->seconds, 0.3);
    EXPECT_NEAR(video->seconds, source->seconds, 0.5 / source->frameRate);

    const DecodedVideo frames = MediaProbe::DecodeVideo(Out("up.mp4"));
    ASSERT_EQ(frames.frames.size(), 10u);
    for (size_t i = 0; i < frames.frames.size(); ++i) {
        EXPECT_EQ(TestPattern::FrameNumberOf(frames.frames[i]), int(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, NeuralResizerConversionFactorTest, ::testing::Values(2, 4),
    [](const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });

TEST_F(NeuralResizerConversionTest, MissingModelFailsTheItemWithoutOutput)
{
    const DataItemPtr item = MakeItem(clip, CataloguePreset("mp4_h264_same"), Out("none.mp4"));
    ASSERT_TRUE(item);
    AddResizer(item, {});
    EXPECT_FALSE(Convert(item, nullptr).success);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::INTERNAL_ERROR);
    EXPECT_FALSE(QFile::exists(folder.filePath("none.mp4")));
}

} // namespace
