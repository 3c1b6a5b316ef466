#pragma once

#include "media/Engine/LibavPointers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

// The neural frame step of the resizer. The model works on the luma plane: it takes the plane as
// N x 1 x (H + 2b) x (W + 2b) floats in 0..1, padded by its border b, and gives N x s*s x H x W,
// one channel per sub-pixel position, rearranged here into the picture s times larger. The factor
// and the border are learnt from the model by one small trial run when it is loaded. Chroma planes
// are scaled by bicubic interpolation. Frames are planar 8-bit YUV (see Takes).
class NeuralResizer {
public:
    // model: the ONNX file's bytes. Throws EngineFailure (INTERNAL_ERROR) for an empty, damaged or
    // unusable model, and for one whose factor is not 2, 4 or 8.
    explicit NeuralResizer(const std::vector<std::uint8_t>& model);
    ~NeuralResizer();
    NeuralResizer(const NeuralResizer&) = delete;
    NeuralResizer& operator=(const NeuralResizer&) = delete;

    int Factor() const;
    // What runs the network: "convolution kernels (...)" or "OpenCV dnn (why)".
    std::string Runtime() const;

    // Whether frames of this pixel format can be upscaled as they are.
    static bool Takes(int format);
    // The pixel format frames of `format` are converted to before the step.
    static AVPixelFormat WorkFormat(int format);

    // A new frame, Factor() times wider and higher, with the properties (pts, aspect, colour) of
    // `frame`. Throws EngineFailure: INVALID_FRAME_PARAMETERS for a format outside Takes,
    // MEMORY_FILTER_NOT_ENOUGH when no frame can be allocated, TRANSCODING_EXCEPTION when the
    // model fails on the frame.
    FramePtr Process(const AVFrame& frame);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Proc
} // namespace Zelmar
