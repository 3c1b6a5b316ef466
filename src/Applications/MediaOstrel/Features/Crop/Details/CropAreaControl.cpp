/*
 * Connects the frame item in the graphics scene to the crop's adapters. Commands are forwarded to
 * the item, and its events return through the private observer methods to m_observers; a settled
 * rectangle also updates the statistics. The scene owns the item once it is added and may be
 * destroyed first, so item and scene are held by QPointer and each forwarding method checks the
 * item.
 */
#include "Features/Crop/Details/CropAreaControl.h"

#include "Constants/EffectKeys.h"
#include "Features/Crop/Details/CropFrameItem.h"
#include "Statistics/CropRotateStatisticsHandler.h"

#include <QGraphicsScene>

namespace Zelmar::Ostrel::Details {

using Adapters::ICropAreaControlObserver;

CropAreaControl::CropAreaControl(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler)
    : m_item(new CropFrameItem())
    , m_scene(scene)
    , m_handler(handler)
{
    // Not the output view: the frame is shown over the source picture.
    SetVisible(false);
    // Registered before the item joins the scene, so no mouse event can arrive unobserved.
    m_item->RegisterEventHandler(this);
    m_item->SetEnabled(true);
    m_scene->addItem(m_item);
}

CropAreaControl::~CropAreaControl()
{
    // A null item means the scene was destroyed first and deleted it.
    if (!m_item) {
        return;
    }
    // No event of the item reaches observers that are going.
    m_item->UnregisterEventHandler(this);
    if (m_scene) {
        // removeItem hands ownership back to the caller, which is why the item is deleted here and
        // the scene cannot delete it again.
        m_scene->removeItem(m_item);
    }
    delete m_item.data();
}

void CropAreaControl::RegisterEventHandler(ICropAreaControlObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CropAreaControl::UnregisterEventHandler(ICropAreaControlObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

CropFrameItem* CropAreaControl::GetFrameItem() const
{
    return m_item;
}

std::string CropAreaControl::GetId() const
{
    return EffectKeys::GUI_EFFECT_CROP;
}

void CropAreaControl::SetWorkRect(const QRectF& sceneRect)
{
    if (m_item) {
        m_item->SetWorkRect(sceneRect);
    }
}

void CropAreaControl::SetCropRect(const QRectF& normalizedRect)
{
    if (m_item) {
        m_item->SetCropRect(normalizedRect);
    }
}

void CropAreaControl::SetEnabled(bool enabled)
{
    if (m_item) {
        m_item->SetEnabled(enabled);
    }
}

void CropAreaControl::SetAspectRatio(double widthOverHeight)
{
    if (m_item) {
        m_item->SetAspectRatio(widthOverHeight);
    }
}

void CropAreaControl::SetKeepAspectRatio(bool keep)
{
    if (m_item) {
        m_item->SetKeepAspectRatio(keep);
    }
}

QRectF CropAreaControl::GetFrameRect() const
{
    // An empty rectangle stands for a frame that has gone, so callers need no check of their own.
    return m_item ? m_item->GetFrameRect() : QRectF();
}

bool CropAreaControl::StepByKey(int key, Qt::KeyboardModifiers modifiers)
{
    // False tells the caller that the key moved nothing, also when the item has gone.
    return m_item && m_item->StepByKey(key, modifiers);
}

void CropAreaControl::OnFramePressedOrReleased()
{
    m_observers.Notify(&ICropAreaControlObserver::OnFramePressedOrReleased);
}

void CropAreaControl::OnCropRectChanged(const QRectF& normalizedRect)
{
    m_observers.Notify(&ICropAreaControlObserver::OnCropRectChanged, normalizedRect);
    // Read after the observers have run, so a change they make to the frame is counted. The size
    // is in scene units, not source pixels, and is cut to whole numbers: 320.9 is recorded as 320.
    const QRectF frame = GetFrameRect();
    CropRotateStatisticsHandler& statistics = CropRotateStatisticsHandler::GetInstance();
    statistics.SetWidth(int(frame.width()));
    statistics.SetHeight(int(frame.height()));
}

void CropAreaControl::OnCursorChanged(Qt::CursorShape shape)
{
    m_observers.Notify(&ICropAreaControlObserver::OnCursorChanged, shape);
}

void CropAreaControl::OnFrameResized()
{
    m_observers.Notify(&ICropAreaControlObserver::OnFrameResized);
}

void CropAreaControl::OnCropRectMoving(const QRectF& normalizedRect)
{
    m_observers.Notify(&ICropAreaControlObserver::OnCropRectMoving, normalizedRect);
}

} // namespace Zelmar::Ostrel::Details
