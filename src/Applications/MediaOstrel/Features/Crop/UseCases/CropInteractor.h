#pragma once

#include "Features/Crop/UseCases/ICropController.h"
#include "Features/Crop/UseCases/ICropInteractor.h"
#include "Features/Crop/UseCases/ICropPresenter.h"
#include "Features/Crop/UseCases/IPlayerController.h"
#include "Features/Crop/UseCases/IPlayerWindowPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar::Ostrel::UseCases {

// Joins the crop's views, the crop controller of the edited item and the player. GUI thread
// only; every event arrives synchronously.
class CropInteractor : public ICropInteractor, private ICropControllerObserver, private ICropPresenterObserver {
public:
    CropInteractor(const std::shared_ptr<ICropPresenter>& presenter, const std::shared_ptr<ICropController>& controller,
        IPlayerController* playerController, IPlayerWindowPresenter* windowPresenter);
    ~CropInteractor() override;
    CropInteractor(const CropInteractor&) = delete;
    CropInteractor& operator=(const CropInteractor&) = delete;

    void RegisterEventHandler(ICropInteractorObserver* observer) override;
    void UnregisterEventHandler(ICropInteractorObserver* observer) override;

    void Activate() override;
    void Deactivate() override;
    void SetCropChangedCallback(std::function<void()> callback) override;
    void UpdateOverlay() override;
    void Reset() override;

    void SetFrameShown(bool shown) override;
    void SetViewRect(const QRectF& rect) override { m_viewRect = rect; }
    void SetOutputViewShown(bool shown) override;
    bool IsOutputViewShown() const override { return m_outputViewShown; }
    void UpdatePresenter() override;

    QRectF GetCropRect() const override { return m_rect; }
    void SetCropRect(const QRectF& rect) override;
    std::optional<double> GetShownAspect() const override;
    void ChooseAspect(std::optional<double> aspect) override;
    void SetKeepAspect(bool keep) override;
    void FollowTurn(const QRectF& rect, bool quarterTurned) override;

private:
    void OnCropChanged() override;

    void OnCropFrameTouched() override;
    void OnCursorChanged(Qt::CursorShape shape) override;
    void OnCropRectChanged(const QRectF& rect, double aspectRatio) override;
    void OnAspectRatioChanged(double aspectRatio) override;
    void OnKeepAspectRatioChanged(bool keep) override;
    void OnCropRectMoving(const QRectF& rect) override;

    // A settled rectangle: kept inside the picture and written when it is new.
    void Commit(const QRectF& rect, bool fromFrame);
    // The panel's values, and the page's numbers through the observers; UpdatePanel also works
    // the output's size out again.
    void UpdatePanel();
    void ShowPanel();
    // The output resolution and the crop's size in pixels.
    void UpdateResolution();
    bool CanEdit() const;
    // A choice made on the output view: the source view is asked for, and the choice is made
    // there once it shows.
    void ShowSourceForChoice();

    // The smallest side a reshaped frame keeps, in the shown picture's pixels.
    static constexpr double MinimumSide = 16.0;
    // A frame within this of the kept aspect still holds it.
    static constexpr double AspectTolerance = 0.001;

    std::shared_ptr<ICropPresenter> m_presenter;
    std::shared_ptr<ICropController> m_controller;
    IPlayerController* m_playerController;
    IPlayerWindowPresenter* m_windowPresenter;
    std::function<void()> m_cropChanged;
    Core::EventHandlerList<ICropInteractorObserver> m_observers;
    QRectF m_rect;
    std::optional<double> m_aspect;
    bool m_keepAspect = true;
    bool m_outputViewShown = false;
    // An aspect or a kept flag chosen on the output view waits for the source view.
    bool m_choicePending = false;
    bool m_frameShown = false;
    // False while the views are being filled: what they report back then is no user's.
    bool m_ready = false;
    QRectF m_viewRect;
    Entities::CropFrameSize m_outputFrame;
};

} // namespace Zelmar::Ostrel::UseCases
