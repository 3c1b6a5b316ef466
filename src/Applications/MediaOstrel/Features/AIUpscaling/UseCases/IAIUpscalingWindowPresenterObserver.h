#pragma once

#include "base/FilePath/ioPath.h"

#include <cstdint>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

// What the user does in the tool's window; GUI thread.
class IAIUpscalingWindowPresenterObserver {
public:
    virtual void OnPositionChanged(std::int64_t positionUs) = 0;
    // Dropped on the drop area or picked in the open-file dialog.
    virtual void OnFileChosen(const ioPath& path) = 0;
    virtual void On2xUpscaleClicked() = 0;
    virtual void On4xUpscaleClicked() = 0;
    virtual void On8xUpscaleClicked() = 0;
    virtual void OnUpscaleClicked() = 0;
    virtual void OnStopClicked() = 0;
    // An empty folder means next to the source.
    virtual void OnDestinationDirectoryChanged(const ioPath& folder) = 0;
    virtual void OnDeleteFileClicked() = 0;
    virtual void OnWindowShown() = 0;
    // The window was busy and stayed open.
    virtual void OnCloseRequestedWhileBusy() = 0;
    virtual void OnWindowClosed() = 0;
    virtual ~IAIUpscalingWindowPresenterObserver() = default;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
