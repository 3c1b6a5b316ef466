#pragma once

#include "Features/Crop/Adapters/ICropAreaControl.h"
#include "Features/Crop/UseCases/ICropAreaPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar::Ostrel::Adapters {

// Passes commands to the frame's control unchanged and tells its observers of the frame's
// events, with the frame's own shape added to every settled rectangle. GUI thread only.
class CropAreaPresenter : public UseCases::ICropAreaPresenter, private ICropAreaControlObserver {
public:
    // The control must not be null; the presenter becomes its owner.
    explicit CropAreaPresenter(std::shared_ptr<ICropAreaControl> control);
    ~CropAreaPresenter() override;
    CropAreaPresenter(const CropAreaPresenter&) = delete;
    CropAreaPresenter& operator=(const CropAreaPresenter&) = delete;

    void RegisterEventHandler(UseCases::ICropAreaPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::ICropAreaPresenterObserver* observer) override;

    void SetWorkRect(const QRectF& sceneRect) override;
    void SetCropRect(const QRectF& normalizedRect) override;
    void SetEnabled(bool enabled) override;
    void SetAspectRatio(double widthOverHeight) override;
    void SetKeepAspectRatio(bool keep) override;
    bool StepByKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void OnFramePressedOrReleased() override;
    void OnCursorChanged(Qt::CursorShape shape) override;
    void OnCropRectChanged(const QRectF& normalizedRect) override;
    void OnFrameResized() override;
    void OnCropRectMoving(const QRectF& normalizedRect) override;

    std::shared_ptr<ICropAreaControl> m_control;
    Core::EventHandlerList<UseCases::ICropAreaPresenterObserver> m_observers;
};

} // namespace Zelmar::Ostrel::Adapters
