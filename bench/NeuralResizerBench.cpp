// Upscales 1280x720 frames twice over with the shipped 2x model (luma through the network, chroma
// bicubic) and prints the frames per second; other factors, or another model file, on request.
//   bench_NeuralResizerBench [frames] [factor] [model.onnx]

#include "media/Engine/NeuralResizer.h"

#include "support/FrameScaler.h"
#include "support/TestPattern.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int factor = argc > 2 ? std::atoi(argv[2]) : 2;
    const int width = 1280;
    const int height = 720;

    QFile file(argc > 3 ? QString::fromLocal8Bit(argv[3])
                        : QString(OSTREL_SOURCE_DIR "/resources/AI/Upscaling/ecbsr_x%1.onnx").arg(factor));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Cannot read %s\n", qPrintable(file.fileName()));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    Zelmar::Proc::NeuralResizer resizer(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

    std::vector<std::uint8_t> rgb(size_t(width) * height * 3);
    Zelmar::Test::TestPattern::PaintFrame(7, width, height, rgb.data(), width * 3);
    Zelmar::Proc::FramePtr frame = Zelmar::Proc::MakeFrame();
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    if (av_frame_get_buffer(frame.get(), 64) < 0) {
        return 1;
    }
    const Zelmar::Test::FrameScaler scaler(width, height, AV_PIX_FMT_RGB24, true, AV_PIX_FMT_YUV420P, false);
    const std::uint8_t* source[] = { rgb.data() };
    const int strides[] = { width * 3 };
    scaler.Convert(source, strides, frame->data, frame->linesize);

    // The first run allocates the network's buffers for this size.
    resizer.Process(*frame);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        resizer.Process(*frame);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("x%d of %dx%d: %d frames in %.2f s, %.1f frames per second, %.1f ms per frame\n", factor, width, height,
        frames, seconds, frames / seconds, 1000.0 * seconds / frames);
    return 0;
}
