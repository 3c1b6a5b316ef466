#pragma once

#include "Features/Crop/Entities/CropGeometry.h"

#include <QGraphicsObject>

#include <functional>
#include <optional>

namespace Zelmar::Ostrel::Details {

// The crop frame drawn over the picture: the part outside the frame is dimmed, the frame has
// eight handles. It is moved and resized with the mouse and, through KeyStep, the keyboard;
// it never leaves the picture. Scene coordinates are those of the player's picture area; the
// frame is reported normalised to the picture. GUI thread only.
class CropFrameItem : public QGraphicsObject {
    Q_OBJECT
public:
    // The rectangle, normalised; finished is false while a drag goes on.
    using ChangedCallback = std::function<void(const QRectF& rect, bool finished)>;

    explicit CropFrameItem(QGraphicsItem* parent = nullptr);

    void SetPictureRect(const QRectF& picture);
    QRectF GetPictureRect() const { return m_picture; }
    void SetCropRect(const QRectF& normalised);
    QRectF GetCropRect() const;
    // The frame in scene units.
    QRectF GetFrameRect() const { return m_frame; }
    // Width over height as shown on the screen; nothing for a free frame.
    void SetAspect(std::optional<double> aspect) { m_aspect = aspect; }
    void SetEditable(bool editable);
    void SetChangedCallback(ChangedCallback callback) { m_changed = std::move(callback); }
    void SetCursorCallback(std::function<void(Qt::CursorShape)> callback) { m_cursor = std::move(callback); }
    void SetTouchedCallback(std::function<void()> callback) { m_touched = std::move(callback); }
    // After each step of a drag by one of the resize handles.
    void SetResizedCallback(std::function<void()> callback) { m_resized = std::move(callback); }

    // Arrows move the frame by step pixels; with Shift they move its right and bottom edges.
    // False for other keys.
    bool KeyStep(int key, Qt::KeyboardModifiers modifiers, double step = 4.0);

    Entities::CropHandle HandleAt(const QPointF& scenePos) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void SetFrame(const QRectF& frame, bool finished);
    QSizeF MinSize() const;

    QRectF m_picture;
    QRectF m_frame; // scene pixels
    QRectF m_normalised = Entities::DefaultCrop;
    std::optional<double> m_aspect;
    bool m_editable = true;
    Entities::CropHandle m_dragged = Entities::CropHandle::None;
    QPointF m_pressPos;
    QRectF m_pressFrame;
    ChangedCallback m_changed;
    std::function<void(Qt::CursorShape)> m_cursor;
    std::function<void()> m_touched;
    std::function<void()> m_resized;
};

} // namespace Zelmar::Ostrel::Details
