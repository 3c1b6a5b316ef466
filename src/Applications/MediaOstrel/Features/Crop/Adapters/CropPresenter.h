#pragma once

#include "Features/Crop/Adapters/ICropPanelPresenter.h"
#include "Features/Crop/UseCases/ICropPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <functional>
#include <optional>

namespace Zelmar::Ostrel::Adapters {

// The one front of the crop's views: it passes the use case's values to the frame and the
// panel, turns aspect ratios into the panel's presets and back, and joins the events of both.
// GUI thread only.
class CropPresenter : public UseCases::ICropPresenter,
                      private UseCases::ICropAreaPresenterObserver,
                      private ICropPanelPresenterObserver {
public:
    // The device pixels per logical pixel; the first screen's when not given.
    explicit CropPresenter(
        const std::shared_ptr<ICropPanelPresenter>& panelPresenter, std::function<double()> pixelRatio = {});
    ~CropPresenter() override;
    CropPresenter(const CropPresenter&) = delete;
    CropPresenter& operator=(const CropPresenter&) = delete;

    void RegisterEventHandler(UseCases::ICropPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::ICropPresenterObserver* observer) override;

    void SetCropAreaPresenter(const std::shared_ptr<UseCases::ICropAreaPresenter>& presenter) override;
    void SetFrameRect(const QRectF& rect) override;
    void SetCropRect(const QRectF& rect) override;
    void SetCropEnabled(bool enabled) override;
    void SetAspectRatio(double aspectRatio) override;
    void SetKeepAspectRatio(bool keep) override;
    void SetOutputResolution(const Entities::CropFrameSize& size) override;
    void SetSourceFrameSize(const Entities::CropFrameSize& size) override;
    void UpdateFrameRect() override;
    void SetCropSize(const Entities::CropFrameSize& size) override;

    // The preset whose ratio this is exactly; never Original.
    static ICropPanelPresenter::AspectType AspectTypeFromRatio(double ratio);

private:
    void OnFramePressedOrReleased() override;
    void OnCropRectChanged(const QRectF& normalizedRect, double aspectRatio) override;
    void OnCursorChanged(Qt::CursorShape shape) override;
    void OnFrameResized() override;
    void OnCropRectMoving(const QRectF& normalizedRect) override;

    void OnAspectTypeSelected(ICropPanelPresenter::AspectType type) override;
    void OnKeepAspectRatioToggled(bool keep) override;
    void OnFrameOrientationChanged(FrameOrientation orientation) override;

    std::shared_ptr<ICropPanelPresenter> m_panelPresenter;
    std::shared_ptr<UseCases::ICropAreaPresenter> m_areaPresenter;
    std::function<double()> m_pixelRatio;
    QRectF m_frameRect;
    std::optional<double> m_sourceAspect;
    std::optional<double> m_aspect;
    Core::EventHandlerList<UseCases::ICropPresenterObserver> m_observers;
};

} // namespace Zelmar::Ostrel::Adapters
