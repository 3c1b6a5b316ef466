#pragma once

#include "Utils/ISelectionFrameEventHandler.h"

#include <QGraphicsItem>
#include <QRectF>

class QGraphicsSceneMouseEvent;

namespace Zelmar::Gui {

// What a caption or a watermark picture over the preview shares: its frame inside the work
// rectangle (the video picture in the view), in scene or in relative coordinates, its
// transparency, and its drag with the mouse, reported to the handler.
class WatermarkItem : public QGraphicsItem {
public:
    WatermarkItem(ISelectionFrameEventHandler* handler, QGraphicsItem* parent = nullptr);

    virtual void SetWorkRect(const QRectF& rect);
    QRectF GetWorkRect() const { return m_workRect; }
    void SetFrameInScene(const QRectF& frame);
    QRectF GetFrameInScene() const { return QRectF(pos(), m_size); }
    void SetRelativeFrameInScene(const QRectF& relative);
    QRectF GetRelativeFrame() const;
    QRectF AbsoluteFromRelative(const QRectF& relative) const;
    // 0 opaque to 255 invisible.
    void SetTransparency(int transparency);
    int GetTransparency() const { return m_transparency; }
    void SetKeepAspectRatio(bool keep) { m_keepAspect = keep; }
    bool GetKeepAspectRatio() const { return m_keepAspect; }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), m_size); }

protected:
    virtual void FrameResized() { }
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

    ISelectionFrameEventHandler* m_handler;
    QRectF m_workRect;
    QSizeF m_size;
    int m_transparency = 0;
    bool m_keepAspect = true;
};

} // namespace Zelmar::Gui
