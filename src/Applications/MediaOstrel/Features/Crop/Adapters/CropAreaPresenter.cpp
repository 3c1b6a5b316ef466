/*
 * Connects the crop frame's control with the observers of the crop area. Commands go straight down
 * to the control; its events come back through the private observer interface and are passed on to
 * the registered observers. The link lasts from the constructor to the destructor.
 */
#include "Features/Crop/Adapters/CropAreaPresenter.h"

namespace Zelmar::Ostrel::Adapters {

using UseCases::ICropAreaPresenterObserver;

CropAreaPresenter::CropAreaPresenter(std::shared_ptr<ICropAreaControl> control)
    : m_control(std::move(control))
{
    // Registered through the member, since the parameter has been moved from and is empty by now.
    m_control->RegisterEventHandler(this);
}

CropAreaPresenter::~CropAreaPresenter()
{
    // The control is shared and may outlive the presenter, so it must not keep a pointer to it.
    m_control->UnregisterEventHandler(this);
}

void CropAreaPresenter::RegisterEventHandler(ICropAreaPresenterObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CropAreaPresenter::UnregisterEventHandler(ICropAreaPresenterObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void CropAreaPresenter::SetWorkRect(const QRectF& sceneRect)
{
    m_control->SetWorkRect(sceneRect);
}

void CropAreaPresenter::SetCropRect(const QRectF& normalizedRect)
{
    m_control->SetCropRect(normalizedRect);
}

void CropAreaPresenter::SetEnabled(bool enabled)
{
    m_control->SetEnabled(enabled);
}

void CropAreaPresenter::SetAspectRatio(double widthOverHeight)
{
    m_control->SetAspectRatio(widthOverHeight);
}

void CropAreaPresenter::SetKeepAspectRatio(bool keep)
{
    m_control->SetKeepAspectRatio(keep);
}

bool CropAreaPresenter::StepByKey(int key, Qt::KeyboardModifiers modifiers)
{
    return m_control->StepByKey(key, modifiers);
}

void CropAreaPresenter::OnFramePressedOrReleased()
{
    m_observers.Notify(&ICropAreaPresenterObserver::OnFramePressedOrReleased);
}

void CropAreaPresenter::OnCursorChanged(Qt::CursorShape shape)
{
    m_observers.Notify(&ICropAreaPresenterObserver::OnCursorChanged, shape);
}

// The shape cannot be taken from the normalised rectangle: half the width and half the height of a
// 16:9 picture look square there (0.5 by 0.5), while the frame on the screen, say 800 by 450, has
// the ratio 1.78.
void CropAreaPresenter::OnCropRectChanged(const QRectF& normalizedRect)
{
    // The frame's shape on the screen, which is what a kept aspect holds on to.
    const QRectF frame = m_control->GetFrameRect();
    const double ratio = frame.width() / frame.height();
    m_observers.Notify(&ICropAreaPresenterObserver::OnCropRectChanged, normalizedRect, ratio);
}

void CropAreaPresenter::OnFrameResized()
{
    m_observers.Notify(&ICropAreaPresenterObserver::OnFrameResized);
}

void CropAreaPresenter::OnCropRectMoving(const QRectF& normalizedRect)
{
    m_observers.Notify(&ICropAreaPresenterObserver::OnCropRectMoving, normalizedRect);
}

} // namespace Zelmar::Ostrel::Adapters
