/*
 * Draws one fixed-size row with an icon and an elided name, taking both from the model's custom
 * roles 257 to 260. The row's state picks the colours and which of three icon roles is read, then
 * everything is painted by hand without the base class.
 */
#include "FileList/EffectItemDelegate.h"

#include <QIcon>
#include <QPainter>

namespace Zelmar {

EffectItemDelegate::EffectItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QSize EffectItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(237, 24);
}

void EffectItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& given, const QModelIndex& index) const
{
    QStyleOptionViewItem option(given);
    initStyleOption(&option, index);
    QColor background(QStringLiteral("#121316"));
    QColor text(QStringLiteral("#b4bad0"));
    QVariant icon = index.data(257);
    const bool enabled = option.state & QStyle::State_Enabled;
    if ((option.state & QStyle::State_MouseOver) && enabled) {
        background = QColor(QStringLiteral("#20222e"));
        text = QColor(QStringLiteral("#ffffff"));
        icon = index.data(259);
    }
    // Tested after hovering so that its values overwrite the hovered ones. Disabled rows match
    // neither test and keep the plain colours and icon.
    if ((option.state & QStyle::State_Selected) && enabled) {
        background = QColor(QStringLiteral("#121316"));
        text = QColor(QStringLiteral("#94a6ff"));
        icon = index.data(258);
    }
    // The view reuses this painter for other rows, so the font and pen set here must be undone by
    // the restore.
    painter->save();
    painter->fillRect(option.rect, background);
    const QIcon pictured(icon.toString());
    if (!pictured.isNull()) {
        painter->drawPixmap(option.rect.adjusted(8, 4, -212, -4).topLeft(), pictured.pixmap(17, 17, QIcon::Normal, QIcon::Off));
    }
    QFont font;
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(text);
    // drawText doesn't shorten text itself, so the name is cut to 202 pixels beforehand.
    const QString elided = QFontMetrics(font).elidedText(index.data(260).toString(), Qt::ElideRight, 202);
    painter->drawText(option.rect.adjusted(36, 4, 0, -4), Qt::AlignLeft, elided);
    painter->restore();
}

} // namespace Zelmar
