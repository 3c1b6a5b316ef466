#include "media/Engine/NeuralResizer.h"

#include "media/Engine/EngineFailure.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Zelmar {
namespace Proc {

namespace {

// Floats of model output computed at once: frames are run in bands of rows, so an 8x model on a
// large frame needs tens of megabytes rather than gigabytes.
constexpr size_t OutputBudget = size_t(4) << 20;
// The side of the trial picture that tells the model's factor and border; larger than any border.
constexpr int TrialSide = 32;

bool IsPlanarYuv8(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
        return true;
    default:
        return false;
    }
}

} // namespace

class NeuralResizer::Impl {
public:
    cv::dnn::Net net;
    int factor = 0;
    int border = 0;
    SwsContextPtr chroma;
    std::mutex mutex;

    void Learn();
    void UpscaleLuma(const uint8_t* source, int sourceStride, int width, int height, uint8_t* target, int targetStride);
};

void NeuralResizer::Impl::Learn()
{
    const int shape[] = { 1, 1, TrialSide, TrialSide };
    cv::Mat trial(4, shape, CV_32F, cv::Scalar(0.5));
    net.setInput(trial);
    const cv::Mat result = net.forward();
    if (result.dims != 4 || result.size[0] != 1 || result.size[2] != result.size[3]) {
        throw EngineFailure(INTERNAL_ERROR, "The upscaling model gives no picture of sub-pixel channels");
    }
    const int channels = result.size[1];
    const int side = result.size[2];
    factor = int(std::lround(std::sqrt(double(channels))));
    border = (TrialSide - side) / 2;
    if (factor * factor != channels || (factor != 2 && factor != 4 && factor != 8)) {
        throw EngineFailure(INTERNAL_ERROR,
            "The upscaling model gives " + std::to_string(channels) + " channels, not those of a 2x, 4x or 8x model");
    }
    if (side <= 0 || border < 0 || TrialSide - side != 2 * border) {
        throw EngineFailure(INTERNAL_ERROR, "The upscaling model changes the picture size unevenly");
    }
}

void NeuralResizer::Impl::UpscaleLuma(
    const uint8_t* source, int sourceStride, int width, int height, uint8_t* target, int targetStride)
{
    const cv::Mat plane(height, width, CV_8U, const_cast<uint8_t*>(source), size_t(sourceStride));
    cv::Mat padded;
    cv::copyMakeBorder(plane, padded, border, border, border, border, cv::BORDER_REPLICATE);
    cv::Mat input;
    padded.convertTo(input, CV_32F, 1.0 / 255.0);

    const int phases = factor * factor;
    const int band = int(std::clamp<size_t>(OutputBudget / (size_t(width) * size_t(phases)), 1, size_t(height)));
    for (int top = 0; top < height; top += band) {
        const int rows = std::min(band, height - top);
        const int shape[] = { 1, 1, rows + 2 * border, width + 2 * border };
        // The padded plane is continuous, so a band of whole rows is a blob without copying.
        const cv::Mat blob(4, shape, CV_32F, input.ptr<float>(top));
        net.setInput(blob);
        const cv::Mat output = net.forward();
        if (output.dims != 4 || output.size[1] != phases || output.size[2] != rows || output.size[3] != width) {
            throw EngineFailure(TRANSCODING_EXCEPTION, "The upscaling model gave a picture of an unexpected size");
        }
        const size_t planeSize = size_t(rows) * size_t(width);
        const float* data = output.ptr<float>();
        for (int dy = 0; dy < factor; ++dy) {
            for (int y = 0; y < rows; ++y) {
                uint8_t* line = target + size_t((top + y) * factor + dy) * size_t(targetStride);
                for (int dx = 0; dx < factor; ++dx) {
                    const float* values = data + size_t(dy * factor + dx) * planeSize + size_t(y) * size_t(width);
                    uint8_t* pixel = line + dx;
                    for (int x = 0; x < width; ++x, pixel += factor) {
                        const float value = values[x] * 255.0f + 0.5f;
                        *pixel = uint8_t(value <= 0.0f ? 0.0f : (value >= 255.0f ? 255.0f : value));
                    }
                }
            }
        }
    }
}

