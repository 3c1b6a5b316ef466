#pragma once

// The plain C boundary between the program and its upscaling module (the one part that runs
// OpenCV's dnn, and its own kernels for the shipped models' shape). The module is loaded the first time a model is, so
// starting the program never maps OpenCV and its many libraries.

#include <cstddef>
#include <cstdint>

extern "C" {

struct OstrelUpscaler;

// The loaded model, or null with the reason in `error` (always terminated). `factor` receives
// the model's factor (2, 4 or 8).
typedef OstrelUpscaler* (*OstrelUpscalerOpenFunction)(
    const std::uint8_t* model, std::size_t size, int* factor, char* error, std::size_t errorSize);
// Enlarges one 8-bit plane `factor` times into `target`; 0 when it worked, otherwise nonzero with
// the reason in `error`. One call at a time per upscaler.
typedef int (*OstrelUpscalerLumaFunction)(OstrelUpscaler* upscaler, const std::uint8_t* source, int sourceStride,
    int width, int height, std::uint8_t* target, int targetStride, char* error, std::size_t errorSize);
// What runs the model: the module's own convolution kernels, or OpenCV's dnn and why. Lives as
// long as the upscaler.
typedef const char* (*OstrelUpscalerRuntimeFunction)(const OstrelUpscaler* upscaler);
typedef void (*OstrelUpscalerCloseFunction)(OstrelUpscaler* upscaler);
}

namespace Zelmar {
namespace Proc {

inline constexpr const char* UpscalerModuleFile = "libostrel_upscaler.so";
inline constexpr const char* UpscalerOpenSymbol = "ostrel_upscaler_open";
inline constexpr const char* UpscalerLumaSymbol = "ostrel_upscaler_luma";
inline constexpr const char* UpscalerRuntimeSymbol = "ostrel_upscaler_runtime";
inline constexpr const char* UpscalerCloseSymbol = "ostrel_upscaler_close";

} // namespace Proc
} // namespace Zelmar
