#pragma once

#include "Features/Crop/Entities/CropGeometry.h"
#include "Features/Crop/UseCases/ICropAreaPresenter.h"
#include "base/Core/EventPublisher.h"

#include <QRectF>

#include <memory>

namespace Zelmar::Ostrel::UseCases {

class ICropPresenterObserver {
public:
    virtual ~ICropPresenterObserver() = default;
    // The left button went down on the frame or up.
    virtual void OnCropFrameTouched() = 0;
    virtual void OnCursorChanged(Qt::CursorShape shape) = 0;
    // A settled rectangle, normalised, with the frame's width over its height on the screen.
    virtual void OnCropRectChanged(const QRectF& rect, double aspectRatio) = 0;
    // A preset was chosen or the frame's orientation turned.
    virtual void OnAspectRatioChanged(double aspectRatio) = 0;
    // The kept-aspect box changed, by the user or because it was set.
    virtual void OnKeepAspectRatioChanged(bool keep) = 0;
    // The frame under a drag that goes on.
    virtual void OnCropRectMoving(const QRectF& rect) = 0;
};

// Everything of the crop the user sees: the frame over the preview and the crop panel.
class ICropPresenter : public Core::EventPublisher<ICropPresenterObserver> {
public:
    // The frame of the player that shows the tool now; empty while it shows none.
    virtual void SetCropAreaPresenter(const std::shared_ptr<ICropAreaPresenter>& presenter) = 0;
    // The picture's place in the player window, in device pixels.
    virtual void SetFrameRect(const QRectF& rect) = 0;
    virtual void SetCropRect(const QRectF& rect) = 0;
    virtual void SetCropEnabled(bool enabled) = 0;
    virtual void SetAspectRatio(double aspectRatio) = 0;
    virtual void SetKeepAspectRatio(bool keep) = 0;
    virtual void SetOutputResolution(const Entities::CropFrameSize& size) = 0;
    virtual void SetSourceFrameSize(const Entities::CropFrameSize& size) = 0;
    virtual void UpdateFrameRect() = 0;
    virtual void SetCropSize(const Entities::CropFrameSize& size) = 0;
};

} // namespace Zelmar::Ostrel::UseCases
