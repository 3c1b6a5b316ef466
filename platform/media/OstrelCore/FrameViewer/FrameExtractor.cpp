/*
 * Decodes a frame at a requested position and enlarges it by the factor in the current settings.
 * Init opens the file first; ExtractFrame then picks the neural path or the bicubic one, and a
 * neural failure falls back to bicubic. Both paths copy the QImage into an aligned RGBA frame,
 * work on libav frames and copy the result back. Failures are reported as null images, not
 * exceptions, wherever the engine raises EngineFailure during upscaling.
 */
#include "media/OstrelCore/FrameViewer/FrameExtractor.h"

#include "media/Engine/EngineFailure.h"
#include "media/Engine/FrameExtractor.h"
#include "media/Engine/LibavPointers.h"
#include "media/Engine/NeuralResizer.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorSettingsAI.h"

#include <glog/logging.h>

#include <cstring>

namespace Zelmar {
namespace Ostrel {
namespace Details {

namespace {

// Both sides in frames with aligned, padded rows: swscale reads and writes whole vector blocks,
// past the end of the tightly packed rows a QImage may have.
Proc::FramePtr Convert(const AVFrame& frame, int width, int height, AVPixelFormat format)
{
    Proc::SwsContextPtr scaler(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), width, height,
        format, SWS_BICUBIC, nullptr, nullptr, nullptr));
    // A null scaler means swscale refused the sizes or formats; no frame is then allocated and the
    // caller gets null.
    Proc::FramePtr result = scaler ? Proc::MakeVideoFrame(width, height, format) : nullptr;
    if (!result) {
        return nullptr;
    }
    sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, result->data, result->linesize);
    return result;
}

Proc::FramePtr ToFrame(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    Proc::FramePtr frame = Proc::MakeVideoFrame(rgba.width(), rgba.height(), AV_PIX_FMT_RGBA);
    if (!frame) {
        return nullptr;
    }
    // Copied row by row because the strides may differ: a 10-pixel row holds 40 bytes, while the
    // frame's linesize may be larger. The ptrdiff_t cast keeps the offset from overflowing int on
    // big pictures.
    for (int y = 0; y < rgba.height(); ++y) {
        std::memcpy(
            frame->data[0] + ptrdiff_t(y) * frame->linesize[0], rgba.constScanLine(y), size_t(rgba.width()) * 4);
    }
    return frame;
}

QImage ToImage(const AVFrame& rgba)
{
    QImage image(rgba.width, rgba.height, QImage::Format_RGBA8888);
    // QImage is null for an empty size or when its memory cannot be allocated; scanLine must not
    // be used then.
    if (image.isNull()) {
        return image;
    }
    for (int y = 0; y < rgba.height; ++y) {
        std::memcpy(image.scanLine(y), rgba.data[0] + ptrdiff_t(y) * rgba.linesize[0], size_t(rgba.width) * 4);
    }
    return image;
}

QImage Bicubic(const QImage& image, QSize size)
{
    Proc::FramePtr frame = ToFrame(image);
    Proc::FramePtr scaled = frame ? Convert(*frame, size.width(), size.height(), AV_PIX_FMT_RGBA) : nullptr;
    return scaled ? ToImage(*scaled) : QImage();
}

} // namespace

class FrameExtractor::Impl {
public:
    Proc::FrameExtractor frames;
    std::shared_ptr<Entity::FrameExtractorSettings> settings;
    // The resizer is built once per model: loading one runs a trial frame through it.
    std::vector<std::uint8_t> resizerModel;
    std::unique_ptr<Proc::NeuralResizer> resizer;

    Proc::NeuralResizer* Resizer(const Entity::FrameExtractorSettingsAI& ai)
    {
        // Without model bytes there is nothing to build, so the caller scales bicubically.
        if (ai.model.second.empty()) {
            return nullptr;
        }
        if (ai.model.second != resizerModel) {
            // Remembered before the build is tried, so a model that fails to load is not loaded
            // again for every frame; null is returned until different bytes arrive.
            resizerModel = ai.model.second;
            resizer.reset();
            try {
                resizer = std::make_unique<Proc::NeuralResizer>(resizerModel);
            } catch (const Proc::EngineFailure& failure) {
                LOG(WARNING) << "The upscaling model cannot be used, frames are scaled bicubically: " << failure.what();
            }
        }
        return resizer.get();
    }

    QImage Neural(const QImage& image, Proc::NeuralResizer& neural)
    {
        // Full chroma, so the only loss is the model's own.
        Proc::FramePtr rgba = ToFrame(image);
        Proc::FramePtr yuv = rgba ? Convert(*rgba, rgba->width, rgba->height, AV_PIX_FMT_YUV444P) : nullptr;
        if (!yuv) {
            return QImage();
        }
        try {
            Proc::FramePtr upscaled = neural.Process(*yuv);
            Proc::FramePtr back = Convert(*upscaled, upscaled->width, upscaled->height, AV_PIX_FMT_RGBA);
            return back ? ToImage(*back) : QImage();
        } catch (const Proc::EngineFailure& failure) {
            LOG(WARNING) << "The upscaling model failed on a frame: " << failure.what();
            return QImage();
        }
    }
};

FrameExtractor::FrameExtractor()
    : m_impl(std::make_unique<Impl>())
{
}

// Defaulted here, where Impl is complete, as unique_ptr needs for deleting it.
FrameExtractor::~FrameExtractor() = default;

bool FrameExtractor::Init(const ioPath& path)
{
    const Proc::ProcessingError error = m_impl->frames.Open(path);
    if (error.GetErrorCode() != 0 || !m_impl->frames.IsOpen()) {
        LOG(WARNING) << "No frames can be taken from " << path.ToUtf8() << ": " << error.GetErrorDescription();
        return false;
    }
    return true;
}

void FrameExtractor::SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings)
{
    // The pointer is shared and read again by each ExtractFrame, so new settings apply from the
    // next frame without reopening the file.
    m_impl->settings = settings;
}

QImage FrameExtractor::ExtractFrame(std::int64_t position)
{
    const QImage source = m_impl->frames.FrameAt(position);
    const std::shared_ptr<Entity::FrameExtractorSettings> settings = m_impl->settings;
    if (source.isNull() || !settings) {
        return source;
    }
    // An unknown factor counts as 1, which leaves the size unchanged.
    const int factor = Entity::ScaleFactorToInt(settings->scaleFactor);
    const QSize size = source.size() * factor;
    if (settings->implName == Proc::ImplNames::ONNXRT) {
        // The name alone does not prove that a model is present; settings of another type give
        // null here and end in the bicubic scale.
        const auto* ai = dynamic_cast<const Entity::FrameExtractorSettingsAI*>(settings.get());
        if (Proc::NeuralResizer* neural = ai ? m_impl->Resizer(*ai) : nullptr) {
            const QImage upscaled = m_impl->Neural(source, *neural);
            if (upscaled.size() == size) {
                return upscaled;
            }
            // A model made for another factor still gives the size the settings promise.
            if (!upscaled.isNull()) {
                // For example, a 320x240 source with factor 2 promises 640x480; a model that
                // returns 1280x960 has its result scaled down to that.
                return Bicubic(upscaled, size);
            }
        }
    }
    // Also reached when the model could not be loaded or failed on this frame, so the source is
    // scaled instead.
    return factor == 1 ? source : Bicubic(source, size);
}

QSize FrameExtractor::GetOriginalSize() const
{
    return m_impl->frames.FrameSize();
}

} // namespace Details
} // namespace Ostrel
} // namespace Zelmar