NeuralResizer::NeuralResizer(const std::vector<uint8_t>& model)
    : m_impl(std::make_unique<Impl>())
{
    if (model.empty()) {
        throw EngineFailure(INTERNAL_ERROR, "The upscaling model is missing");
    }
    try {
        m_impl->net = cv::dnn::readNetFromONNX(reinterpret_cast<const char*>(model.data()), model.size());
        if (m_impl->net.empty()) {
            throw EngineFailure(INTERNAL_ERROR, "The upscaling model holds no network");
        }
        m_impl->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        m_impl->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        cv::setNumThreads(cv::getNumberOfCPUs());
        m_impl->Learn();
    } catch (const cv::Exception& error) {
        throw EngineFailure(INTERNAL_ERROR, std::string("The upscaling model cannot be loaded: ") + error.what());
    }
}

NeuralResizer::~NeuralResizer() = default;

int NeuralResizer::Factor() const
{
    return m_impl->factor;
}

bool NeuralResizer::Takes(int format)
{
    return IsPlanarYuv8(format);
}

AVPixelFormat NeuralResizer::WorkFormat(int format)
{
    return IsPlanarYuv8(format) ? AVPixelFormat(format) : AV_PIX_FMT_YUV420P;
}

FramePtr NeuralResizer::Process(const AVFrame& frame)
{
    if (!Takes(frame.format) || frame.width <= 0 || frame.height <= 0) {
        throw EngineFailure(INVALID_FRAME_PARAMETERS, "The upscaling step takes planar 8-bit YUV pictures only");
    }
    const int factor = m_impl->factor;
    FramePtr result = MakeFrame();
    if (!result) {
        throw EngineFailure(MEMORY_FILTER_NOT_ENOUGH, "Cannot allocate an upscaled frame");
    }
    result->format = frame.format;
    result->width = frame.width * factor;
    result->height = frame.height * factor;
    if (av_frame_get_buffer(result.get(), 64) < 0 || av_frame_copy_props(result.get(), &frame) < 0) {
        throw EngineFailure(MEMORY_FILTER_NOT_ENOUGH, "Cannot allocate an upscaled frame");
    }

    std::lock_guard<std::mutex> lock(m_impl->mutex);
    try {
        m_impl->UpscaleLuma(
            frame.data[0], frame.linesize[0], frame.width, frame.height, result->data[0], result->linesize[0]);
    } catch (const cv::Exception& error) {
        throw EngineFailure(TRANSCODING_EXCEPTION, std::string("The upscaling model failed: ") + error.what());
    }

    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    const int fromWidth = AV_CEIL_RSHIFT(frame.width, descriptor->log2_chroma_w);
    const int fromHeight = AV_CEIL_RSHIFT(frame.height, descriptor->log2_chroma_h);
    const int toWidth = AV_CEIL_RSHIFT(result->width, descriptor->log2_chroma_w);
    const int toHeight = AV_CEIL_RSHIFT(result->height, descriptor->log2_chroma_h);
    m_impl->chroma.reset(sws_getCachedContext(m_impl->chroma.release(), fromWidth, fromHeight, AV_PIX_FMT_GRAY8,
        toWidth, toHeight, AV_PIX_FMT_GRAY8, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_impl->chroma) {
        throw EngineFailure(MEMORY_FILTER_NOT_ENOUGH, "Cannot set up the chroma scaling");
    }
    for (int plane = 1; plane <= 2; ++plane) {
        const uint8_t* source[] = { frame.data[plane] };
        const int sourceStride[] = { frame.linesize[plane] };
        uint8_t* target[] = { result->data[plane] };
        const int targetStride[] = { result->linesize[plane] };
        sws_scale(m_impl->chroma.get(), source, sourceStride, 0, fromHeight, target, targetStride);
    }
    return result;
}

} // namespace Proc
} // namespace Zelmar
