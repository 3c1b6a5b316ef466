#include "Features/Crop/Details/CropAreaControl.h"

#include "Features/Crop/Details/CropFrameItem.h"

#include <QGraphicsScene>

#include <cmath>

namespace Zelmar::Ostrel::Details {

using Adapters::ICropAreaControlObserver;

CropAreaControl::CropAreaControl(QGraphicsScene* scene)
    : m_scene(scene)
    , m_item(new CropFrameItem())
{
    m_item->SetTouchedCallback([this] {
        // A drag holds the aspect in force when it begins.
        UpdateItemAspect();
        m_observers.Notify(&ICropAreaControlObserver::OnFramePressedOrReleased);
    });
    m_item->SetCursorCallback(
        [this](Qt::CursorShape shape) { m_observers.Notify(&ICropAreaControlObserver::OnCursorChanged, shape); });
    m_item->SetResizedCallback([this] { m_observers.Notify(&ICropAreaControlObserver::OnFrameResized); });
    m_item->SetChangedCallback([this](const QRectF& rect, bool finished) {
        if (finished) {
            m_observers.Notify(&ICropAreaControlObserver::OnCropRectChanged, rect);
        } else {
            m_observers.Notify(&ICropAreaControlObserver::OnCropRectMoving, rect);
        }
    });
    m_item->SetEditable(true);
    m_scene->addItem(m_item);
}

CropAreaControl::~CropAreaControl()
{
    if (!m_item) {
        return;
    }
    // No event of the item reaches observers that are going.
    m_item->SetTouchedCallback({});
    m_item->SetCursorCallback({});
    m_item->SetResizedCallback({});
    m_item->SetChangedCallback({});
    if (m_scene) {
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

void CropAreaControl::SetWorkRect(const QRectF& sceneRect)
{
    if (m_item) {
        m_item->SetPictureRect(sceneRect);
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
        m_item->SetEditable(enabled);
    }
}

void CropAreaControl::SetAspectRatio(double widthOverHeight)
{
    // A ratio of a picture not known yet (0 / 0, x / 0) holds nothing.
    if (std::isfinite(widthOverHeight) && widthOverHeight > 0) {
        m_aspect = widthOverHeight;
    } else {
        m_aspect.reset();
    }
}

void CropAreaControl::SetKeepAspectRatio(bool keep)
{
    m_keepAspect = keep;
}

QRectF CropAreaControl::GetFrameRect() const
{
    return m_item ? m_item->GetFrameRect() : QRectF();
}

bool CropAreaControl::StepByKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_item) {
        return false;
    }
    UpdateItemAspect();
    return m_item->KeyStep(key, modifiers);
}

void CropAreaControl::UpdateItemAspect()
{
    if (!m_item) {
        return;
    }
    if (!m_keepAspect) {
        m_item->SetAspect(std::nullopt);
        return;
    }
    const QRectF frame = m_item->GetFrameRect();
    m_item->SetAspect(m_aspect
            ? m_aspect
            : (frame.height() > 0 ? std::optional<double>(frame.width() / frame.height()) : std::nullopt));
}

} // namespace Zelmar::Ostrel::Details
