#pragma once

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// What the tool's window tells its presenter.
class IAIUpscalingWindowObserver {
public:
    virtual void OnWindowShown() = 0;
    // A close was asked for while the window was busy; it stayed open.
    virtual void OnCloseRequestedWhileBusy() = 0;
    virtual void OnWindowClosed() = 0;
    virtual ~IAIUpscalingWindowObserver() = default;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
