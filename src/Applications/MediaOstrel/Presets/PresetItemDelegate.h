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
};

} // namespace Zelmar
