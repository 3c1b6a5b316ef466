#include "media/Engine/UpscalerModuleApi.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Floats of model output one band computes: frames are run in bands of rows, so an 8x model on a
// large frame needs tens of megabytes per thread rather than gigabytes.
constexpr size_t OutputBudget = size_t(4) << 20;
// The side of the trial picture that tells the model's factor and border; larger than any border.
constexpr int TrialSide = 32;
// Bands lower than this spend more on the rows around them than they gain by running side by side.
constexpr int MinimumBandRows = 32;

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
    std::vector<char> model;
    // One network per band run at once: a network keeps the buffers of its last input and is not
    // safe to run from two threads.
    std::vector<cv::dnn::Net> nets;
    int factor = 0;
    int border = 0;

    cv::dnn::Net Load() const;
    void Learn();
    void Luma(const uint8_t* source, int sourceStride, int width, int height, uint8_t* target, int targetStride);
    void RunBand(cv::dnn::Net& net, const cv::Mat& input, int top, int rows, int skip, int width, uint8_t* target,
        int targetStride) const;
};

cv::dnn::Net OstrelUpscaler::Load() const
{
    cv::dnn::Net net = cv::dnn::readNetFromONNX(model.data(), model.size());
    if (net.empty()) {
        throw Failure { "The upscaling model holds no network" };
    }
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    return net;
}

void OstrelUpscaler::Learn()
{
    const int shape[] = { 1, 1, TrialSide, TrialSide };
    cv::Mat trial(4, shape, CV_32F, cv::Scalar(0.5));
    cv::dnn::Net& net = nets.front();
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

    // The frame is cut into bands that run side by side, one network each (the runtime then runs a
    // band's layers on its thread): the rearrangement into the larger picture runs in parallel too,
    // and on a busy machine no band waits for the runtime's split of every layer. Every band
    // computes the border rows around it again, so a band is kept a few times the border high,
    // and no higher than the output budget allows.
    const int phases = factor * factor;
    const int budgetRows = int(std::clamp<size_t>(OutputBudget / (size_t(width) * size_t(phases)), 1, size_t(height)));
    const int threads = std::max(1, cv::getNumThreads());
    int bands = std::clamp(height / std::max(MinimumBandRows, 4 * border), 1, threads);
    bands = std::max(bands, (height + budgetRows - 1) / budgetRows);
    const int rows = (height + bands - 1) / bands;
    const int workers = std::min(bands, threads);
    while (int(nets.size()) < workers) {
        nets.push_back(Load());
    }

    std::vector<std::string> failures(static_cast<size_t>(workers));
    cv::parallel_for_(
        cv::Range(0, workers),
        [&](const cv::Range& range) {
            for (int worker = range.start; worker < range.end; ++worker) {
                try {
                    for (int index = worker; index < bands; index += workers) {
                        // Equal bands keep each network's buffers from one band to the next; the
                        // last one moves up over its neighbour instead of being shorter, and
                        // writes only its own rows.
                        const int first = index * rows;
                        const int top = std::min(first, height - rows);
                        RunBand(nets[size_t(worker)], input, top, rows, first - top, width, target, targetStride);
                    }
                } catch (const Failure& failure) {
                    failures[size_t(worker)] = failure.text;
                } catch (const std::exception& failure) {
                    failures[size_t(worker)] = std::string("The upscaling model failed: ") + failure.what();
                }
            }
        },
        workers);
    for (const std::string& failure : failures) {
        if (!failure.empty()) {
            throw Failure { failure };
        }
    }
}

void OstrelUpscaler::RunBand(cv::dnn::Net& net, const cv::Mat& input, int top, int rows, int skip, int width,
    uint8_t* target, int targetStride) const
{
    const int phases = factor * factor;
    const int shape[] = { 1, 1, rows + 2 * border, width + 2 * border };
    // The padded plane is continuous, so a band of whole rows is a blob without copying.
    const cv::Mat blob(4, shape, CV_32F, const_cast<float*>(input.ptr<float>(top)));
    net.setInput(blob);
    const cv::Mat output = net.forward();
    if (output.dims != 4 || output.size[1] != phases || output.size[2] != rows || output.size[3] != width) {
        throw Failure { "The upscaling model gave a picture of an unexpected size" };
    }
    const size_t planeSize = size_t(rows) * size_t(width);
    const float* data = output.ptr<float>();
    for (int dy = 0; dy < factor; ++dy) {
        for (int y = skip; y < rows; ++y) {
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
        upscaler->model.assign(reinterpret_cast<const char*>(model), reinterpret_cast<const char*>(model) + size);
        cv::setNumThreads(cv::getNumberOfCPUs());
        upscaler->nets.push_back(upscaler->Load());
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
