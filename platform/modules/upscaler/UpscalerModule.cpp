#include "media/Engine/UpscalerModuleApi.h"

#include "modules/upscaler/ConvolutionNetwork.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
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
// The own kernels run a frame in tiles this wide, whose rolling rows stay within a core's
// second-level cache for the 2x and 4x models, and in at least this many tiles per thread, so
// that threads a busy machine holds back leave their tiles to the others.
constexpr int TileColumns = 320;
constexpr int TilesPerThread = 3;
// The largest difference from OpenCV's result on the trial picture that the kernels may give (a
// step of the 8-bit output is 0.004): float rounding is some millionths.
constexpr double KernelTolerance = 1e-4;
// Set to "opencv", OpenCV's dnn runs every model; set to "sse2", the own kernels run without AVX2:
// to compare them, and to test the kernels a processor with AVX2 does not choose.
constexpr const char* KernelsVariable = "MEDIAOSTREL_UPSCALER_KERNELS";

void Tell(char* error, size_t size, const std::string& text)
{
    if (error && size > 0) {
        std::snprintf(error, size, "%s", text.c_str());
    }
}

struct Failure {
    std::string text;
};

// Rounds the factor * factor sub-pixel channels of one row of model output, channelStride floats
// apart, into the `factor` rows of the larger picture from `target` on.
void PutRow(const float* values, size_t channelStride, int factor, int width, uint8_t* target, int targetStride)
{
    for (int dy = 0; dy < factor; ++dy) {
        uint8_t* line = target + size_t(dy) * size_t(targetStride);
        for (int dx = 0; dx < factor; ++dx) {
            const float* channel = values + size_t(dy * factor + dx) * channelStride;
            uint8_t* pixel = line + dx;
            for (int x = 0; x < width; ++x, pixel += factor) {
                const float value = channel[x] * 255.0f + 0.5f;
                *pixel = uint8_t(value <= 0.0f ? 0.0f : (value >= 255.0f ? 255.0f : value));
            }
        }
    }
}

