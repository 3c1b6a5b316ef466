#!/usr/bin/python3
"""Trains the neural upscaling models resources/AI/Upscaling/ecbsr_x2.onnx, ecbsr_x4.onnx and ecbsr_x8.onnx.

The network is an ECBSR-style super-resolution net on the luma plane: a head block, BLOCKS body
blocks of CHANNELS features and a tail block giving s*s channels, PReLU between blocks (4 blocks
of 12 features for 2x, which keeps a 1280x720 frame within 100 ms in the program; 4 blocks of 16
features for 4x; 5 blocks of 20 features for 8x, whose tail has 64 channels). Each block
is an edge-oriented convolution block while training: a 3x3 convolution, a 1x1 expansion followed by
a 3x3 squeeze, 1x1 convolutions followed by fixed Sobel-x, Sobel-y and Laplacian filters with learnt
per-channel scales, and (in the body) the identity. All branches are linear, so each block is
re-parameterised into ONE plain 3x3 convolution; the training forward pass already runs that merged
convolution (the same function and gradients as running the branches one by one, at the cost of a
plain network). Beside the blocks, a linear skip convolution starts as bicubic interpolation, so
the blocks learn the detail bicubic misses.

The file contract the program relies on:
- input N x 1 x (H + 2 * BORDER) x (W + 2 * BORDER) floats in 0..1, the 8-bit luma plane divided by
  255 with BORDER pixels of replicated border on every side, added by the caller;
- output N x s*s x H x W, one channel per sub-pixel position: channel dy * s + dx holds the output
  pixel (y * s + dy, x * s + dx); the caller rearranges them (depth-to-space) and rounds;
- only Conv, PRelu and Add nodes with unpadded convolutions, so any H and W work with one file
  (OpenCV's ONNX importer takes no depth-to-space node with a dynamic size).
BORDER is BLOCKS + 2, one pixel per 3x3 convolution; the program reads it from the output size.

Pictures: the Debian packages of WALLPAPERS. A run trains on --packages (by default
plasma-workspace-wallpapers, ukui-wallpapers and sway-backgrounds) and holds out --held-out (by
default the camera photographs of lomiri-wallpapers-16.04, with close-ups before out-of-focus
backgrounds and JPEG artefacts, lomiri-wallpapers-20.04, and the twelve photographs of
mate-backgrounds, smooth and low in texture: skies, blurred backgrounds, bare wood, leaves; that
package's drawings and renders are left out, PHOTOGRAPH_FOLDERS); the log gives the gain over bicubic
of every held-out picture and of every held-out package by itself, and a model is judged by its
lowest package gain. gnome-backgrounds (patterns and pixel art) lowered the gain on photographs in
earlier runs and is left out of both. The script installs the packages, with python3-torch,
python3-onnx, python3-numpy and python3-pil. Pictures of one wallpaper (its sizes and dark variant)
form one group, its largest picture standing for it. Each picture becomes luma (ITU-R 601), reduced
so its longer side is at most MAX_SIDE; its low-resolution input is PIL's bicubic reduction
(antialiased) rounded to 8 bits. Beside each training picture, --degrade of the training is taken
from three variants of it, as cameras also give pictures: slightly out of focus (a Gaussian blur),
JPEG-compressed, and both (--noise adds a fourth, out of focus with sensor grain); each variant is
then reduced like any picture. Most training pictures are renders; --photographs weighs the camera
photographs among them (PHOTOGRAPHS, chosen by looking at them) that many times more per pixel.
Training takes random aligned patches with random flips and quarter turns, L1 loss, Adam with a
cosine schedule; --init
trains an exported model further instead of starting from scratch, and --measure only reports the
held-out gains of an exported file, read back from its own weights. PSNR is measured on 8-bit
results with SHAVE * s pixels of border left out, bicubic being PIL's bicubic enlargement of the
same input.

The run is deterministic for a given thread count (fixed seeds, deterministic algorithms).

    /usr/bin/python3 tools/models/train_ecbsr.py --scale 2|4|8 [--iterations N] [--threads 2]

The shipped files: 2x by `--scale 2 --threads 6` with the defaults (6 threads, for the figures
epoch by epoch depend on the thread count), 8x by `--scale 8` with the defaults and 4x by
`--scale 4 --stop 13000` (the first 13,000 iterations of its schedule), both with 2 threads. The
logs beside this script are those runs': the 2x and 8x logs as the runs wrote them (to another
folder first, hence the paths in their last lines); the 4x log up to the iteration where it stopped,
followed by `--measure` of the shipped file. measure_ecbsr_x4.log and measure_ecbsr_x8.log measure
the 4x and 8x files on every held-out package, mate-backgrounds among them. On the held-out
packages the files gain at least +1.72 dB (2x), +1.56 dB (4x) and +1.02 dB (8x) over bicubic, and
+0.07, +0.24 and +0.14 dB on their lowest picture. trials/ holds the logs of the 2x runs that chose
the shape and the training of the shipped file (trials/index.txt says what each one tried).
"""

