#pragma once

#include <QStyledItemDelegate>

namespace Zelmar {

// Paints under each row widget of a preset pop-up: the row's background when it is selected or
// under the mouse, the acceleration mark and a separator line. The widget draws the rest.
class InGroupItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // wide: the pop-up holds six rows or more (its scroll bar takes less room then).
    explicit InGroupItemDelegate(bool wide, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The resource of the acceleration mark of a kind (269 to 272), hovered or not; empty for
    // any other kind.
    static QString AccelerationPicture(int kind, bool hovered);

private:
    bool m_wide;
};

} // namespace Zelmar
