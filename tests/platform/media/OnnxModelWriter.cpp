/*
 * Builds an ONNX model byte by byte in the protocol buffer wire format, without an ONNX or
 * protobuf library. A nested message needs its length in front, so each one is finished in a
 * string of its own and then put into its parent with Field. Weights, Convolution and Node append
 * complete graph entries to two member strings, and Bytes wraps copies of these into a graph and a
 * model. Nodes are written in the order of the calls, and ONNX wants a node after those whose
 * outputs it reads.
 */
#include "OnnxModelWriter.h"

#include <cstring>

namespace Zelmar {
namespace Test {

namespace {

// Protocol buffer fields: a key of field number and wire type, then a varint or a length and bytes.
void Varint(std::string& out, std::uint64_t value)
{
    // Seven bits go out at a time, lowest first, with the top bit set while more follow: 300
    // becomes AC 02.
    while (value >= 0x80) {
        out += char((value & 0x7f) | 0x80);
        value >>= 7;
    }
    out += char(value);
}

void Integer(std::string& out, int field, std::int64_t value)
{
    Varint(out, std::uint64_t(field) << 3);
    // A negative value wraps to a large unsigned one and takes ten bytes, as int64 fields expect.
    Varint(out, std::uint64_t(value));
}

void Field(std::string& out, int field, const std::string& bytes)
{
    Varint(out, (std::uint64_t(field) << 3) | 2);
    Varint(out, bytes.size());
    out += bytes;
}

std::string IntsAttribute(const std::string& name, const std::vector<std::int64_t>& values)
{
    constexpr int Ints = 7;
    std::string attribute;
    Field(attribute, 1, name);
    for (const std::int64_t value : values) {
        Integer(attribute, 8, value);
    }
    Integer(attribute, 20, Ints);
    return attribute;
}

// A float tensor of N x channels x H x W, H and W left open.
std::string ValueInfo(const std::string& name, int channels)
{
    std::string shape;
    // The empty name marks the channel place, which gets a fixed number where the others get a
    // name.
    for (const char* open : { "batch", "", "height", "width" }) {
        std::string dimension;
        if (*open) {
            Field(dimension, 2, open);
        } else {
            Integer(dimension, 1, channels);
        }
        Field(shape, 1, dimension);
    }
    std::string tensor;
    Integer(tensor, 1, 1);
    Field(tensor, 2, shape);
    std::string type;
    Field(type, 1, tensor);
    std::string info;
    Field(info, 1, name);
    Field(info, 2, type);
    return info;
}

} // namespace

void OnnxModelWriter::Weights(
    const std::string& name, const std::vector<std::int64_t>& dims, const std::vector<float>& values)
{
    constexpr int Float = 1;
    std::string tensor;
    for (const std::int64_t dim : dims) {
        Integer(tensor, 1, dim);
    }
    Integer(tensor, 2, Float);
    Field(tensor, 8, name);
    // Raw tensor data is little-endian, so copying the floats as they lie in memory needs a
    // little-endian host.
    std::string raw(values.size() * sizeof(float), '\0');
    std::memcpy(&raw[0], values.data(), raw.size());
    Field(tensor, 9, raw);
    Field(m_weights, 5, tensor);
}

void OnnxModelWriter::Convolution(const std::string& input, const std::string& weights, const std::string& bias,
    const std::string& output, int size, int dilation, int padding)
{
    std::string node;
    Field(node, 1, input);
    Field(node, 1, weights);
    // The bias is Conv's optional third input; an empty name leaves it out.
    if (!bias.empty()) {
        Field(node, 1, bias);
    }
    Field(node, 2, output);
    Field(node, 3, output);
    Field(node, 4, "Conv");
    Field(node, 5, IntsAttribute("kernel_shape", { size, size }));
    Field(node, 5, IntsAttribute("dilations", { dilation, dilation }));
    Field(node, 5, IntsAttribute("strides", { 1, 1 }));
    // Pads list both starts, then both ends. Size 3 with dilation 2 spans 5 pixels, so padding 2
    // keeps height and width.
    Field(node, 5, IntsAttribute("pads", { padding, padding, padding, padding }));
    Field(m_nodes, 1, node);
}

void OnnxModelWriter::Node(const std::string& type, const std::vector<std::string>& inputs, const std::string& output)
{
    std::string node;
    for (const std::string& input : inputs) {
        Field(node, 1, input);
    }
    Field(node, 2, output);
    Field(node, 3, output);
    Field(node, 4, type);
    Field(m_nodes, 1, node);
}

std::vector<std::uint8_t> OnnxModelWriter::Bytes(int outputs) const
{
    std::string graph = m_nodes;
    Field(graph, 2, "test");
    graph += m_weights;
    Field(graph, 11, ValueInfo("input", 1));
    Field(graph, 12, ValueInfo("output", outputs));
    std::string opset;
    // No domain is written, which selects the default ONNX operators.
    Integer(opset, 2, 11);
    std::string model;
    Integer(model, 1, 6);
    Field(model, 2, "test");
    Field(model, 7, graph);
    Field(model, 8, opset);
    return std::vector<std::uint8_t>(model.begin(), model.end());
}

} // namespace Test
} // namespace Zelmar
