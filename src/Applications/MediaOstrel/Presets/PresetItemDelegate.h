#pragma once

#include <QStyledItemDelegate>

namespace Zelmar {

// Draws a preset tile as the style does and adds the acceleration badge in its top right corner;
// a marked group tile (the group of the current preset) is drawn like a selected one.
class PresetItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The badge text of an acceleration kind; empty for none.
    static QString BadgeText(int kind);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // What a tile shows of a preset's name: all of it when it fits; otherwise the format with the
    // part after the last " - ", which tells presets of one family ("MP4 H.264 - ...") apart.
    static QString ShownName(const QString& name, const QFontMetrics& metrics, const QSize& room);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace Zelmar
