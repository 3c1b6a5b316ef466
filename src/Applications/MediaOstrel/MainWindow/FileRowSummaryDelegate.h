#pragma once

#include <QStyledItemDelegate>

namespace Zelmar {

// Paints a file row in two lines: the title with its check box, then what the row knows (the
// source format, the output format, the status, an error, or the progress of its conversion).
// The list uses it until a richer row widget takes over.
class FileRowSummaryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FileRowSummaryDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(
        QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

    // The second line of a row, as painted.
    static QString DescribeRow(const QModelIndex& index);

private:
    static QRect CheckBoxRect(const QStyleOptionViewItem& option);
};

} // namespace Zelmar
