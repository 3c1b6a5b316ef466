#pragma once

#include "modules/upscaler/ConvolutionKernels.h"

#include <opencv2/dnn.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Upscaler {

// Columns past the right border of the padded input plane that Run reads (and ignores).
constexpr int InputSlack = RowStep;

// A network made only of chains of unpadded convolutions, each followed or not by a PReLU, that
// all start from the one-channel input and are summed at the end: the shape of the upscaling
// models, run by the kernels here instead of OpenCV's general convolution, which gathers every
// input pixel one by one for these few channels.
class ConvolutionNetwork {
public:
    // The network `net` holds (before it first runs, which fuses its layers), or null with the
    // reason in `reason` when it has another shape.
    static std::unique_ptr<ConvolutionNetwork> From(const cv::dnn::Net& net, std::string& reason);

    // Pixels of input each side of the output, and the output channels.
    int Border() const { return m_border; }
    int Outputs() const { return m_outputs; }
    const char* KernelName() const { return m_kernelName; }
    // Runs the kernel every x86-64 processor has, where it would choose a faster one.
    void UsePlainKernel();

    // The buffers of one thread: rolling rows of every layer.
    struct Scratch {
        std::vector<float> memory;
    };

    // Receives output row `row` of a tile: channel c at values + c * channelStride.
    using RowSink = std::function<void(int row, const float* values, std::size_t channelStride)>;

    // Computes a tile of rows x columns outputs from the input plane at `input`, the tile's
    // top-left corner with the border around it: rows + 2 * Border() lines of inputStride floats
    // each, of which columns + 2 * Border() + InputSlack are read. Each layer computes one row at
    // a time as soon as the rows under its kernel are there, keeping only those, so a tile's
    // layers stay in the processor's cache.
    void Run(const float* input, std::size_t inputStride, int rows, int columns, Scratch& scratch,
        const RowSink& sink) const;

private:
    using Chain = std::vector<Convolution>;

    ConvolutionNetwork() = default;

    std::vector<Chain> m_chains;
    int m_border = 0;
    int m_outputs = 0;
    RowKernel m_kernel = nullptr;
    const char* m_kernelName = "";
};

} // namespace Upscaler
