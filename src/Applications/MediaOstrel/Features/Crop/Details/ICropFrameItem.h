#pragma once

#include "base/Core/EventPublisher.h"

#include <QRectF>

namespace Zelmar::Ostrel::Details {

class ICropFrameItemObserver {
public:
    virtual ~ICropFrameItemObserver() = default;
    // The left button went down on the frame (also on a frame that cannot be edited), or up.
    virtual void OnFramePressedOrReleased() = 0;
    // The frame settled on a new rectangle, normalised to the picture: at the end of a drag,
    // after a step by the keyboard, and whenever a command placed or reshaped it.
    virtual void OnCropRectChanged(const QRectF& normalizedRect) = 0;
    virtual void OnCursorChanged(Qt::CursorShape shape) = 0;
    // One resize step by a handle was handled, even one that changed nothing.
    virtual void OnFrameResized() = 0;
    // The frame under a drag that goes on; settled by OnCropRectChanged when the button is let
    // go, so that the item is written once per drag rather than at every mouse move.
    virtual void OnCropRectMoving(const QRectF& normalizedRect) = 0;
};

// The interactive crop frame over the picture, in the scene of the view laid over the player.
class ICropFrameItem : public Core::EventPublisher<ICropFrameItemObserver> {
public:
    // The picture's place in the scene; the frame keeps the part of the picture it covers and
    // reports nothing.
    virtual void SetWorkRect(const QRectF& sceneRect) = 0;
    // Places the frame and reports it; also while it cannot be edited, which keeps the ratio.
    virtual void SetCropRect(const QRectF& normalizedRect) = 0;
    // While kept, drags hold the frame to its aspect ratio; turned on, it reshapes the frame to
    // it. Ignored while the frame cannot be edited or when unchanged.
    virtual void SetKeepAspectRatio(bool keep) = 0;
    // Width over height: a new one reshapes the frame, kept or not, from its left edge and its
    // vertical centre. Ignored while the frame cannot be edited, when within 0.001 of the frame's
    // own, and when it is no positive number.
    virtual void SetAspectRatio(double ratio) = 0;
    // A disabled frame is drawn and reports presses, but the mouse and the keys do not move it.
    virtual void SetEnabled(bool enabled) = 0;
    // The frame in scene units.
    virtual QRectF GetFrameRect() const = 0;
    // Arrows move the frame, with Shift they move its right and bottom edges; false for other
    // keys and while disabled.
    virtual bool StepByKey(int key, Qt::KeyboardModifiers modifiers) = 0;
};

} // namespace Zelmar::Ostrel::Details
