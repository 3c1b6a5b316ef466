#pragma once

#include "media/OstrelCore/FrameViewer/IFrameViewerController.h"

class QImage;

namespace Zelmar {
namespace Ostrel {
namespace UseCases {

class IFrameViewerControllerObserver {
public:
    // A frame asked for with CreateFrame, on the GUI thread; a null image when none could be made.
    virtual void OnFrameCreated(const QImage& frame, IFrameViewerController::FrameType type) = 0;
    virtual ~IFrameViewerControllerObserver() = default;
};

} // namespace UseCases
} // namespace Ostrel
} // namespace Zelmar