import argparse
import hashlib
import io
import math
import re
import os
import subprocess
import sys
import time

PACKAGES = ["python3-torch", "python3-onnx", "python3-numpy", "python3-pil"]
# The seven packages of pictures the project may use; a run trains on some and holds the others out.
WALLPAPERS = ["plasma-workspace-wallpapers", "ukui-wallpapers", "lomiri-wallpapers-20.04", "gnome-backgrounds",
              "sway-backgrounds", "lomiri-wallpapers-16.04", "mate-backgrounds"]
# Packages that mix photographs with drawings and renders: only the folder of photographs is taken.
PHOTOGRAPH_FOLDERS = {"mate-backgrounds": "/usr/share/backgrounds/mate/nature/"}
DEFAULT_TRAINING = ["plasma-workspace-wallpapers", "ukui-wallpapers", "sway-backgrounds"]
# The camera photographs among the training pictures (the others are drawings and renders), by
# group: --photographs weighs them more, as the pictures people enlarge are mostly photographs.
PHOTOGRAPHS = ["bythewater", "coldripple", "colorfulcups", "darkesthour", "eveningglow", "fallenleaf", "grey", "kite",
               "onestandsout", "path", "summer_1am"]
# Camera photographs no training sees, among them close-ups with out-of-focus backgrounds and JPEG
# artefacts, and (mate-backgrounds) smooth, low-texture ones: skies, blurred backgrounds, bare wood
# and leaves. A model is judged by its lowest gain on these packages, each taken by itself.
DEFAULT_HELD_OUT = ["lomiri-wallpapers-16.04", "lomiri-wallpapers-20.04", "mate-backgrounds"]


def ensure_packages():
    missing = [package for package in PACKAGES + WALLPAPERS
               if subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], capture_output=True,
                                 text=True).stdout.strip() != "install ok installed"]
    if missing:
        root = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.check_call(root + ["apt-get", "install", "-y"] + missing)


ensure_packages()

import numpy as np  # noqa: E402
import torch  # noqa: E402
import torch.nn as nn  # noqa: E402
import torch.nn.functional as F  # noqa: E402
from PIL import Image, ImageFilter  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Per factor: the shipped networks' shapes and training.
DEFAULT_BLOCKS = {2: 4, 4: 4, 8: 5}
DEFAULT_CHANNELS = {2: 12, 4: 16, 8: 20}
DEFAULT_PATCH = {2: 48, 4: 32, 8: 16}
DEFAULT_ITERATIONS = {2: 10000, 4: 18000, 8: 20000}
BLOCKS = 4
CHANNELS = 16
BORDER = BLOCKS + 2
MAX_SIDE = 1920
SHAVE = 1
SEED = 20261227
EXTENSIONS = (".png", ".jpg", ".jpeg", ".webp")

Image.MAX_IMAGE_PIXELS = None


# ---------------------------------------------------------------------------------------------
# Pictures

def package_pictures(packages):
    """(group, variant, path) of every wallpaper picture of the packages, screenshots left out."""
    pictures = []
    for package in packages:
        files = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True,
                               check=True).stdout.split("\n")
        folder = PHOTOGRAPH_FOLDERS.get(package, "/")
        for path in files:
            if not path.lower().endswith(EXTENSIONS) or "screenshot" in os.path.basename(path).lower():
                continue
            if not path.startswith(folder):
                continue
            if not os.path.isfile(path):
                continue
            parts = path.split("/")
            if "wallpapers" in parts and "contents" in parts:
                group = parts[parts.index("contents") - 1]
                variant = parts[parts.index("contents") + 1]
            else:
                # One picture in several sizes and orientations is one group.
                group = re.sub(r"(_\d+x\d+)?(_portrait)?$", "", os.path.splitext(os.path.basename(path))[0].lower())
                variant = ""
            pictures.append((group, variant, path))
    return pictures


def choose_pictures(packages):
    """The largest picture of each group and variant; returns [(group, path)] sorted."""
    best = {}
    for group, variant, path in package_pictures(packages):
        with Image.open(path) as image:
            area = image.size[0] * image.size[1]
        key = (group, variant)
        if key not in best or area > best[key][0] or (area == best[key][0] and path < best[key][1]):
            best[key] = (area, path)
    return sorted((group, path) for (group, _), (_, path) in best.items())


def load_luma(path):
    with Image.open(path) as image:
        image = image.convert("RGB").convert("L")
        width, height = image.size
        if max(width, height) > MAX_SIDE:
            ratio = MAX_SIDE / max(width, height)
            image = image.resize((max(1, round(width * ratio)), max(1, round(height * ratio))), Image.BICUBIC)
        width, height = image.size
        # Sides divisible by every factor keep the low-resolution grid aligned.
        image = image.crop((0, 0, width - width % 4, height - height % 4))
        return np.asarray(image, dtype=np.uint8).copy()


