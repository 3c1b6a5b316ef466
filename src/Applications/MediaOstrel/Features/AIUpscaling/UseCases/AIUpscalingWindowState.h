#pragma once

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

// What the tool's window shows; passed as int.
enum AIUpscalingWindowState : int {
    Empty = 0, // no file: the drop page
    Ready = 1, // a file and its preview; upscaling can start
    Upscaling = 2, // the conversion runs
    PreviewLoading = 3, // a preview frame for the position and factor is being made
    OutputTooLarge = 4, // the factor would give an output above the size limit
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
