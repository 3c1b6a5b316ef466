#pragma once

#include "Player/WatermarkItem.h"

#include <QPixmap>

namespace Zelmar::Gui {

// A watermark picture over the preview, drawn into its frame.
class ImageWatermarkItem : public WatermarkItem {
public:
    explicit ImageWatermarkItem(ISelectionFrameEventHandler* handler, QGraphicsItem* parent = nullptr);

    void SetImage(const QPixmap& image, const QRectF& frame);
    QPixmap pixmap() const { return m_image; }
    // The frame takes the picture's own shape again, keeping its width.
    void RestoreAspectRatio();

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPixmap m_image;
};

} // namespace Zelmar::Gui