def load_dataset(cache_folder, packages, held_out):
    """Training pictures [(group, path, picture)] and held-out ones [(package, group, path, picture)],
    from the cache of decoded luma when it is there."""
    training_chosen = choose_pictures(packages)
    validation_chosen = [(package, group, path) for package in held_out for group, path in choose_pictures([package])]
    chosen = training_chosen + [(group, path) for _, group, path in validation_chosen]
    names = ["%s|%s" % (group, path) for group, path in chosen]
    # One cache per set of pictures, so runs on different packages keep theirs.
    digest = hashlib.sha1("\n".join(names).encode()).hexdigest()[:10]
    cache = os.path.join(cache_folder, "luma_%d_%s.npz" % (MAX_SIDE, digest))
    pictures = None
    if os.path.exists(cache):
        stored = np.load(cache, allow_pickle=False)
        if list(stored["names"]) == names:
            pictures = [stored["picture_%d" % i] for i in range(len(names))]
    if pictures is None:
        pictures = [load_luma(path) for _, path in chosen]
        os.makedirs(cache_folder, exist_ok=True)
        arrays = {"picture_%d" % i: picture for i, picture in enumerate(pictures)}
        np.savez(cache + ".part.npz", names=np.array(names), **arrays)
        os.replace(cache + ".part.npz", cache)
    count = len(training_chosen)
    training = [(group, path, picture) for (group, path), picture in zip(training_chosen, pictures[:count])]
    validation = [(package, group, path, picture)
                  for (package, group, path), picture in zip(validation_chosen, pictures[count:])]
    return training, validation


def degraded_variants(picture, rng, fraction, noisy=False):
    """The picture as a camera might also have given it: slightly out of focus, JPEG-compressed, or
    both, and with `noisy` also out of focus with the grain of a sensor, as [(picture, weight)]. The
    low-resolution input is made from each variant in turn, as from any photograph; together the
    variants weigh `fraction` of the picture."""
    if fraction <= 0.0:
        return [(picture, 1.0)]
    image = Image.fromarray(picture)
    sigma = float(rng.uniform(0.4, 1.2))
    quality = int(rng.integers(55, 91))
    blurred = image.filter(ImageFilter.GaussianBlur(sigma))

    def jpeg(source):
        buffer = io.BytesIO()
        source.save(buffer, format="JPEG", quality=quality)
        buffer.seek(0)
        with Image.open(buffer) as decoded:
            return np.asarray(decoded.convert("L"), dtype=np.uint8).copy()

    variants = [np.asarray(blurred, dtype=np.uint8).copy(), jpeg(image), jpeg(blurred)]
    if noisy:
        # Grain that the reduction mostly averages away: the network learns to leave it out rather
        # than to sharpen it.
        grain = rng.normal(0.0, float(rng.uniform(1.0, 4.0)), picture.shape)
        variants.append(np.clip(np.rint(variants[0] + grain), 0, 255).astype(np.uint8))
    return [(picture, 1.0 - fraction)] + [(variant, fraction / len(variants)) for variant in variants]


def rescaled(picture, factor):
    """The picture reduced by the factor (antialiased bicubic), its sides kept divisible by 4."""
    if factor == 1.0:
        return picture
    height, width = picture.shape
    image = Image.fromarray(picture).resize((max(4, round(width * factor)), max(4, round(height * factor))),
                                            Image.BICUBIC)
    width, height = image.size
    return np.asarray(image.crop((0, 0, width - width % 4, height - height % 4)), dtype=np.uint8).copy()


def aligned(picture, scale):
    """The picture cropped so both sides divide by the factor."""
    height, width = picture.shape
    return picture[:height - height % scale, :width - width % scale]


