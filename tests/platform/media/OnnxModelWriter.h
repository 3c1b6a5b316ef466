#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar {
namespace Test {

// Writes small ONNX files (opset 11) from scratch: float weights and nodes over named tensors,
// with one input "input" of N x 1 x H x W floats and one output "output", for tests that need a
// network of a given shape.
class OnnxModelWriter {
public:
    void Weights(const std::string& name, const std::vector<std::int64_t>& dims, const std::vector<float>& values);
    // A convolution with a square kernel of the weights' size, stride 1.
    void Convolution(const std::string& input, const std::string& weights, const std::string& bias,
        const std::string& output, int size, int dilation = 1, int padding = 0);
    // A node without attributes: "PRelu", "Add", "Sub"...
    void Node(const std::string& type, const std::vector<std::string>& inputs, const std::string& output);

    // The file; `outputs` is the output's number of channels.
    std::vector<std::uint8_t> Bytes(int outputs) const;

private:
    std::string m_nodes;
    std::string m_weights;
};

} // namespace Test
} // namespace Zelmar
