#include "Features/Crop/UseCases/CropInteractor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zelmar::Ostrel::UseCases {

using Entities::CropFrameSize;

CropInteractor::CropInteractor(const std::shared_ptr<ICropPresenter>& presenter,
    const std::shared_ptr<ICropController>& controller, IPlayerController* playerController,
    IPlayerWindowPresenter* windowPresenter)
    : m_presenter(presenter)
    , m_controller(controller)
    , m_playerController(playerController)
    , m_windowPresenter(windowPresenter)
    , m_rect(Entities::DefaultCrop)
{
    m_presenter->RegisterEventHandler(this);
    m_controller->RegisterEventHandler(this);
}

CropInteractor::~CropInteractor()
{
    m_presenter->UnregisterEventHandler(this);
    m_controller->UnregisterEventHandler(this);
}

void CropInteractor::RegisterEventHandler(ICropInteractorObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CropInteractor::UnregisterEventHandler(ICropInteractorObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

bool CropInteractor::CanEdit() const
{
    return !m_controller->GetFrameSize(ICropController::SourceFrame).IsEmpty();
}

void CropInteractor::Activate()
{
    // The source view shows the whole picture while the frame is drawn over it.
    m_controller->SetPreviewExclusions();
    m_rect = m_controller->GetCrop().value_or(Entities::DefaultCrop);
    m_outputViewShown = m_windowPresenter->GetPlayerMode() == IPlayerWindowPresenter::Output;
    // Until the user sets one, the frame keeps its shape: the picture's own for a new frame.
    const QSizeF shown = m_controller->GetShownSize();
    m_aspect = Entities::AspectOf(m_rect.width() * shown.width(), m_rect.height() * shown.height());
    m_choicePending = false;
    // The view is the player's to choose as the tool opens; on the output view the frame spans
    // the picture until the source view is shown.
    UpdatePresenter();
}

void CropInteractor::Deactivate()
{
    // The source view shows the crop again once the tool is left.
    m_controller->ClearPreviewExclusions();
    m_aspect.reset();
    m_keepAspect = true;
    m_choicePending = false;
}

void CropInteractor::SetCropChangedCallback(std::function<void()> callback)
{
    m_cropChanged = std::move(callback);
}

void CropInteractor::Reset()
{
    m_aspect.reset();
    m_keepAspect = true;
    m_choicePending = false;
    m_rect = Entities::DefaultCrop;
    UpdatePresenter();
    UpdateOverlay();
}

void CropInteractor::SetFrameShown(bool shown)
{
    m_frameShown = shown;
    if (!shown) {
        m_playerController->ShowOverlayImage(QImage());
    }
}

void CropInteractor::UpdateOverlay()
{
    if (!m_frameShown) {
        return;
    }
    // On the output view the frame is drawn too: over the whole picture, which it cannot edit there.
    m_playerController->ShowOverlayImage(m_windowPresenter->GrabOverlayImage());
}

void CropInteractor::SetOutputViewShown(bool shown)
{
    if (shown == m_outputViewShown) {
        return;
    }
    m_outputViewShown = shown;
    UpdatePresenter();
    UpdateOverlay();
    if (!shown && m_choicePending) {
        // The aspect chosen on the output view is made now that the frame can take it.
        m_choicePending = false;
        if (m_keepAspect && m_aspect) {
            ChooseAspect(m_aspect);
        } else {
            UpdatePanel();
        }
    }
}

void CropInteractor::UpdatePresenter()
{
    m_ready = false;
    // The frame's shapes are the picture's as shown only on an area of the picture's aspect: the
    // player's rounding of where it lays the picture, or the view while that is not known yet,
    // would make a shape that is kept seem to be another one.
    const QRectF image = m_windowPresenter->GetImageRect();
    m_presenter->SetFrameRect(Entities::FitInside(image.isEmpty() ? m_viewRect : image, m_controller->GetShownSize()));
    // Disabled before it spans the output view's picture, so that it keeps the user's ratio.
    m_presenter->SetCropEnabled(!m_outputViewShown);
    m_presenter->SetCropRect(m_outputViewShown ? Entities::WholeFrame : m_rect);
    m_ready = true;
    UpdatePanel();
}

void CropInteractor::UpdatePanel()
{
    // Worked out as the conversion will: only when the item may have changed, not at every
    // mouse move of a drag, which writes nothing.
    m_outputFrame = m_controller->GetFrameSize(ICropController::OutputFrame);
    ShowPanel();
}

void CropInteractor::ShowPanel()
{
    m_ready = false;
    const QSizeF shown = m_controller->GetShownSize();
    m_presenter->SetSourceFrameSize(
        CropFrameSize { std::uint32_t(std::lround(shown.width())), std::uint32_t(std::lround(shown.height())) });
    m_presenter->SetKeepAspectRatio(m_keepAspect);
    // Nothing kept: no preset is marked, and the frame holds no shape. The output view's frame
    // takes none.
    if (!m_outputViewShown) {
        m_presenter->SetAspectRatio(GetShownAspect().value_or(std::numeric_limits<double>::quiet_NaN()));
    }
    UpdateResolution();
    m_ready = true;
    m_observers.Notify(&ICropInteractorObserver::OnCropShown);
}

void CropInteractor::UpdateResolution()
{
    const CropFrameSize pixels = m_controller->GetShownFrameSize();
    const CropFrameSize cropSize { std::uint32_t(Entities::TruncatePixels(pixels.width * m_rect.width())),
        std::uint32_t(Entities::TruncatePixels(pixels.height * m_rect.height())) };
    // A preset that keeps the source's size writes the crop itself, which follows the frame even
    // while it is dragged; every other preset writes its own frame, whatever the crop.
    const bool cropped = m_controller->HasCrop();
    m_presenter->SetOutputResolution(
        cropped && m_controller->IsOriginalFrameSize() ? m_controller->GetWrittenCropSize(m_rect) : m_outputFrame);
    m_presenter->SetCropSize(cropSize);
}

std::optional<double> CropInteractor::GetShownAspect() const
{
    if (!m_keepAspect) {
        return std::nullopt;
    }
    if (m_aspect) {
        return m_aspect;
    }
    const QSizeF shown = m_controller->GetShownSize();
    return Entities::AspectOf(m_rect.width() * shown.width(), m_rect.height() * shown.height());
}

void CropInteractor::Commit(const QRectF& rect, bool fromFrame)
{
    m_rect = rect.intersected(Entities::WholeFrame);
    // An unchanged rectangle is not written twice.
    if (CanEdit() && !m_controller->IsCropEqual(m_rect)) {
        m_controller->ApplyCrop(m_rect);
    }
    if (!fromFrame) {
        // The frame reports where it went: that is this rectangle, not a new one.
        m_ready = false;
        m_presenter->SetCropRect(m_rect);
        m_ready = true;
    }
    UpdatePanel();
    UpdateOverlay();
}

void CropInteractor::SetCropRect(const QRectF& rect)
{
    Commit(rect, false);
}

void CropInteractor::ChooseAspect(std::optional<double> aspect)
{
    const QSizeF shown = m_controller->GetShownSize();
    m_aspect = aspect;
    m_keepAspect = true;
    if (!m_aspect || shown.isEmpty()) {
        UpdatePanel();
        return;
    }
    // Reshaped on the picture as shown, where the aspect is true, as the frame reshapes itself:
    // from its left edge and its vertical centre.
    const QRectF bounds(QPointF(0, 0), shown);
    const QRectF current(m_rect.x() * shown.width(), m_rect.y() * shown.height(), m_rect.width() * shown.width(),
        m_rect.height() * shown.height());
    const double minimum = std::min({ MinimumSide, shown.width(), shown.height() });
    const QRectF fitted = Entities::ApplyAspectRatio(current, *m_aspect, bounds, minimum);
    Commit(QRectF(fitted.x() / shown.width(), fitted.y() / shown.height(), fitted.width() / shown.width(),
               fitted.height() / shown.height()),
        false);
}

void CropInteractor::SetKeepAspect(bool keep)
{
    m_keepAspect = keep;
    if (!keep) {
        m_aspect.reset();
    }
    UpdatePanel();
}

void CropInteractor::FollowTurn(const QRectF& rect, bool quarterTurned)
{
    m_rect = rect;
    if (quarterTurned && m_aspect) {
        m_aspect = 1.0 / *m_aspect;
    }
    UpdatePresenter();
    UpdateOverlay();
}

void CropInteractor::OnCropChanged()
{
    if (m_cropChanged) {
        m_cropChanged();
    }
}

void CropInteractor::OnCropFrameTouched()
{
    // The frame is drawn again as it is now taken up or let go.
    UpdateOverlay();
    // The frame is edited on the source picture.
    if (m_outputViewShown) {
        m_windowPresenter->SwitchPlayerMode(IPlayerWindowPresenter::Input);
    }
    m_observers.Notify(&ICropInteractorObserver::OnCropFrameTouched);
}

void CropInteractor::OnCursorChanged(Qt::CursorShape shape)
{
    m_windowPresenter->SetCursor(shape);
}

void CropInteractor::OnCropRectChanged(const QRectF& rect, double aspectRatio)
{
    if (m_outputViewShown) {
        // The output view's frame spans the cropped picture; it is not the user's crop.
        UpdateOverlay();
        return;
    }
    if (!m_ready) {
        // The views repeating what they are being given.
        m_rect = rect;
        return;
    }
    // A frame the user or a preset gave another shape holds that shape from now on.
    if (m_keepAspect && std::isfinite(aspectRatio) && aspectRatio > 0
        && (!m_aspect || std::abs(*m_aspect - aspectRatio) > AspectTolerance)) {
        m_aspect = aspectRatio;
    }
    Commit(rect, true);
}

void CropInteractor::OnCropRectMoving(const QRectF& rect)
{
    if (m_outputViewShown) {
        return;
    }
    m_rect = rect;
    ShowPanel();
    UpdateOverlay();
}

void CropInteractor::OnAspectRatioChanged(double aspectRatio)
{
    if (!m_ready) {
        return;
    }
    const std::optional<double> aspect
        = std::isfinite(aspectRatio) && aspectRatio > 0 ? std::optional<double>(aspectRatio) : std::nullopt;
    if (m_outputViewShown) {
        // The frame is edited on the source view: the choice is made there.
        m_aspect = aspect;
        m_keepAspect = true;
        ShowSourceForChoice();
        return;
    }
    ChooseAspect(aspect);
}

void CropInteractor::OnKeepAspectRatioChanged(bool keep)
{
    if (!m_ready) {
        return;
    }
    if (m_outputViewShown) {
        m_keepAspect = keep;
        if (!keep) {
            m_aspect.reset();
        }
        ShowSourceForChoice();
        return;
    }
    SetKeepAspect(keep);
}

void CropInteractor::ShowSourceForChoice()
{
    // Before the switch: the player may report the source view from inside it.
    m_choicePending = true;
    m_windowPresenter->SwitchPlayerMode(IPlayerWindowPresenter::Input);
}

} // namespace Zelmar::Ostrel::UseCases
