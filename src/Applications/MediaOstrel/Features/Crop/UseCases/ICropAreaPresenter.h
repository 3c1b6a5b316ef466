#pragma once

#include "base/Core/EventPublisher.h"

#include <QRectF>

namespace Zelmar::Ostrel::UseCases {

class ICropAreaPresenterObserver {
public:
    virtual ~ICropAreaPresenterObserver() = default;
    // The left button went down on the frame (also on a frame that cannot be edited) or up.
    virtual void OnFramePressedOrReleased() = 0;
    // The frame settled on a new rectangle, normalised to the picture; aspectRatio is the
    // frame's width over its height on the screen.
    virtual void OnCropRectChanged(const QRectF& normalizedRect, double aspectRatio) = 0;
    virtual void OnCursorChanged(Qt::CursorShape shape) = 0;
    // One resize step by a handle was handled, even one that changed nothing.
    virtual void OnFrameResized() = 0;
    // The frame under a drag that goes on; it is settled by OnCropRectChanged when the button is
    // let go, so that the item is written once per drag rather than at every mouse move.
    virtual void OnCropRectMoving(const QRectF& normalizedRect) = 0;
};

// The crop frame over the preview as the crop presenter drives it.
class ICropAreaPresenter : public Core::EventPublisher<ICropAreaPresenterObserver> {
public:
    // The picture's place in the overlay's scene.
    virtual void SetWorkRect(const QRectF& sceneRect) = 0;
    virtual void SetCropRect(const QRectF& normalizedRect) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetAspectRatio(double widthOverHeight) = 0;
    virtual void SetKeepAspectRatio(bool keep) = 0;
    // Arrows move the frame, with Shift they resize it; false for other keys.
    virtual bool StepByKey(int key, Qt::KeyboardModifiers modifiers) = 0;
};

} // namespace Zelmar::Ostrel::UseCases
