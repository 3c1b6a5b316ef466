#pragma once

#include <cstddef>
#include <vector>

namespace Upscaler {

// Outputs the kernels compute together, and columns they compute at once: a row's width is
// rounded up to RowStep, so every buffer a kernel reads or writes holds RowStep columns more.
constexpr int OutputBlock = 4;
constexpr int RowStep = 24;

// An unpadded convolution with stride 1 and its bias, followed by an optional PReLU, with the
// weights in the order the kernels read them.
struct Convolution {
    int inputs = 0;
    int outputs = 0;
    int size = 0;
    int dilation = 1;
    // For each block of OutputBlock outputs (the last one filled up with zeros): input, row,
    // column, then the block's outputs.
    std::vector<float> weights;
    std::vector<float> bias;
    // One slope per output, or none for a convolution without a PReLU.
    std::vector<float> slopes;

    // weights: outputs x inputs x size x size, as a model stores them; bias: outputs or none.
    Convolution(int inputs, int outputs, int size, int dilation, const float* weights, const float* bias);

    // Rows (and columns) of input one output row reads.
    int Extent() const { return (size - 1) * dilation + 1; }
};

// One output row of `layer`: output channel o at column x (0 <= x < columns, rounded up to
// RowStep) from the input rows input[0 .. Extent() - 1], whose channels lie inputStride floats
// apart. With an addend, its row (channels addendStride apart) is added after the PReLU.
struct RowTask {
    const Convolution* layer;
    const float* const* input;
    std::size_t inputStride;
    int columns;
    const float* addend;
    std::size_t addendStride;
    float* output;
    std::size_t outputStride;
};

using RowKernel = void (*)(const RowTask& task);

// The fastest kernel this processor runs, or with `plain` the one for every x86-64, and its name.
RowKernel ChooseRowKernel(bool plain, const char** name);

} // namespace Upscaler
