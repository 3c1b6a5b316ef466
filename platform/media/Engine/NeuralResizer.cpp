/*
 * Enlarges planar YUV frames by running the luma plane through a model in a separately loaded
 * module and the two chroma planes through swscale. Construction loads the module's functions and
 * opens the model, which also yields the factor that sizes each result. Processing then allocates
 * the output, runs the model and scales the chroma. The model handle and the chroma scaler are
 * shared between calls, so a mutex makes concurrent calls take turns.
 */
#include "media/Engine/NeuralResizer.h"

#include "media/Engine/EngineFailure.h"

#include "media/Engine/UpscalerModuleApi.h"

#include "base/DynLoad/ProgramModule.h"
#include "base/Exception/Exception.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <glog/logging.h>

#include <mutex>

namespace Zelmar {
namespace Proc {

namespace {

// These formats share one layout, a luma plane and two separate chroma planes of 8-bit samples,
// which Process relies on. The J variants differ only in value range.
bool IsPlanarYuv8(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
        return true;
    default:
        return false;
    }
}

// Entry points of the module. The handle that open returns is what the other three work on.
struct UpscalerFunctions {
    OstrelUpscalerOpenFunction open = nullptr;
    OstrelUpscalerLumaFunction luma = nullptr;
    OstrelUpscalerRuntimeFunction runtime = nullptr;
    OstrelUpscalerCloseFunction close = nullptr;
};

UpscalerFunctions LoadUpscaler()
{
    try {
        const Core::DynamicLibrary& module = Core::LoadProgramModule(UpscalerModuleFile);
        UpscalerFunctions functions;
        // The casts are unchecked: the function types must match what the module exports under
        // these names.
        functions.open = reinterpret_cast<OstrelUpscalerOpenFunction>(module.GetSymbol(UpscalerOpenSymbol));
        functions.luma = reinterpret_cast<OstrelUpscalerLumaFunction>(module.GetSymbol(UpscalerLumaSymbol));
        functions.runtime = reinterpret_cast<OstrelUpscalerRuntimeFunction>(module.GetSymbol(UpscalerRuntimeSymbol));
        functions.close = reinterpret_cast<OstrelUpscalerCloseFunction>(module.GetSymbol(UpscalerCloseSymbol));
        return functions;
    } catch (const Zelmar::Exception& error) {
        throw EngineFailure(INTERNAL_ERROR, std::string("The upscaling module cannot be loaded: ") + error.what());
    }
}

// Message buffers of this size start zeroed, so an empty first character means the module gave no
// reason and a general text is used.
constexpr size_t ErrorSize = 512;

} // namespace

class NeuralResizer::Impl {
public:
    UpscalerFunctions functions;
    OstrelUpscaler* upscaler = nullptr;
    int factor = 0;
    SwsContextPtr chroma;
    // Guards the upscaler and the chroma scaler while a frame is processed.
    std::mutex mutex;

    ~Impl()
    {
        // Null when loading or opening failed. The constructor's throw still destroys this object,
        // so it must cope with that state.
        if (upscaler) {
            functions.close(upscaler);
        }
    }
};

NeuralResizer::NeuralResizer(const std::vector<uint8_t>& model)
    : m_impl(std::make_unique<Impl>())
{
    if (model.empty()) {
        throw EngineFailure(INTERNAL_ERROR, "The upscaling model is missing");
    }
    m_impl->functions = LoadUpscaler();
    char error[ErrorSize] = {};
    // Also writes the factor, which is 0 until then.
    m_impl->upscaler = m_impl->functions.open(model.data(), model.size(), &m_impl->factor, error, sizeof(error));
    if (!m_impl->upscaler) {
        throw EngineFailure(INTERNAL_ERROR, error[0] ? error : "The upscaling model cannot be loaded");
    }
    LOG(INFO) << "The " << m_impl->factor << "x upscaling model runs on " << Runtime();
}

// Defined here because the unique_ptr can delete Impl only where its definition is known.
NeuralResizer::~NeuralResizer() = default;

int NeuralResizer::Factor() const
{
    return m_impl->factor;
}

std::string NeuralResizer::Runtime() const
{
    return m_impl->functions.runtime(m_impl->upscaler);
}

bool NeuralResizer::Takes(int format)
{
    return IsPlanarYuv8(format);
}

AVPixelFormat NeuralResizer::WorkFormat(int format)
{
    // A 4:2:2 or 4:4:4 frame keeps its chroma resolution; a 10-bit or RGB one is to become 8-bit
    // 4:2:0.
    return IsPlanarYuv8(format) ? AVPixelFormat(format) : AV_PIX_FMT_YUV420P;
}

FramePtr NeuralResizer::Process(const AVFrame& frame)
{
    if (!Takes(frame.format) || frame.width <= 0 || frame.height <= 0) {
        throw EngineFailure(INVALID_FRAME_PARAMETERS, "The upscaling step takes planar 8-bit YUV pictures only");
    }
    const int factor = m_impl->factor;
    // Allocated before the lock is taken, so waiting calls are not held up by it.
    FramePtr result = MakeVideoFrame(frame.width * factor, frame.height * factor, AVPixelFormat(frame.format));
    if (!result || av_frame_copy_props(result.get(), &frame) < 0) {
        throw EngineFailure(MEMORY_FILTER_NOT_ENOUGH, "Cannot allocate an upscaled frame");
    }

    std::lock_guard<std::mutex> lock(m_impl->mutex);
    char error[ErrorSize] = {};
    if (m_impl->functions.luma(m_impl->upscaler, frame.data[0], frame.linesize[0], frame.width, frame.height,
            result->data[0], result->linesize[0], error, sizeof(error))
        != 0) {
        throw EngineFailure(TRANSCODING_EXCEPTION, error[0] ? error : "The upscaling model failed");
    }

    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    const int fromWidth = AV_CEIL_RSHIFT(frame.width, descriptor->log2_chroma_w);
    const int fromHeight = AV_CEIL_RSHIFT(frame.height, descriptor->log2_chroma_h);
    // Taken from the enlarged picture, not by multiplying the source's chroma size: in 4:2:0 a
    // width of 641 has 321 chroma samples, but at factor 2 the result is 1282 wide and has 641,
    // not 642.
    const int toWidth = AV_CEIL_RSHIFT(result->width, descriptor->log2_chroma_w);
    const int toHeight = AV_CEIL_RSHIFT(result->height, descriptor->log2_chroma_h);
    // Each chroma plane is scaled as a grey picture. The call reuses the old context when the
    // sizes match and frees it otherwise, so ownership is released to it first; keeping it would
    // free the context twice.
    m_impl->chroma.reset(sws_getCachedContext(m_impl->chroma.release(), fromWidth, fromHeight, AV_PIX_FMT_GRAY8,
        toWidth, toHeight, AV_PIX_FMT_GRAY8, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_impl->chroma) {
        throw EngineFailure(MEMORY_FILTER_NOT_ENOUGH, "Cannot set up the chroma scaling");
    }
    // Both chroma planes have the same size, so one context serves them in turn.
    for (int plane = 1; plane <= 2; ++plane) {
        const uint8_t* source[] = { frame.data[plane] };
        const int sourceStride[] = { frame.linesize[plane] };
        uint8_t* target[] = { result->data[plane] };
        const int targetStride[] = { result->linesize[plane] };
        sws_scale(m_impl->chroma.get(), source, sourceStride, 0, fromHeight, target, targetStride);
    }
    return result;
}

} // namespace Proc
} // namespace Zelmar
