/*
 * Draws a row of the file list from the model's roles and lets a click toggle its check box. The
 * upper half holds the title; the lower half holds a progress bar while the row converts and the
 * text of DescribeRow otherwise. Painting and mouse handling take the box from the same
 * CheckBoxRect, so the area that reacts is the one drawn. The delegate stores nothing about rows,
 * so a change in the model shows at the next paint.
 */
#include "MainWindow/FileRowSummaryDelegate.h"

#include "FileList/MediaFileListRoles.h"
#include "media/OstrelCore/DataItemStatus.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace Zelmar {

namespace {
// A minimum in pixels; sizeHint exceeds it for large fonts.
const int RowHeight = 52;
const int Margin = 8;
} // namespace

FileRowSummaryDelegate::FileRowSummaryDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// The status decides first, then an error, then the formats. Rows being analysed, converting or
// converted do not show an error they carry. Source "AVI" and output "MP4" give "AVI to MP4"; if
// one is empty, the other stands alone.
QString FileRowSummaryDelegate::DescribeRow(const QModelIndex& index)
{
    const QString error = index.data(ErrorMessageRole).toString();
    const int status = index.data(StatusRole).toInt();
    const QString source = index.data(SourceFormatRole).toString();
    const QString output = index.data(OutputFormatRole).toString();
    switch (status) {
    case DataItemStatusAnalyzing:
        return tr("Analyzing...");
    case DataItemStatusConverting:
        // Only %1 is replaced, so a progress of 42 reads "Converting: 42%". paint draws a bar in
        // this state instead of the text.
        return tr("Converting: %1%").arg(index.data(ProgressRole).toInt());
    case DataItemStatusConverted:
        return tr("Converted to %1").arg(output);
    case DataItemStatusFailed:
    case DataItemStatusCannotOpen:
    case DataItemStatusDamaged:
    case DataItemStatusCopyProtected:
        if (!error.isEmpty()) {
            return error;
        }
        // Without a message of its own, only the failed status speaks of the conversion; the other
        // three say the file cannot be opened.
        return status == DataItemStatusFailed ? tr("Conversion failed") : tr("The file cannot be opened");
    default:
        break;
    }
    if (!error.isEmpty()) {
        return error;
    }
    if (source.isEmpty()) {
        return output;
    }
    return output.isEmpty() ? source : tr("%1 to %2").arg(source, output);
}

QRect FileRowSummaryDelegate::CheckBoxRect(const QStyleOptionViewItem& option)
{
    const int size = 16;
    // Centred vertically: in a row 52 high starting at 0, 0 the box lies at x 8 and y (52 - 16) /
    // 2 = 18.
    return QRect(option.rect.left() + Margin, option.rect.top() + (option.rect.height() - size) / 2, size, size);
}

void FileRowSummaryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    base.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &base, painter, option.widget);

    QStyleOptionButton check;
    check.rect = CheckBoxRect(option);
    check.state = QStyle::State_Enabled | (index.data(CheckedRole).toBool() ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, option.widget);

    // QRect::right() is left + width - 1, so a box at 8 ends at 23 and the text starts at 31.
    const int left = check.rect.right() + Margin;
    const QRect text(left, option.rect.top() + 4, option.rect.right() - left - Margin, option.rect.height() - 8);
    // The view paints other rows with the same painter, so the font and pen set here must not leak
    // out.
    painter->save();
    QFont title = option.font;
    title.setBold(true);
    painter->setFont(title);
    const QPalette::ColorRole role = (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->setPen(option.palette.color(role));
    // An odd height leaves the extra pixel to the lower line, whose height is what remains after
    // this half.
    const QRect top(text.left(), text.top(), text.width(), text.height() / 2);
    // Cutting in the middle keeps both ends of a long title, such as a file extension, in view.
    painter->drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(title).elidedText(index.data(TitleRole).toString(), Qt::ElideMiddle, top.width()));
    painter->setFont(option.font);
    const QRect bottom(text.left(), top.bottom(), text.width(), text.height() - top.height());
    const int status = index.data(StatusRole).toInt();
    if (status == DataItemStatusConverting) {
        QStyleOptionProgressBar bar;
        // The bar stops growing at 320 pixels on wide rows.
        bar.rect = QRect(bottom.left(), bottom.top() + 4, qMin(bottom.width(), 320), bottom.height() - 8);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = index.data(ProgressRole).toInt();
        bar.textVisible = false;
        bar.state = QStyle::State_Enabled;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
    } else {
        painter->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(DescribeRow(index), Qt::ElideRight, bottom.width()));
    }
    painter->restore();
}

QSize FileRowSummaryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // A font 20 pixels high gives max(52, 60) = 60.
    return QSize(option.rect.width(), qMax(RowHeight, option.fontMetrics.height() * 3));
}

bool FileRowSummaryDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the left button's release inside the box flips it. The result of setData is
        // returned, so a change the model refuses counts as unhandled; other events go to the base
        // class.
        if (mouse->button() == Qt::LeftButton && CheckBoxRect(option).contains(mouse->pos())) {
            return model->setData(index, !index.data(CheckedRole).toBool(), CheckedRole);
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace Zelmar
