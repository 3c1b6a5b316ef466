/*
 * Turns a network OpenCV has loaded into chains of convolutions and runs them row by row with the
 * kernel picked for the processor. From walks the layers backwards from the output; a check that
 * fails throws a Refusal, which From turns into null and a reason. Run then takes one input row at
 * a time through the chains, keeping intermediate rows in ring buffers inside the caller's
 * Scratch. Chains are summed by handing each finished output row to the next chain as its addend,
 * which works because From admits only chains that consume the same border.
 */
#include "modules/upscaler/ConvolutionNetwork.h"

#include <opencv2/dnn/all_layers.hpp>

#include <algorithm>

namespace Upscaler {

namespace {

// Larger kernels are no upscaling model's; they are left to OpenCV.
constexpr int MaxExtent = 16;

// Caught in From alone; other exceptions, such as OpenCV's own, pass on to From's caller.
struct Refusal {
    std::string text;
};

// True for an empty list too, so a layer that lists no paddings or dilations passes.
bool AllEqual(const std::vector<size_t>& values, size_t value)
{
    return std::all_of(values.begin(), values.end(), [value](size_t v) { return v == value; });
}

// The blob must be continuous because callers read it through one pointer as a flat array. The
// reference points into the layer, which must outlive it.
const cv::Mat& FloatBlob(const cv::dnn::Layer& layer, size_t index)
{
    if (layer.blobs.size() <= index || layer.blobs[index].type() != CV_32F || !layer.blobs[index].isContinuous()) {
        throw Refusal { "layer " + layer.name + " holds no float weights" };
    }
    return layer.blobs[index];
}

Convolution ReadConvolution(const cv::dnn::Layer& layer)
{
    const auto* convolution = dynamic_cast<const cv::dnn::BaseConvolutionLayer*>(&layer);
    if (!convolution || convolution->kernel_size.size() != 2) {
        throw Refusal { "layer " + layer.name + " is no two-dimensional convolution" };
    }
    const size_t size = convolution->kernel_size[0];
    const size_t dilation = convolution->dilations.empty() ? 1 : convolution->dilations[0];
    if (!AllEqual(convolution->kernel_size, size) || !AllEqual(convolution->dilations, dilation)
        || !AllEqual(convolution->strides, 1) || !AllEqual(convolution->pads_begin, 0)
        || !AllEqual(convolution->pads_end, 0) || !(convolution->padMode.empty() || convolution->padMode == "VALID")) {
        throw Refusal { "convolution " + layer.name + " is padded, strided or not square" };
    }
    // Run collects a kernel's row pointers in an array of MaxExtent, which this bound keeps from
    // overflowing: size 3 with dilation 7 spans 15 rows and passes, size 5 with dilation 4 spans
    // 17 and is refused.
    if ((size - 1) * dilation + 1 > size_t(MaxExtent)) {
        throw Refusal { "convolution " + layer.name + " is larger than the kernels take" };
    }
    const cv::Mat& weights = FloatBlob(layer, 0);
    if (weights.dims != 4 || weights.size[2] != int(size) || weights.size[3] != int(size)
        || weights.size[0] != convolution->numOutput || layer.blobs.size() > 2) {
        throw Refusal { "convolution " + layer.name + " has weights of another shape" };
    }
    const float* bias = nullptr;
    if (layer.blobs.size() == 2) {
        if (FloatBlob(layer, 1).total() != size_t(weights.size[0])) {
            throw Refusal { "convolution " + layer.name + " has a bias of another size" };
        }
        bias = layer.blobs[1].ptr<float>();
    }
    return Convolution(weights.size[1], weights.size[0], int(size), int(dilation), weights.ptr<float>(), bias);
}

// Inputs come back as layer objects, so the id is looked up by name. Exactly one input is
// required, which keeps the backward walk free of forks.
int InputOf(const cv::dnn::Net& net, int id)
{
    const std::vector<cv::Ptr<cv::dnn::Layer>> inputs = net.getLayerInputs(id);
    if (inputs.size() != 1) {
        throw Refusal { "layer " + net.getLayer(id)->name + " takes more than one input" };
    }
    return net.getLayerId(inputs.front()->name);
}

// The convolutions from the network's input (layer 0) up to layer `id`, first to last.
std::vector<Convolution> ReadChain(const cv::dnn::Net& net, int id)
{
    std::vector<Convolution> chain;
    // Slopes wait here because the backward walk meets a PReLU before the convolution that feeds
    // it.
    std::vector<float> slopes;
    for (; id != 0; id = InputOf(net, id)) {
        const cv::Ptr<cv::dnn::Layer> layer = net.getLayer(id);
        if (layer->type == "Identity") {
            continue;
        }
        // A second PReLU in a row finds slopes filled, falls through to the type check and is
        // refused.
        if (layer->type == "PReLU" && slopes.empty()) {
            const cv::Mat& blob = FloatBlob(*layer, 0);
            slopes.assign(blob.ptr<float>(), blob.ptr<float>() + blob.total());
            continue;
        }
        if (layer->type != "Convolution") {
            throw Refusal { "layer " + layer->name + " of type " + layer->type + " is no convolution" };
        }
        chain.push_back(ReadConvolution(*layer));
        if (!slopes.empty()) {
            Convolution& convolution = chain.back();
            if (slopes.size() == 1) {
                slopes.resize(size_t(convolution.outputs), slopes.front());
            }
            if (slopes.size() != size_t(convolution.outputs)) {
                throw Refusal { "the PReLU after " + layer->name + " has slopes of another number" };
            }
            convolution.slopes = std::move(slopes);
            // A moved-from vector has no promised content, and the checks on slopes rely on it
            // being empty.
            slopes.clear();
        }
    }
    // Slopes left over belong to a PReLU applied directly to the input, with no convolution to
    // carry them.
    if (chain.empty() || !slopes.empty()) {
        throw Refusal { "a branch does not begin with a convolution of the input" };
    }
    std::reverse(chain.begin(), chain.end());
    // Grouped convolutions fail this check as well: with 8 inputs in 2 groups the weights cover 4
    // inputs, not the 8 channels given.
    int channels = 1;
    for (const Convolution& convolution : chain) {
        if (convolution.inputs != channels) {
            throw Refusal { "a convolution takes another number of channels than it is given" };
        }
        channels = convolution.outputs;
    }
    return chain;
}

// Rows, and equally columns, lost between input and output: a 3x3 and then a 5x5 kernel take 2 + 4
// = 6.
int Consumed(const std::vector<Convolution>& chain)
{
    int consumed = 0;
    for (const Convolution& convolution : chain) {
        consumed += convolution.Extent() - 1;
    }
    return consumed;
}

} // namespace

std::unique_ptr<ConvolutionNetwork> ConvolutionNetwork::From(const cv::dnn::Net& net, std::string& reason)
{
    std::unique_ptr<ConvolutionNetwork> network(new ConvolutionNetwork);
    try {
        const std::vector<int> outputs = net.getUnconnectedOutLayers();
        if (outputs.size() != 1) {
            throw Refusal { "the network has more than one output" };
        }
        int id = outputs.front();
        while (net.getLayer(id)->type == "Identity") {
            id = InputOf(net, id);
        }
        if (net.getLayer(id)->type == "Eltwise") {
            // The sum of the branches; another operation is caught when the network is compared
            // with OpenCV's, for an element-wise layer does not tell which one it is.
            for (const cv::Ptr<cv::dnn::Layer>& input : net.getLayerInputs(id)) {
                network->m_chains.push_back(ReadChain(net, net.getLayerId(input->name)));
            }
        } else {
            network->m_chains.push_back(ReadChain(net, id));
        }
        const int consumed = Consumed(network->m_chains.front());
        network->m_outputs = network->m_chains.front().back().outputs;
        for (const Chain& chain : network->m_chains) {
            // Run adds rows finished in the same step, so branches may differ in depth but not in
            // total: two 3x3 kernels and one 5x5 kernel both consume 4.
            if (Consumed(chain) != consumed || chain.back().outputs != network->m_outputs) {
                throw Refusal { "the summed branches give pictures of other sizes" };
            }
        }
        if (consumed % 2 != 0) {
            throw Refusal { "the convolutions take an odd number of border pixels" };
        }
        network->m_border = consumed / 2;
    } catch (const Refusal& refusal) {
        reason = refusal.text;
        return nullptr;
    }
    network->m_kernel = ChooseRowKernel(false, &network->m_kernelName);
    return network;
}

// Replaces kernel and name together; the stored weights stay as they are. Run reads m_kernel, so
// call this before any thread runs the network.
void ConvolutionNetwork::UsePlainKernel()
{
    m_kernel = ChooseRowKernel(true, &m_kernelName);
}

// Changes no member: all rows live in scratch, so calls running side by side each need their own.
void ConvolutionNetwork::Run(
    const float* input, std::size_t inputStride, int rows, int columns, Scratch& scratch, const RowSink& sink) const
{
    const int inputRows = rows + 2 * m_border;
    const int inputColumns = columns + 2 * m_border;
    // Every layer's rows are as wide as the input's, with room for the columns the kernels
    // compute past the end.
    const size_t stride = size_t((inputColumns + RowStep - 1) / RowStep + 1) * RowStep;

    // Each layer keeps the rows the next one's kernel reads, the last one only its current row.
    struct Stage {
        size_t offset;
        int ring;
        size_t rowSize;
    };
    std::vector<std::vector<Stage>> stages(m_chains.size());
    size_t floats = 0;
    for (size_t c = 0; c < m_chains.size(); ++c) {
        const Chain& chain = m_chains[c];
        for (size_t i = 0; i < chain.size(); ++i) {
            // With a next kernel of extent 3, rows 4, 5 and 6 lie in slots 1, 2 and 0; row 7 then
            // overwrites row 4, which no later output row reads.
            const int ring = i + 1 < chain.size() ? chain[i + 1].Extent() : 1;
            const size_t rowSize = size_t(chain[i].outputs) * stride;
            stages[c].push_back({ floats, ring, rowSize });
            floats += size_t(ring) * rowSize;
        }
    }
    // The buffer only grows. Each call lays out its stages anew, and rows left from an earlier
    // tile are overwritten before they are read.
    if (scratch.memory.size() < floats) {
        // Zeros, so the columns past the end hold numbers from the start.
        scratch.memory.assign(floats, 0.0f);
    }
    float* const memory = scratch.memory.data();
    const auto rowOf = [memory](const Stage& stage, int row) {
        return memory + stage.offset + size_t(row % stage.ring) * stage.rowSize;
    };

    const float* lines[MaxExtent];
    for (int t = 0; t < inputRows; ++t) {
        // Input row t has come: every layer computes the row whose kernel it completes.
        const float* sum = nullptr;
        for (size_t c = 0; c < m_chains.size(); ++c) {
            const Chain& chain = m_chains[c];
            int consumed = 0;
            for (size_t i = 0; i < chain.size(); ++i) {
                const Convolution& layer = chain[i];
                consumed += layer.Extent() - 1;
                const int row = t - consumed;
                // Later layers have consumed at least as much, so they have no row to compute yet
                // either.
                if (row < 0) {
                    break;
                }
                // The last of these rows is t less what the earlier layers consumed, the one the
                // previous layer has just written, so layers must run first to last.
                for (int k = 0; k < layer.Extent(); ++k) {
                    lines[k] = i == 0 ? input + size_t(row + k) * inputStride : rowOf(stages[c][i - 1], row + k);
                }
                float* output = rowOf(stages[c][i], row);
                const bool last = i + 1 == chain.size();
                // The input has one channel, so its channel stride is never used.
                m_kernel({ &layer, lines, i == 0 ? 0 : stride, inputColumns - consumed, last ? sum : nullptr, stride,
                    output, stride });
                // The next chain adds this row to its own, so after the last chain sum points to
                // the total of all.
                if (last) {
                    sum = output;
                }
            }
        }
        // From this step on every chain reaches its last layer, so sum is set. The row is
        // overwritten in the next step, so the sink must use it before returning.
        if (t >= 2 * m_border) {
            sink(t - 2 * m_border, sum, stride);
        }
    }
}

} // namespace Upscaler
