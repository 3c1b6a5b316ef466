#pragma once

#include "Player/WatermarkItem.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace Zelmar::Gui {

// A caption over the preview: its text in the fill colour with an outline, filling its frame.
class TextWatermarkItem : public WatermarkItem {
public:
    explicit TextWatermarkItem(ISelectionFrameEventHandler* handler, QGraphicsItem* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const { return m_text; }
    void SetFont(const QFont& font);
    void SetFillColor(const QColor& color);
    void SetOutlineColor(const QColor& color);
    void SetWorkRect(const QRectF& rect) override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    // A caption not yet placed takes its text's size, centred low in the picture.
    void PlaceIfUnplaced();

    QString m_text;
    QFont m_font;
    QColor m_fill = Qt::white;
    QColor m_outline = Qt::black;
};

} // namespace Zelmar::Gui
