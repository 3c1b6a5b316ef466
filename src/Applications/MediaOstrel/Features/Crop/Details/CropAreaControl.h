#pragma once

#include "Features/Crop/Adapters/ICropAreaControl.h"
#include "Features/Crop/Details/ICropFrameItem.h"
#include "Utils/IEffectPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <QPointer>

class QGraphicsScene;

namespace Zelmar {

namespace Gui {
class ISelectionFrameEventHandler;
}

namespace Ostrel::Details {

class CropFrameItem;

// The crop frame laid into the scene of the view over the player: it owns the frame item,
// passes commands to it and tells its observers of the item's events, and records the frame's
// size for the tab's statistics. As an effect presenter it stands for the crop over the source
// picture; the coordinator drives the crop through the presenter, not through that face. The
// item leaves the scene with the control. GUI thread only.
class CropAreaControl : public EffectPresenter, private ICropFrameItemObserver, public Adapters::ICropAreaControl {
public:
    // The scene must not be null; the handler is kept as every effect presenter gets it.
    CropAreaControl(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler);
    ~CropAreaControl() override;
    CropAreaControl(const CropAreaControl&) = delete;
    CropAreaControl& operator=(const CropAreaControl&) = delete;

    void RegisterEventHandler(Adapters::ICropAreaControlObserver* observer) override;
    void UnregisterEventHandler(Adapters::ICropAreaControlObserver* observer) override;

    // Both faces' work rectangle: the picture's place in the scene, for the frame item.
    void SetWorkRect(const QRectF& sceneRect) override;
    void SetCropRect(const QRectF& normalizedRect) override;
    void SetEnabled(bool enabled) override;
    void SetAspectRatio(double widthOverHeight) override;
    void SetKeepAspectRatio(bool keep) override;
    // Both faces' frame: the frame item's, in scene units.
    QRectF GetFrameRect() const override;
    bool StepByKey(int key, Qt::KeyboardModifiers modifiers) override;

    // The effect presenter's face.
    std::string GetId() const override;
    // The frame belongs to the source picture: it is laid over the preview except in the
    // output view.
    bool HasOverlay() const override { return !IsVisible(); }
    void ApplyParameters(const Core::Property&) override { }
    void ApplyFrameSettings(const SelectionFrameSettings&) override { }
    void SetFrameRect(const QRectF&) override { }

    // Null once the scene has gone (it takes its items along).
    CropFrameItem* GetFrameItem() const;

private:
    void OnFramePressedOrReleased() override;
    void OnCropRectChanged(const QRectF& normalizedRect) override;
    void OnCursorChanged(Qt::CursorShape shape) override;
    void OnFrameResized() override;
    void OnCropRectMoving(const QRectF& normalizedRect) override;

    QPointer<CropFrameItem> m_item;
    QPointer<QGraphicsScene> m_scene;
    Gui::ISelectionFrameEventHandler* m_handler;
    Core::EventHandlerList<Adapters::ICropAreaControlObserver> m_observers;
};

} // namespace Ostrel::Details
} // namespace Zelmar
