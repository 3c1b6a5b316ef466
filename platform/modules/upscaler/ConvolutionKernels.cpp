#include "modules/upscaler/ConvolutionKernels.h"

#include <algorithm>
#include <cstring>

namespace Upscaler {

namespace {

// Eight floats, one AVX register; where the processor has only SSE2 the compiler uses two.
typedef float Lanes __attribute__((vector_size(8 * sizeof(float))));
constexpr int LaneCount = 8;

static_assert(RowStep % (3 * LaneCount) == 0, "the AVX2 kernel computes 24 columns at once");

// Sums for OutputBlock outputs at Vectors * LaneCount columns from `x` stay in registers while
// every input channel and tap goes by: 12 of the 16 AVX registers for the AVX2 kernel.
template <int Vectors, int Size> __attribute__((always_inline)) inline void Tile(const RowTask& task, int block, int x)
{
    const Convolution& layer = *task.layer;
    const int size = Size ? Size : layer.size;
    const int dilation = Size ? 1 : layer.dilation;
    const int first = block * OutputBlock;
    Lanes sums[OutputBlock][Vectors];
#pragma GCC unroll 4
    for (int o = 0; o < OutputBlock; ++o) {
#pragma GCC unroll 4
        for (int v = 0; v < Vectors; ++v) {
            sums[o][v] = layer.bias[size_t(first + o)] - Lanes {};
        }
    }
    const float* weights
        = layer.weights.data() + size_t(block) * size_t(layer.inputs * layer.size * layer.size * OutputBlock);
    for (int c = 0; c < layer.inputs; ++c) {
#pragma GCC unroll 3
        for (int ky = 0; ky < size; ++ky) {
            const float* row = task.input[ky * dilation] + size_t(c) * task.inputStride + x;
#pragma GCC unroll 3
            for (int kx = 0; kx < size; ++kx, weights += OutputBlock) {
                Lanes values[Vectors];
#pragma GCC unroll 4
                for (int v = 0; v < Vectors; ++v) {
                    std::memcpy(&values[v], row + kx * dilation + v * LaneCount, sizeof(Lanes));
                }
#pragma GCC unroll 4
                for (int o = 0; o < OutputBlock; ++o) {
                    const Lanes weight = weights[o] - Lanes {};
#pragma GCC unroll 4
                    for (int v = 0; v < Vectors; ++v) {
                        sums[o][v] += weight * values[v];
                    }
                }
            }
        }
    }
    const int count = std::min(OutputBlock, layer.outputs - first);
    for (int o = 0; o < count; ++o) {
        const size_t channel = size_t(first + o);
        for (int v = 0; v < Vectors; ++v) {
            Lanes sum = sums[o][v];
            if (!layer.slopes.empty()) {
                sum = sum > 0.0f ? sum : sum * layer.slopes[channel];
            }
            if (task.addend) {
                Lanes addend;
                std::memcpy(&addend, task.addend + channel * task.addendStride + x + v * LaneCount, sizeof(Lanes));
                sum += addend;
            }
            std::memcpy(task.output + channel * task.outputStride + x + v * LaneCount, &sum, sizeof(Lanes));
        }
    }
}

template <int Vectors, int Size> __attribute__((always_inline)) inline void RowOf(const RowTask& task)
{
    const int blocks = (task.layer->outputs + OutputBlock - 1) / OutputBlock;
    // Each input tile is read from the first cache for every block of outputs.
    for (int x = 0; x < task.columns; x += Vectors * LaneCount) {
        for (int block = 0; block < blocks; ++block) {
            Tile<Vectors, Size>(task, block, x);
        }
    }
}

// The body's 3x3 convolutions with the loops over the kernel unrolled; any other size as it comes.
template <int Vectors> __attribute__((always_inline)) inline void Row(const RowTask& task)
{
    if (task.layer->size == 3 && task.layer->dilation == 1) {
        RowOf<Vectors, 3>(task);
    } else {
        RowOf<Vectors, 0>(task);
    }
}

__attribute__((target("avx2,fma"))) void RowAvx2(const RowTask& task)
{
    Row<3>(task);
}

// For processors without AVX2: the sums of one vector per output fill the 16 SSE registers.
void RowPlain(const RowTask& task)
{
    Row<1>(task);
}

} // namespace

Convolution::Convolution(int inputs, int outputs, int size, int dilation, const float* weights, const float* bias)
    : inputs(inputs)
    , outputs(outputs)
    , size(size)
    , dilation(dilation)
{
    const int blocks = (outputs + OutputBlock - 1) / OutputBlock;
    const size_t taps = size_t(size) * size_t(size);
    this->weights.assign(size_t(blocks) * size_t(inputs) * taps * OutputBlock, 0.0f);
    for (int o = 0; o < outputs; ++o) {
        for (int c = 0; c < inputs; ++c) {
            for (size_t tap = 0; tap < taps; ++tap) {
                const size_t packed
                    = ((size_t(o / OutputBlock) * size_t(inputs) + size_t(c)) * taps + tap) * OutputBlock
                    + o % OutputBlock;
                this->weights[packed] = weights[(size_t(o) * size_t(inputs) + size_t(c)) * taps + tap];
            }
        }
    }
    this->bias.assign(size_t(blocks) * OutputBlock, 0.0f);
    if (bias) {
        std::copy(bias, bias + outputs, this->bias.begin());
    }
}

RowKernel ChooseRowKernel(bool plain, const char** name)
{
    __builtin_cpu_init();
    if (!plain && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        *name = "AVX2";
        return RowAvx2;
    }
    *name = "SSE2";
    return RowPlain;
}

} // namespace Upscaler
