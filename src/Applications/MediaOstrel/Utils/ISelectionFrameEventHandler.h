#pragma once

#include <QRectF>
#include <Qt>

namespace Zelmar::Gui {

// Told by a graphics item with a selection frame when the person moves it.
class ISelectionFrameEventHandler {
public:
    virtual ~ISelectionFrameEventHandler() = default;
    // The item's look changed: what is drawn over the picture must be made again.
    virtual void OnFrameUpdated() = 0;
    // The frame came to rest here, in the item's relative coordinates (0..1 of the work rectangle).
    virtual void OnFrameChanged(const QRectF& frame) = 0;
    virtual void OnCursorShapeChanged(Qt::CursorShape shape) = 0;
};

} // namespace Zelmar::Gui
