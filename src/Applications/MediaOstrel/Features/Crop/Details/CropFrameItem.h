#pragma once

#include "Features/Crop/Details/ICropFrameItem.h"
#include "Features/Crop/Entities/CropGeometry.h"
#include "base/Core/EventHandlerList.h"

#include <QGraphicsObject>

#include <memory>
#include <optional>

namespace Zelmar::Ostrel::Details {

class CropStylingObject;

// The crop frame drawn over the picture: the picture outside the frame is shaded, the frame has
// a border, lines at the thirds and eight round handles. It is moved and resized with the mouse
// and the keyboard, freely or holding an aspect ratio, never beyond the picture and never below
// 16 scene units a side. The item sits at the scene's origin, so its coordinates are the
// scene's; rectangles go in and out normalised to the picture. GUI thread only.
class CropFrameItem : public QGraphicsObject, public ICropFrameItem {
    Q_OBJECT
public:
    // What a scene position hits: a corner or an edge (a handle, 0 to 7), the frame's inside
    // (moving), or nothing.
    enum FrameHandle {
        TopLeft = 0,
        Top = 1,
        TopRight = 2,
        Right = 3,
        BottomRight = 4,
        Bottom = 5,
        BottomLeft = 6,
        Left = 7,
        Inside = -1,
        None = -2,
    };
    // How far from a corner or an edge a handle is still taken up, in scene units.
    static constexpr double HitTolerance = 10.0;
    static constexpr double MinimumSize = 16.0;
    static constexpr double HandleRadius = 4.0;

    explicit CropFrameItem(QGraphicsItem* parent = nullptr);
    ~CropFrameItem() override;

    void RegisterEventHandler(ICropFrameItemObserver* observer) override;
    void UnregisterEventHandler(ICropFrameItemObserver* observer) override;

    void SetWorkRect(const QRectF& sceneRect) override;
    void SetCropRect(const QRectF& normalizedRect) override;
    // Both are ignored while the frame cannot be edited and when nothing changes; a kept ratio,
    // and any new ratio, reshapes the frame.
    void SetKeepAspectRatio(bool keep) override;
    void SetAspectRatio(double ratio) override;
    void SetEnabled(bool enabled) override;
    QRectF GetFrameRect() const override { return m_frame; }
    bool StepByKey(int key, Qt::KeyboardModifiers modifiers) override;

    QRectF GetWorkRect() const { return m_work; }
    QRectF GetCropRect() const;
    bool IsFrameEnabled() const { return m_enabled; }
    FrameHandle HitTest(const QPointF& scenePos) const;
    const CropStylingObject& GetStyle() const { return *m_style; }

    QRectF boundingRect() const override;
    // The frame with the reach of its handles: presses and hovers elsewhere pass by.
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // Two ratios count as one when they differ in the last bits of a double or by 0.001 at most.
    static bool IsSameRatio(double a, double b);
    QRectF InScene(const QRectF& normalised) const;
    // The frame reshaped to the stored ratio, keeping its left edge and its vertical centre.
    void ApplyAspectRatio();
    void HandleHover(const QPointF& scenePos);
    void UpdateCursor(const QPointF& scenePos);
    // Places the frame (scene units) and tells the observers: settled, or still under a drag.
    void SetFrameInScene(const QRectF& frame, bool settled);
    QRectF Normalised(const QRectF& frame) const;
    // The aspect a drag or a key step holds: none while free; while kept the one set, failing
    // that the frame's own shape.
    std::optional<double> DragAspect() const;
    QSizeF MinSize() const;
    void DrawShade(QPainter* painter) const;
    void DrawFrameBorder(QPainter* painter, const QRectF& rect) const;
    void DrawThirds(QPainter* painter, const QRectF& rect) const;
    void DrawHandles(QPainter* painter, const QRectF& rect) const;

    QRectF m_work;
    QRectF m_frame;
    QRectF m_normalised = Entities::DefaultCrop;
    std::unique_ptr<CropStylingObject> m_style;
    bool m_hovered = false;
    bool m_moving = false;
    bool m_resizing = false;
    bool m_enabled = true;
    bool m_keepAspectRatio = false;
    std::optional<double> m_aspectRatio;
    // Held from the press to the release.
    std::optional<double> m_dragAspect;
    QPointF m_pressPos;
    QRectF m_pressFrame;
    FrameHandle m_activeHandle = None;
    Core::EventHandlerList<ICropFrameItemObserver> m_observers;
};

} // namespace Zelmar::Ostrel::Details
