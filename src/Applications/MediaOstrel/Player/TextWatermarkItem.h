#pragma once

#include "Player/WatermarkItem.h"
#include "media/OstrelCore/CaptionsGenerator.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

namespace Zelmar::Gui {

// A caption over the preview: the very picture the output lays over the video (the text on
// lines that fit its frame at a readable size, in the fill colour with an outline), made at the
// output's size and shown at the preview's.
class TextWatermarkItem : public WatermarkItem {
public:
    explicit TextWatermarkItem(ISelectionFrameEventHandler* handler, QGraphicsItem* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const { return m_text; }
    void SetFont(const QFont& font);
    void SetFillColor(const QColor& color);
    void SetOutlineColor(const QColor& color);
    // The output picture the caption is made for; the work rectangle's size until it is given.
    void SetPictureSize(const QSize& size);
    void SetWorkRect(const QRectF& rect) override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    // A caption not yet placed takes its text's size, centred low in the picture.
    void PlaceIfUnplaced();

    QString m_text;
    QFont m_font;
    QColor m_fill = Qt::white;
    QColor m_outline = Qt::black;
    QSize m_picture;
    CaptionsGenerator m_generator;
    // The picture last made, and what it was made of.
    QImage m_rendered;
    QString m_renderedKey;
};

} // namespace Zelmar::Gui