def reduce(picture, scale):
    image = Image.fromarray(picture)
    return np.asarray(image.resize((picture.shape[1] // scale, picture.shape[0] // scale), Image.BICUBIC),
                      dtype=np.uint8).copy()


def enlarge_bicubic(small, scale):
    image = Image.fromarray(small)
    return np.asarray(image.resize((small.shape[1] * scale, small.shape[0] * scale), Image.BICUBIC),
                      dtype=np.uint8)


def psnr(a, b, shave):
    a = a[shave:-shave, shave:-shave].astype(np.float64)
    b = b[shave:-shave, shave:-shave].astype(np.float64)
    mse = np.mean((a - b) ** 2)
    return 99.0 if mse == 0 else 10.0 * math.log10(255.0 ** 2 / mse)


class PatchSampler:
    """Aligned random patches of (input with border, target) with flips and quarter turns."""

    def __init__(self, pairs, scale, size, seed, weights=None):
        self.pairs = pairs
        self.scale = scale
        self.size = size
        self.rng = np.random.default_rng(seed)
        areas = np.array([small.shape[0] * small.shape[1] for _, small in pairs], dtype=np.float64)
        if weights is not None:
            areas = areas * np.asarray(weights, dtype=np.float64)
        self.weights = areas / areas.sum()

    def batch(self, count):
        inside = self.size + 2 * BORDER
        s = self.scale
        inputs = np.empty((count, 1, inside, inside), dtype=np.float32)
        targets = np.empty((count, 1, self.size * s, self.size * s), dtype=np.float32)
        for n in range(count):
            large, small = self.pairs[self.rng.choice(len(self.pairs), p=self.weights)]
            y = int(self.rng.integers(0, small.shape[0] - inside + 1))
            x = int(self.rng.integers(0, small.shape[1] - inside + 1))
            patch = small[y:y + inside, x:x + inside]
            target = large[(y + BORDER) * s:(y + BORDER + self.size) * s, (x + BORDER) * s:(x + BORDER + self.size) * s]
            turns = int(self.rng.integers(0, 4))
            flip = bool(self.rng.integers(0, 2))
            patch, target = np.rot90(patch, turns), np.rot90(target, turns)
            if flip:
                patch, target = patch[:, ::-1], target[:, ::-1]
            inputs[n, 0] = patch
            targets[n, 0] = target
        return torch.from_numpy(inputs / 255.0), torch.from_numpy(targets / 255.0)


# ---------------------------------------------------------------------------------------------
# Network

SOBEL_X = [[1.0, 0.0, -1.0], [2.0, 0.0, -2.0], [1.0, 0.0, -1.0]]
SOBEL_Y = [[1.0, 2.0, 1.0], [0.0, 0.0, 0.0], [-1.0, -2.0, -1.0]]
LAPLACIAN = [[0.0, 1.0, 0.0], [1.0, -4.0, 1.0], [0.0, 1.0, 0.0]]


class EdgeBlock(nn.Module):
    """An edge-oriented convolution block, unpadded; Merged() gives its single 3x3 convolution."""

    def __init__(self, inputs, outputs, expansion=2, identity=False):
        super().__init__()
        self.inputs, self.outputs = inputs, outputs
        self.identity = identity and inputs == outputs
        middle = inputs * expansion if inputs > 1 else outputs * expansion
        self.plain = nn.Conv2d(inputs, outputs, 3)
        self.expand = nn.Conv2d(inputs, middle, 1)
        self.squeeze = nn.Conv2d(middle, outputs, 3)
        self.edge_in = nn.ModuleList([nn.Conv2d(inputs, outputs, 1) for _ in range(3)])
        self.edge_scale = nn.ParameterList([nn.Parameter(torch.randn(outputs) * 1e-3) for _ in range(3)])
        self.edge_bias = nn.ParameterList([nn.Parameter(torch.zeros(outputs)) for _ in range(3)])
        self.register_buffer("masks", torch.tensor([SOBEL_X, SOBEL_Y, LAPLACIAN]))

    def merged(self):
        weight = self.plain.weight
        bias = self.plain.bias
        # 1x1 then 3x3: the 3x3 kernels mixed through the 1x1 weights; the 1x1 bias passes the 3x3 sums.
        a = self.expand.weight[:, :, 0, 0]
        weight = weight + torch.einsum("omhw,mi->oihw", self.squeeze.weight, a)
        bias = bias + self.squeeze.bias + torch.einsum("omhw,m->o", self.squeeze.weight, self.expand.bias)
        for k in range(3):
            mask = self.masks[k]
            scale = self.edge_scale[k]
            a = self.edge_in[k].weight[:, :, 0, 0]
            weight = weight + (scale[:, None] * a)[:, :, None, None] * mask[None, None]
            bias = bias + self.edge_bias[k] + scale * self.edge_in[k].bias * mask.sum()
        if self.identity:
            delta = torch.zeros_like(weight)
            delta[torch.arange(self.outputs), torch.arange(self.outputs), 1, 1] = 1.0
            weight = weight + delta
        return weight, bias

    def forward(self, x):
        weight, bias = self.merged()
        return F.conv2d(x, weight, bias)


def cubic(x, a=-0.5):
    x = abs(x)
    if x < 1.0:
        return (a + 2.0) * x ** 3 - (a + 3.0) * x ** 2 + 1.0
    if x < 2.0:
        return a * x ** 3 - 5.0 * a * x ** 2 + 8.0 * a * x - 4.0 * a
    return 0.0


def bicubic_skip_weights(scale):
    """A (2 * BORDER + 1)^2 kernel per sub-pixel position holding that phase's bicubic weights."""
    side = 2 * BORDER + 1
    weights = np.zeros((scale * scale, 1, side, side), dtype=np.float64)
    for dy in range(scale):
        for dx in range(scale):
            rows = []
            for position in (dy, dx):
                offset = (position + 0.5) / scale - 0.5
                taps = np.array([cubic(m - offset) for m in range(-2, 3)])
                rows.append(taps / taps.sum())
            weights[dy * scale + dx, 0, BORDER - 2:BORDER + 3, BORDER - 2:BORDER + 3] = np.outer(rows[0], rows[1])
    return torch.tensor(weights, dtype=torch.float32)


class Upscaler(nn.Module):
    def __init__(self, scale):
        super().__init__()
        self.scale = scale
        blocks = [EdgeBlock(1, CHANNELS)]
        blocks += [EdgeBlock(CHANNELS, CHANNELS, identity=True) for _ in range(BLOCKS)]
        blocks.append(EdgeBlock(CHANNELS, scale * scale))
        self.blocks = nn.ModuleList(blocks)
        self.activations = nn.ModuleList([nn.PReLU(CHANNELS, init=0.25) for _ in range(BLOCKS + 1)])
        self.skip = nn.Conv2d(1, scale * scale, 2 * BORDER + 1, bias=False)
        # The skip stays bicubic: trained along, its many taps jitter with every step of the optimiser
        # and blur what the blocks add.
        self.skip.weight.requires_grad_(False)
        with torch.no_grad():
            self.skip.weight.copy_(bicubic_skip_weights(scale))
            tail = self.blocks[-1]
            for parameter in tail.parameters():
                parameter.mul_(0.01)

    def forward(self, x):
        y = x
        for block, activation in zip(self.blocks[:-1], self.activations):
            y = activation(block(y))
        return self.blocks[-1](y) + self.skip(x)

    def plain(self):
        """The re-parameterised network: one Conv per block, PReLU, and the skip Conv."""
        return PlainUpscaler(self)


class PlainUpscaler(nn.Module):
    def __init__(self, trained):
        super().__init__()
        convolutions = []
        with torch.no_grad():
            for block in trained.blocks:
                weight, bias = block.merged()
                conv = nn.Conv2d(block.inputs, block.outputs, 3)
                conv.weight.copy_(weight)
                conv.bias.copy_(bias)
                convolutions.append(conv)
        self.convolutions = nn.ModuleList(convolutions)
        self.activations = nn.ModuleList([nn.PReLU(CHANNELS) for _ in range(BLOCKS + 1)])
        self.activations.load_state_dict(trained.activations.state_dict())
        # The bicubic skip has 5x5 taps in a (2 * BORDER + 1)^2 kernel; run as that kernel it cost more
        # than any block. The file holds it as a crop to the taps' window (a dilated 3x3 convolution
        # passing the centre) and a 5x5 convolution.
        weight = trained.skip.weight.detach()
        inner = weight[:, :, BORDER - 2:BORDER + 3, BORDER - 2:BORDER + 3]
        if float(weight.abs().sum() - inner.abs().sum()) > 1e-6:
            raise RuntimeError("The skip convolution has taps outside its 5x5 window")
        self.crop = nn.Conv2d(1, 1, 3, dilation=BORDER - 2, bias=False)
        self.skip = nn.Conv2d(1, trained.scale * trained.scale, 5, bias=False)
        with torch.no_grad():
            self.crop.weight.zero_()
            self.crop.weight[0, 0, 1, 1] = 1.0
            self.skip.weight.copy_(inner)
        self.crop.weight.requires_grad_(False)
        self.skip.weight.requires_grad_(False)

    def forward(self, x):
        y = x
        for conv, activation in zip(self.convolutions[:-1], self.activations):
            y = activation(conv(y))
        return self.convolutions[-1](y) + self.skip(self.crop(x))


def load_plain(trained_shape, path):
    """A PlainUpscaler holding the weights of an exported file, to train further from."""
    import onnx
    from onnx import numpy_helper
    model = onnx.load(path)
    values = {initializer.name: numpy_helper.to_array(initializer) for initializer in model.graph.initializer}
    plain = trained_shape.plain()
    convolutions, slopes, skip = [], [], None
    for node in model.graph.node:
        if node.op_type == "Conv":
            weight = values[node.input[1]]
            dilated = any(attribute.name == "dilations" and max(attribute.ints) > 1 for attribute in node.attribute)
            if dilated:
                continue  # the crop in front of the skip
            if len(node.input) < 3:
                # The skip: 5x5 taps, or (in older files) the same taps inside the whole border's kernel.
                side = weight.shape[-1]
                skip = weight[:, :, (side - 5) // 2:(side + 5) // 2, (side - 5) // 2:(side + 5) // 2]
            else:
                convolutions.append((weight, values[node.input[2]]))
        elif node.op_type == "PRelu":
            slopes.append(values[node.input[1]].reshape(-1))
    if len(convolutions) != len(plain.convolutions) or len(slopes) != len(plain.activations) or skip is None:
        raise RuntimeError("%s is not a network of %d blocks" % (path, BLOCKS))
    with torch.no_grad():
        for conv, (weight, bias) in zip(plain.convolutions, convolutions):
            conv.weight.copy_(torch.from_numpy(weight.copy()))
            conv.bias.copy_(torch.from_numpy(bias.copy()))
        for activation, slope in zip(plain.activations, slopes):
            activation.weight.copy_(torch.from_numpy(slope.copy()))
        plain.skip.weight.copy_(torch.from_numpy(skip.copy()))
    plain.skip.weight.requires_grad_(False)
    return plain


def depth_to_space(channels, scale):
    n, phases, height, width = channels.shape
    return channels.reshape(n, scale, scale, height, width).permute(0, 3, 1, 4, 2).reshape(
        n, height * scale, width * scale)


def upscale(model, small, scale, rows=256):
    """The model's 8-bit enlargement of an 8-bit picture, padded and rounded as the program does."""
    padded = np.pad(small, BORDER, mode="edge").astype(np.float32) / 255.0
    height, width = small.shape
    result = np.empty((height * scale, width * scale), dtype=np.uint8)
    with torch.no_grad():
        for top in range(0, height, rows):
            count = min(rows, height - top)
            band = torch.from_numpy(padded[top:top + count + 2 * BORDER][None, None].copy())
            out = depth_to_space(model(band), scale)[0].numpy()
            result[top * scale:(top + count) * scale] = np.clip(out * 255.0 + 0.5, 0, 255).astype(np.uint8)
    return result


def validate(model, validation_pairs, scale):
    model.eval()
    scores = []
    for large, small in validation_pairs:
        scores.append(psnr(upscale(model, small, scale), large, SHAVE * scale))
    model.train()
    return float(np.mean(scores)), scores


def package_gains(packages, scores, bicubic):
    """{package: (model, bicubic, gain)}, the mean luma PSNR of each held-out package's pictures."""
    gains = {}
    for package in dict.fromkeys(packages):
        model = float(np.mean([s for p, s in zip(packages, scores) if p == package]))
        reference = float(np.mean([b for p, b in zip(packages, bicubic) if p == package]))
        gains[package] = (model, reference, model - reference)
    return gains


def gains_summary(packages, scores, bicubic):
    gains = package_gains(packages, scores, bicubic)
    lowest = min(gain for _, _, gain in gains.values())
    worst = min(score - reference for score, reference in zip(scores, bicubic))
    parts = ["%s %+.3f" % (package, gain) for package, (_, _, gain) in gains.items()]
    return lowest, "lowest package gain %+.3f dB (%s), lowest photograph %+.3f dB" % (lowest, ", ".join(parts), worst)


def export(plain, scale, path, note):
    plain.eval()
    dummy = torch.rand(1, 1, 2 * BORDER + 24, 2 * BORDER + 40)
    torch.onnx.export(plain, dummy, path, input_names=["input"], output_names=["output"],
                      dynamic_axes={"input": {0: "batch", 2: "padded_height", 3: "padded_width"},
                                    "output": {0: "batch", 2: "height", 3: "width"}},
                      opset_version=11, do_constant_folding=True)
    import onnx
    model = onnx.load(path)
    model.doc_string = note
    model.producer_name = "train_ecbsr"
    # The exporter shares equal weights (PReLU slopes still at their start value, say) through Identity
    # nodes; the file keeps to Conv, PRelu and Add, so each sharer gets its own copy instead.
    initializers = {initializer.name: initializer for initializer in model.graph.initializer}
    for node in [node for node in model.graph.node if node.op_type == "Identity"]:
        if node.input[0] not in initializers:
            continue
        copy = onnx.TensorProto()
        copy.CopyFrom(initializers[node.input[0]])
        copy.name = node.output[0]
        model.graph.initializer.append(copy)
        model.graph.node.remove(node)
    kinds = sorted({node.op_type for node in model.graph.node})
    if not set(kinds) <= {"Conv", "PRelu", "Add"}:
        raise RuntimeError("The exported model holds other nodes: %s" % kinds)
    onnx.checker.check_model(model)
    onnx.save(model, path)
    return kinds


def main():
    global BLOCKS, CHANNELS, BORDER
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--scale", type=int, choices=(2, 4, 8), required=True)
    parser.add_argument("--blocks", type=int, default=0, help="body blocks; 4 for 2x and 4x, 5 for 8x")
    parser.add_argument("--channels", type=int, default=0, help="features per block; 12 for 2x, 16 for 4x, 20 for 8x")
    parser.add_argument("--iterations", type=int, default=0, help="DEFAULT_ITERATIONS of the factor")
    parser.add_argument("--epoch", type=int, default=1000, help="iterations between validations")
    parser.add_argument("--stop", type=int, default=0,
                        help="end after this many iterations of the --iterations schedule (default: all of them)")
    parser.add_argument("--batch", type=int, default=64)
    parser.add_argument("--patch", type=int, default=0, help="output patch side in input pixels")
    parser.add_argument("--rate", type=float, default=5e-4)
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--scales", default="1",
                        help="reductions of every training picture trained on beside the picture itself")
    parser.add_argument("--degrade", type=float, default=0.4,
                        help="share of the training taken from blurred and JPEG-compressed variants of the pictures")
    parser.add_argument("--noise", action="store_true",
                        help="a fourth degraded variant: out of focus with sensor grain")
    parser.add_argument("--photographs", type=float, default=1.0,
                        help="weight per pixel of the training pictures that are camera photographs (PHOTOGRAPHS) "
                             "against the others")
    parser.add_argument("--packages", default=",".join(DEFAULT_TRAINING), help="the packages trained on")
    parser.add_argument("--held-out", default=",".join(DEFAULT_HELD_OUT),
                        help="the packages validated on, each reported by itself; none of them trained on")
    parser.add_argument("--measure", default="",
                        help="an exported model whose held-out gains to report, without training")
    parser.add_argument("--init", default="", help="an exported model to train further instead of from scratch")
    parser.add_argument("--validation-limit", type=int, default=0, help="validate on the first N pictures only")
    parser.add_argument("--cache", default=os.path.expanduser("~/.cache/mediaostrel-ecbsr"))
    parser.add_argument("--output", default=os.path.join(ROOT, "resources", "AI", "Upscaling"))
    parser.add_argument("--log", default="")
    arguments = parser.parse_args()

    scale = arguments.scale
    BLOCKS = arguments.blocks or DEFAULT_BLOCKS[scale]
    CHANNELS = arguments.channels or DEFAULT_CHANNELS[scale]
    BORDER = BLOCKS + 2
    patch = arguments.patch or DEFAULT_PATCH[scale]
    arguments.iterations = arguments.iterations or DEFAULT_ITERATIONS[scale]
    torch.set_num_threads(arguments.threads)
    torch.manual_seed(SEED + scale)
    torch.use_deterministic_algorithms(True)
    log_path = arguments.log or ("" if arguments.measure else
                                 os.path.join(ROOT, "tools", "models", "train_ecbsr_x%d.log" % scale))
    log_file = open(log_path, "w") if log_path else None

    def log(text):
        print(text, flush=True)
        if log_file:
            log_file.write(text + "\n")
            log_file.flush()

    started = time.time()
    packages = [package for package in arguments.packages.split(",") if package]
    held_out = [package for package in arguments.held_out.split(",") if package]
    if not packages or not held_out or not set(packages + held_out) <= set(WALLPAPERS):
        parser.error("--packages and --held-out take packages of " + ",".join(WALLPAPERS))
    if set(packages) & set(held_out):
        parser.error("a held-out package is not trained on")
    training, validation = load_dataset(arguments.cache, packages, held_out)
    if arguments.validation_limit:
        validation = validation[:arguments.validation_limit]
    log("x%d ECBSR M%d C%d, border %d, PReLU; %d training and %d held-out pictures (longer side <= %d)" % (
        scale, BLOCKS, CHANNELS, BORDER, len(training), len(validation), MAX_SIDE))
    for package, group, path, picture in validation:
        log("  held out: %s %dx%d" % (path, picture.shape[1], picture.shape[0]))
    factors = [float(f) for f in arguments.scales.split(",")]
    variant_rng = np.random.default_rng(SEED + 7)
    training_pairs, pair_weights = [], []
    for group, _, picture in training:
        kind = arguments.photographs if group.lower() in PHOTOGRAPHS else 1.0
        for factor in factors:
            for variant, weight in degraded_variants(rescaled(picture, factor), variant_rng, arguments.degrade,
                                                     arguments.noise):
                large = aligned(variant, scale)
                small = reduce(large, scale)
                if min(small.shape) < patch + 2 * BORDER:
                    continue
                training_pairs.append((large, small))
                # Every reduction weighs as much as the full picture: the reduced ones carry the dense
                # detail of photographs that smooth wallpapers lack.
                pair_weights.append(kind * weight / (factor * factor))
    validation_packages = [package for package, _, _, _ in validation]
    validation_pairs = []
    for _, _, _, picture in validation:
        large = aligned(picture, scale)
        validation_pairs.append((large, reduce(large, scale)))
    bicubic = [psnr(enlarge_bicubic(small, scale), large, SHAVE * scale) for large, small in validation_pairs]
    bicubic_mean = float(np.mean(bicubic))
    log("training packages %s; held-out packages %s" % (", ".join(packages), ", ".join(held_out)))
    log("%d training pairs (reductions %s, degraded share %.2f%s, photographs weighing %g), iterations %d, batch %d, patch %d (input %d), "
        "Adam %.g with cosine decay, L1; data ready in %.0f s" % (
            len(training_pairs), arguments.scales, arguments.degrade, " with grain" if arguments.noise else "",
            arguments.photographs, arguments.iterations, arguments.batch, patch,
            patch + 2 * BORDER, arguments.rate, time.time() - started))

    def report(network):
        """Logs the held-out gains of the network picture by picture and package by package."""
        _, scores = validate(network, validation_pairs, scale)
        for (package, group, path, _), score, reference in zip(validation, scores, bicubic):
            log("  %s %s: model %.3f dB, bicubic %.3f dB, gain %+.3f dB" % (package, group, score, reference,
                                                                            score - reference))
        for package, (model_mean, reference, gain) in package_gains(validation_packages, scores, bicubic).items():
            log("  %s: model %.3f dB, bicubic %.3f dB, gain %+.3f dB" % (package, model_mean, reference, gain))
        return gains_summary(validation_packages, scores, bicubic)

    if arguments.measure:
        # The file itself, as the program runs it: its own weights, padded and rounded alike.
        log("measuring %s" % arguments.measure)
        log("x%d: %s" % (scale, report(load_plain(Upscaler(scale), arguments.measure))[1]))
        return

    model = Upscaler(scale)
    if arguments.init:
        # Trained further as the plain network: the branches only ease training from scratch.
        model = load_plain(model, arguments.init)
        log("starting from %s" % os.path.relpath(os.path.abspath(arguments.init), ROOT))
    sampler = PatchSampler(training_pairs, scale, patch, SEED + 100 * scale, pair_weights)
    optimiser = torch.optim.Adam([p for p in model.parameters() if p.requires_grad], lr=arguments.rate)
    schedule = torch.optim.lr_scheduler.LambdaLR(
        optimiser, lambda i: 0.02 + 0.98 * 0.5 * (1.0 + math.cos(math.pi * min(i, arguments.iterations) /
                                                                   arguments.iterations)))
    mean, scores = validate(model, validation_pairs, scale)
    log("epoch 0: held-out PSNR model %.3f dB, bicubic %.3f dB; %s" % (
        mean, bicubic_mean, gains_summary(validation_packages, scores, bicubic)[1]))
    training_started = time.time()
    running = 0.0
    last = min(arguments.stop or arguments.iterations, arguments.iterations)
    for iteration in range(1, last + 1):
        inputs, targets = sampler.batch(arguments.batch)
        output = depth_to_space(model(inputs), scale)[:, None]
        loss = F.l1_loss(output, targets)
        optimiser.zero_grad()
        loss.backward()
        optimiser.step()
        schedule.step()
        running += loss.item()
        if iteration % arguments.epoch == 0 or iteration == last:
            count = arguments.epoch if iteration % arguments.epoch == 0 else iteration % arguments.epoch
            mean, scores = validate(model, validation_pairs, scale)
            log("epoch %d (iteration %d, %.0f s): loss %.5f, held-out PSNR model %.3f dB, bicubic %.3f dB; %s" % (
                (iteration + arguments.epoch - 1) // arguments.epoch, iteration, time.time() - training_started,
                running / count, mean, bicubic_mean, gains_summary(validation_packages, scores, bicubic)[1]))
            running = 0.0

    os.makedirs(arguments.cache, exist_ok=True)
    torch.save(model.state_dict(), os.path.join(arguments.cache, "trained_x%d.pt" % scale))
    plain = model if isinstance(model, PlainUpscaler) else model.plain()
    probe = torch.rand(1, 1, 2 * BORDER + 33, 2 * BORDER + 47)
    with torch.no_grad():
        difference = (plain(probe) - model(probe)).abs().max().item()
    if difference > 1e-4:
        raise RuntimeError("The re-parameterised network differs from the trained one by %g" % difference)
    lowest, summary = report(plain)
    log("final x%d: %s; training %.1f min" % (scale, summary, (time.time() - training_started) / 60.0))

    os.makedirs(arguments.output, exist_ok=True)
    path = os.path.join(arguments.output, "ecbsr_x%d.onnx" % scale)
    note = ("Luma x%d upscaler, ECBSR M%d C%d re-parameterised to plain 3x3 convolutions with PReLU and a "
            "learnt skip convolution; input padded by %d pixels; output %d sub-pixel channels; trained on %s; "
            "lowest held-out package gain over bicubic %+.2f dB (%s)." % (
                scale, BLOCKS, CHANNELS, BORDER, scale * scale, ", ".join(packages), lowest, ", ".join(held_out)))
    kinds = export(plain, scale, path, note)
    log("wrote %s (%d bytes; nodes %s)" % (os.path.relpath(path, ROOT), os.path.getsize(path), ", ".join(kinds)))


if __name__ == "__main__":
    main()