// Runs work(worker) for each of `workers` workers side by side; the first worker's failure, in
// worker order, is thrown once all have ended.
void OnWorkers(int workers, const std::function<void(int worker)>& work)
{
    std::vector<std::string> failures(static_cast<size_t>(workers));
    cv::parallel_for_(
        cv::Range(0, workers),
        [&](const cv::Range& range) {
            for (int worker = range.start; worker < range.end; ++worker) {
                try {
                    work(worker);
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

} // namespace

struct OstrelUpscaler {
    std::vector<char> model;
    // One network per band run at once: a network keeps the buffers of its last input and is not
    // safe to run from two threads.
    std::vector<cv::dnn::Net> nets;
    int factor = 0;
    int border = 0;
    // The model as the own kernels run it, or null where OpenCV runs it; which one, and why.
    std::unique_ptr<Upscaler::ConvolutionNetwork> network;
    std::vector<Upscaler::ConvolutionNetwork::Scratch> scratch;
    std::string runtime;

    cv::dnn::Net Load() const;
    void Learn();
    void ChooseRuntime(std::unique_ptr<Upscaler::ConvolutionNetwork> candidate, const std::string& refusal);
    double KernelDifference(const Upscaler::ConvolutionNetwork& candidate);
    void Luma(const uint8_t* source, int sourceStride, int width, int height, uint8_t* target, int targetStride);
    void RunBands(const cv::Mat& input, int width, int height, uint8_t* target, int targetStride);
    void RunBand(cv::dnn::Net& net, const cv::Mat& input, int top, int rows, int skip, int width, uint8_t* target,
        int targetStride) const;
    void RunTiles(const cv::Mat& input, int width, int height, uint8_t* target, int targetStride);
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
        throw Failure { "The upscaling model gives " + std::to_string(channels)
            + " channels, not those of a 2x, 4x or 8x model" };
    }
    if (side <= 0 || border < 0 || TrialSide - side != 2 * border) {
        throw Failure { "The upscaling model changes the picture size unevenly" };
    }
}

// The own kernels run the model where they take its shape and give what OpenCV gives on a trial
// picture; OpenCV runs any other model.
void OstrelUpscaler::ChooseRuntime(std::unique_ptr<Upscaler::ConvolutionNetwork> candidate, const std::string& refusal)
{
    const char* const chosen = std::getenv(KernelsVariable);
    const std::string choice = chosen ? chosen : "";
    if (choice == "opencv") {
        runtime = std::string("OpenCV dnn (as ") + KernelsVariable + " asks)";
        return;
    }
    if (!candidate) {
        runtime = "OpenCV dnn (" + refusal + ")";
        return;
    }
    if (candidate->Border() != border || candidate->Outputs() != factor * factor) {
        runtime = "OpenCV dnn (the convolutions do not give the model's output size)";
        return;
    }
    if (choice == "sse2") {
        candidate->UsePlainKernel();
    }
    const double difference = KernelDifference(*candidate);
    if (!(difference <= KernelTolerance)) {
        runtime = "OpenCV dnn (the convolution kernels differ from it by " + std::to_string(difference) + ")";
        return;
    }
    runtime = std::string("convolution kernels (") + candidate->KernelName() + ")";
    network = std::move(candidate);
}

double OstrelUpscaler::KernelDifference(const Upscaler::ConvolutionNetwork& candidate)
{
    // Odd sizes, wider than the kernels' step, random pixels.
    constexpr int rows = 11;
    constexpr int columns = 37;
    const int inputRows = rows + 2 * border;
    const int inputColumns = columns + 2 * border;
    cv::Mat trial(inputRows, inputColumns + Upscaler::InputSlack, CV_32F);
    cv::RNG(52).fill(trial, cv::RNG::UNIFORM, 0.0, 1.0);
    const cv::Mat picture = trial(cv::Rect(0, 0, inputColumns, inputRows)).clone();
    const int shape[] = { 1, 1, inputRows, inputColumns };
    cv::dnn::Net& net = nets.front();
    net.setInput(cv::Mat(4, shape, CV_32F, const_cast<float*>(picture.ptr<float>())));
    const cv::Mat expected = net.forward();
    if (expected.dims != 4 || expected.size[1] != factor * factor || expected.size[2] != rows
        || expected.size[3] != columns) {
        throw Failure { "The upscaling model gave a picture of an unexpected size" };
    }
    double difference = 0.0;
    Upscaler::ConvolutionNetwork::Scratch buffers;
    candidate.Run(trial.ptr<float>(), trial.step1(), rows, columns, buffers,
        [&](int row, const float* values, size_t channelStride) {
            for (int channel = 0; channel < factor * factor; ++channel) {
                const float* wanted = expected.ptr<float>() + (size_t(channel) * rows + size_t(row)) * columns;
                for (int x = 0; x < columns; ++x) {
                    // Written so that a NaN counts as a difference.
                    const double gap
                        = std::fabs(double(values[size_t(channel) * channelStride + size_t(x)]) - wanted[x]);
                    difference = gap <= difference ? difference : gap;
                }
            }
        });
    return difference;
}

void OstrelUpscaler::Luma(
    const uint8_t* source, int sourceStride, int width, int height, uint8_t* target, int targetStride)
{
    const cv::Mat plane(height, width, CV_8U, const_cast<uint8_t*>(source), size_t(sourceStride));
    cv::Mat padded;
    const int slack = network ? Upscaler::InputSlack : 0;
    cv::copyMakeBorder(plane, padded, border, border, border, border + slack, cv::BORDER_REPLICATE);
    cv::Mat input;
    padded.convertTo(input, CV_32F, 1.0 / 255.0);
    if (network) {
        RunTiles(input, width, height, target, targetStride);
    } else {
        RunBands(input, width, height, target, targetStride);
    }
}

void OstrelUpscaler::RunTiles(const cv::Mat& input, int width, int height, uint8_t* target, int targetStride)
{
    const int threads = std::max(1, cv::getNumThreads());
    const int strips = std::max(1, (width + TileColumns / 2) / TileColumns);
    const int bands
        = std::clamp((TilesPerThread * threads + strips - 1) / strips, 1, std::max(1, height / MinimumBandRows));
    const int rows = (height + bands - 1) / bands;
    const int columns = (width + strips - 1) / strips;
    const int tiles = bands * strips;
    const int workers = std::min(tiles, threads);
    scratch.resize(size_t(std::max(workers, int(scratch.size()))));

    std::atomic<int> next { 0 };
    OnWorkers(workers, [&](int worker) {
        for (int tile = next++; tile < tiles; tile = next++) {
            const int top = tile / strips * rows;
            const int left = tile % strips * columns;
            const int tileRows = std::min(rows, height - top);
            const int tileColumns = std::min(columns, width - left);
            if (tileRows <= 0 || tileColumns <= 0) {
                continue;
            }
            network->Run(input.ptr<float>(top) + left, input.step1(), tileRows, tileColumns, scratch[size_t(worker)],
                [&](int row, const float* values, size_t channelStride) {
                    uint8_t* line = target + size_t((top + row) * factor) * size_t(targetStride);
                    PutRow(values, channelStride, factor, tileColumns, line + left * factor, targetStride);
                });
        }
    });
}

void OstrelUpscaler::RunBands(const cv::Mat& input, int width, int height, uint8_t* target, int targetStride)
{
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

    OnWorkers(workers, [&](int worker) {
        for (int index = worker; index < bands; index += workers) {
            // Equal bands keep each network's buffers from one band to the next; the last one
            // moves up over its neighbour instead of being shorter, and writes only its own rows.
            const int first = index * rows;
            const int top = std::min(first, height - rows);
            RunBand(nets[size_t(worker)], input, top, rows, first - top, width, target, targetStride);
        }
    });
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
    for (int y = skip; y < rows; ++y) {
        PutRow(output.ptr<float>() + size_t(y) * size_t(width), planeSize, factor, width,
            target + size_t((top + y) * factor) * size_t(targetStride), targetStride);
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
        // Read before the network first runs, which fuses its layers.
        std::string refusal;
        std::unique_ptr<Upscaler::ConvolutionNetwork> candidate
            = Upscaler::ConvolutionNetwork::From(upscaler->nets.front(), refusal);
        upscaler->Learn();
        upscaler->ChooseRuntime(std::move(candidate), refusal);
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
    int sourceStride, int width, int height, std::uint8_t* target, int targetStride, char* error, std::size_t errorSize)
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

__attribute__((visibility("default"))) const char* ostrel_upscaler_runtime(const OstrelUpscaler* upscaler)
{
    return upscaler->runtime.c_str();
}

__attribute__((visibility("default"))) void ostrel_upscaler_close(OstrelUpscaler* upscaler)
{
    delete upscaler;
}

} // extern "C"
