#!/usr/bin/python3
"""Writes the constructed 8x upscaling model resources/AI/Upscaling/ecbsr_x8.onnx.

The 2x and 4x models are trained networks made by train_ecbsr.py; this script leaves them alone
unless asked for their factors (`make_ecbsr_models.py [folder] [factors...]`), which would replace
them by constructed ones. The 8x file is kept for the engine, which takes 8x models: the upscaling
tool itself enlarges 8x with the plain resize.

Each model works on the luma plane only. Its input is N x 1 x (H + 6) x (W + 6) floats in 0..1,
the picture with three pixels of replicated border on every side (the caller pads); its output is
N x s*s x H x W, one channel per sub-pixel position (channel dy * s + dx holds the output pixel
(y * s + dy, x * s + dx)), which the caller rearranges into the (H * s) x (W * s) picture. The
convolutions are unpadded, so H and W are free: one file serves every frame size.

The weights are constructed, not trained. Two branches are added:
- the interpolation branch, one 7x7 convolution per sub-pixel position holding the separable
  Lanczos-3 weights of that position's phase;
- a sharpening residual: the horizontal and vertical second differences of the input (3x3), each
  interpolated with the bicubic weights of the phase (5x5) and subtracted with a small gain, which
  is an unsharp mask applied at the output resolution.
The result is a deterministic interpolation a little crisper than bicubic. Only Conv and Add nodes
are used, which OpenCV's ONNX importer takes with dynamic sizes.

Run with /usr/bin/python3; it installs python3-onnx and python3-numpy through apt when missing.
"""

import math
import os
import subprocess
import sys


def ensure_modules():
    try:
        import numpy  # noqa: F401
        import onnx  # noqa: F401
    except ImportError:
        subprocess.check_call(["apt-get", "install", "-y", "python3-onnx", "python3-numpy"])


ensure_modules()

import numpy as np  # noqa: E402
import onnx  # noqa: E402
from onnx import TensorProto, helper, numpy_helper  # noqa: E402

BORDER = 3
SHARPEN_GAIN = 0.1


def sinc(x):
    return 1.0 if x == 0.0 else math.sin(math.pi * x) / (math.pi * x)


def lanczos3(x):
    return sinc(x) * sinc(x / 3.0) if abs(x) < 3.0 else 0.0


def cubic(x, a=-0.5):
    x = abs(x)
    if x < 1.0:
        return (a + 2.0) * x ** 3 - (a + 3.0) * x ** 2 + 1.0
    if x < 2.0:
        return a * x ** 3 - 5.0 * a * x ** 2 + 8.0 * a * x - 4.0 * a
    return 0.0


def phase_offset(position, scale):
    # Pixel centres line up as in libswscale: output pixel i sits at (i + 0.5) / s - 0.5 in input pixels.
    return (position + 0.5) / scale - 0.5


def taps(kernel, radius, offset):
    weights = np.array([kernel(m - offset) for m in range(-radius, radius + 1)], dtype=np.float64)
    return weights / weights.sum()


def build(scale):
    phases = scale * scale
    interpolation = np.zeros((phases, 1, 7, 7), dtype=np.float64)
    residual = np.zeros((phases, 2, 5, 5), dtype=np.float64)
    for dy in range(scale):
        for dx in range(scale):
            channel = dy * scale + dx
            ty, tx = phase_offset(dy, scale), phase_offset(dx, scale)
            interpolation[channel, 0] = np.outer(taps(lanczos3, 3, ty), taps(lanczos3, 3, tx))
            bicubic = np.outer(taps(cubic, 2, ty), taps(cubic, 2, tx))
            residual[channel, 0] = -SHARPEN_GAIN * bicubic
            residual[channel, 1] = -SHARPEN_GAIN * bicubic

    differences = np.zeros((2, 1, 3, 3), dtype=np.float64)
    differences[0, 0, 1] = [1.0, -2.0, 1.0]
    differences[1, 0, :, 1] = [1.0, -2.0, 1.0]

    initializers = [
        numpy_helper.from_array(interpolation.astype(np.float32), "interpolation.weight"),
        numpy_helper.from_array(differences.astype(np.float32), "differences.weight"),
        numpy_helper.from_array(residual.astype(np.float32), "residual.weight"),
    ]
    nodes = [
        helper.make_node("Conv", ["input", "interpolation.weight"], ["interpolated"], kernel_shape=[7, 7],
                         name="interpolation"),
        helper.make_node("Conv", ["input", "differences.weight"], ["edges"], kernel_shape=[3, 3],
                         name="differences"),
        helper.make_node("Conv", ["edges", "residual.weight"], ["sharpening"], kernel_shape=[5, 5],
                         name="residual"),
        helper.make_node("Add", ["interpolated", "sharpening"], ["output"], name="sum"),
    ]
    graph = helper.make_graph(
        nodes, "ecbsr_x%d" % scale,
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, ["batch", 1, "padded_height", "padded_width"])],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, ["batch", phases, "height", "width"])],
        initializers)
    model = helper.make_model(graph, producer_name="make_ecbsr_models",
                              opset_imports=[helper.make_opsetid("", 11)])
    model.ir_version = 6
    model.doc_string = ("Luma x%d upscaler, constructed weights: Lanczos-3 phases plus a small bicubic-"
                        "interpolated unsharp residual; input padded by %d pixels." % (scale, BORDER))
    onnx.checker.check_model(model)
    return model


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "AI", "Upscaling")
    scales = [int(value) for value in sys.argv[2:]] or [8]
    os.makedirs(folder, exist_ok=True)
    for scale in scales:
        path = os.path.join(folder, "ecbsr_x%d.onnx" % scale)
        with open(path, "wb") as output:
            output.write(build(scale).SerializeToString())
        print(path)


if __name__ == "__main__":
    main()
