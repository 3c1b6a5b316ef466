#pragma once

#include <QStyledItemDelegate>

namespace Zelmar {

// Paints a line of the applied-effects pop-up: the group's icon and name, in the colours of its
// state (selected wins over hovered).
class EffectItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit EffectItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace Zelmar
