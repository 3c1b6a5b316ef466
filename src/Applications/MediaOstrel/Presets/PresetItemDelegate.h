#pragma once

#include <QColor>
#include <QSet>
#include <QStyledItemDelegate>

namespace Zelmar {

// Paints a preset or group tile of the preset lists: a rounded frame around the 112 x 112
// picture, coloured by the tile's state, and a one-line caption under it, cut with an ellipsis
// where it is longer than the picture is wide. A group tile marked as holding the current preset
// is painted as a selected one. A tile whose preset the core can convert faster carries its
// acceleration badge in the picture's corner.
class PresetItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The colours of one state of a tile, and the role of the picture it shows.
    struct TileLook {
        QColor text;
        QColor fill;
        QColor frame;
        int frameWidth = 1;
        int pictureRole = Qt::DecorationRole;
    };
    enum TileState { Plain, Hovered, Selected, Disabled };
    static constexpr int PictureSize = 112;
    static constexpr int CaptionPixelSize = 11;

    explicit PresetItemDelegate(QObject* parent = nullptr);

    void SetItemSize(int width, int height);
    void SetExtraWidth(int extra);
    int GetExtraWidth() const { return m_extraWidth; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The look of a state; a light palette gets the same scheme in light shades.
    static TileLook Look(TileState state, bool darkPalette);
    // The state a view item's state stands for: selected wins over the mouse over it.
    static TileState StateOf(QStyle::State state, bool currentGroup);
    // The caption's font, and the caption as the tile shows it.
    static QFont CaptionFont();
    static QString ElidedCaption(const QString& caption);
    // The badge text of an acceleration kind; empty for none.
    static QString BadgeText(int kind);

private:
    void PaintBadge(QPainter* painter, const QRectF& picture, int kind, const QPalette& palette) const;

    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_extraWidth = 0;
    // Captions whose picture was reported of the wrong size: once each is enough.
    mutable QSet<QString> m_wrongSizeReported;
};

} // namespace Zelmar
