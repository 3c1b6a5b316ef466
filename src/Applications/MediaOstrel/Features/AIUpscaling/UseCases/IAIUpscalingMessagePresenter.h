#pragma once

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

// The tool's messages. The errors are modal and return once the user has closed them.
class IAIUpscalingMessagePresenter {
public:
    virtual void ShowOpenFileError() = 0;
    // A file that opens but has no picture to upscale (a sound file).
    virtual void ShowNoVideoError() = 0;
    virtual void ShowUpscaleError() = 0;
    virtual void ShowOutputTooBig() = 0;
    // The "Waiting..." note over the window.
    virtual void ShowWaiting() = 0;
    virtual void HideWaiting() = 0;
    virtual ~IAIUpscalingMessagePresenter() = default;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
