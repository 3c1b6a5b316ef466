#include "media/Engine/UpscalerModuleApi.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Floats of model output computed at once: frames are run in bands of rows, so an 8x model on a
// large frame needs tens of megabytes rather than gigabytes.
constexpr size_t OutputBudget = size_t(4) << 20;
// The side of the trial picture that tells the model's factor and border; larger than any border.
constexpr int TrialSide = 32;

void Tell(char* error, size_t size, const std::string& text)
{
    if (error && size > 0) {
        std::snprintf(error, size, "%s", text.c_str());
    }
}

struct Failure {
    std::string text;
};

} // namespace

struct OstrelUpscaler {
    cv::dnn::Net net;
    int factor = 0;
    int border = 0;

    void Learn();
    void Luma(const uint8_t* source, int sourceStride, int width, int height, uint8_t* target, int targetStride);
};

void OstrelUpscaler::Learn()
{
    const int shape[] = { 1, 1, TrialSide, TrialSide };
    cv::Mat trial(4, shape, CV_32F, cv::Scalar(0.5));
    net.setInput(trial);
    const cv::Mat result = net.forward();
    if (result.dims != 4 || result.size[0] != 1 || result.size[2] != result.size[3]) {
        throw Failure { "The upscaling model gives no picture of sub-pixel channels" };
    }
    const int channels = result.size[1];
    const int side = result.size[2];
    factor = int(std::lround(std::sqrt(double(channels))));
    border = (TrialSide - side) / 2;
    if (factor * factor != channels || (factor != 2 && factor != 4 && factor != 8)) {
        throw Failure { "The upscaling model gives " + std::to_string(channels) +
            " channels, not those of a 2x, 4x or 8x model" };
    }
    if (side <= 0 || border < 0 || TrialSide - side != 2 * border) {
        throw Failure { "The upscaling model changes the picture size unevenly" };
    }
}

void OstrelUpscaler::Luma(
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
            throw Failure { "The upscaling model gave a picture of an unexpected size" };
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

extern "C" {

__attribute__((visibility("default"))) OstrelUpscaler* ostrel_upscaler_open(
    const std::uint8_t* model, std::size_t size, int* factor, char* error, std::size_t errorSize)
{
    if (!model || size == 0) {
        Tell(error, errorSize, "The upscaling model is missing");
        return nullptr;
    }
    OstrelUpscaler* upscaler = nullptr;
    try {
        upscaler = new OstrelUpscaler;
        upscaler->net = cv::dnn::readNetFromONNX(reinterpret_cast<const char*>(model), size);
        if (upscaler->net.empty()) {
            throw Failure { "The upscaling model holds no network" };
        }
        upscaler->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        upscaler->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        cv::setNumThreads(cv::getNumberOfCPUs());
        upscaler->Learn();
    } catch (const Failure& failure) {
        Tell(error, errorSize, failure.text);
        delete upscaler;
        return nullptr;
    } catch (const cv::Exception& failure) {
        Tell(error, errorSize, std::string("The upscaling model cannot be loaded: ") + failure.what());
        delete upscaler;
        return nullptr;
    } catch (const std::exception& failure) {
        Tell(error, errorSize, std::string("The upscaling model cannot be loaded: ") + failure.what());
        delete upscaler;
        return nullptr;
    }
    if (factor) {
        *factor = upscaler->factor;
    }
    return upscaler;
}

__attribute__((visibility("default"))) int ostrel_upscaler_luma(OstrelUpscaler* upscaler, const std::uint8_t* source,
    int sourceStride, int width, int height, std::uint8_t* target, int targetStride, char* error,
    std::size_t errorSize)
{
    try {
        upscaler->Luma(source, sourceStride, width, height, target, targetStride);
        return 0;
    } catch (const Failure& failure) {
        Tell(error, errorSize, failure.text);
    } catch (const cv::Exception& failure) {
        Tell(error, errorSize, std::string("The upscaling model failed: ") + failure.what());
    } catch (const std::exception& failure) {
        Tell(error, errorSize, std::string("The upscaling model failed: ") + failure.what());
    }
    return 1;
}

__attribute__((visibility("default"))) void ostrel_upscaler_close(OstrelUpscaler* upscaler)
{
    delete upscaler;
}

} // extern "C"
