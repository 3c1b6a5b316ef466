#pragma once

#include "base/Core/EventPublisher.h"

#include <QRectF>

namespace Zelmar::Ostrel::Adapters {

class ICropAreaControlObserver {
public:
    virtual ~ICropAreaControlObserver() = default;
    virtual void OnFramePressedOrReleased() = 0;
    virtual void OnCursorChanged(Qt::CursorShape shape) = 0;
    // Settled: by a command of the keyboard or at the end of a drag.
    virtual void OnCropRectChanged(const QRectF& normalizedRect) = 0;
    virtual void OnFrameResized() = 0;
    virtual void OnCropRectMoving(const QRectF& normalizedRect) = 0;
};

// The view side of the crop frame: the frame item in the overlay's scene.
class ICropAreaControl : public Core::EventPublisher<ICropAreaControlObserver> {
public:
    virtual void SetWorkRect(const QRectF& sceneRect) = 0;
    virtual void SetCropRect(const QRectF& normalizedRect) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetAspectRatio(double widthOverHeight) = 0;
    virtual void SetKeepAspectRatio(bool keep) = 0;
    // The frame in scene units.
    virtual QRectF GetFrameRect() const = 0;
    virtual bool StepByKey(int key, Qt::KeyboardModifiers modifiers) = 0;
};

} // namespace Zelmar::Ostrel::Adapters
