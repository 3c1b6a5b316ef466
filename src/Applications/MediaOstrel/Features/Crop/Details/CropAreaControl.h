#pragma once

#include "Features/Crop/Adapters/ICropAreaControl.h"
#include "base/Core/EventHandlerList.h"

#include <QPointer>

#include <optional>

class QGraphicsScene;

namespace Zelmar::Ostrel::Details {

class CropFrameItem;

// The crop frame laid into the scene of the view over the player: it owns the frame item, passes
// commands to it and tells its observers of the item's events. The item leaves the scene with
// the control. GUI thread only.
class CropAreaControl : public Adapters::ICropAreaControl {
public:
    // The scene must not be null.
    explicit CropAreaControl(QGraphicsScene* scene);
    ~CropAreaControl() override;
    CropAreaControl(const CropAreaControl&) = delete;
    CropAreaControl& operator=(const CropAreaControl&) = delete;

    void RegisterEventHandler(Adapters::ICropAreaControlObserver* observer) override;
    void UnregisterEventHandler(Adapters::ICropAreaControlObserver* observer) override;

    void SetWorkRect(const QRectF& sceneRect) override;
    void SetCropRect(const QRectF& normalizedRect) override;
    void SetEnabled(bool enabled) override;
    void SetAspectRatio(double widthOverHeight) override;
    void SetKeepAspectRatio(bool keep) override;
    QRectF GetFrameRect() const override;
    bool StepByKey(int key, Qt::KeyboardModifiers modifiers) override;

    // Null once the scene has gone (it takes its items along).
    CropFrameItem* GetFrameItem() const;

private:
    // The aspect the frame holds while it is changed: none while it is free; the one chosen, or
    // failing that the frame's own shape, while it is kept.
    void UpdateItemAspect();

    QPointer<QGraphicsScene> m_scene;
    QPointer<CropFrameItem> m_item;
    std::optional<double> m_aspect;
    bool m_keepAspect = false;
    Core::EventHandlerList<Adapters::ICropAreaControlObserver> m_observers;
};

} // namespace Zelmar::Ostrel::Details
