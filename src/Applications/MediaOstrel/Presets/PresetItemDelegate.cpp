#include "Presets/PresetItemDelegate.h"

#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetsWidget.h"

#include <QPainter>

namespace Zelmar {

QString PresetItemDelegate::BadgeText(int kind)
{
    switch (kind) {
    case AccelerationCapabilitiesHandler::KindHyperpass:
        return tr("Fast");
    case AccelerationCapabilitiesHandler::KindIntel:
        return QStringLiteral("Intel");
    case AccelerationCapabilitiesHandler::KindNvidia:
        return QStringLiteral("NVIDIA");
    case AccelerationCapabilitiesHandler::KindAmd:
        return QStringLiteral("AMD");
    default:
        return QString();
    }
}

void PresetItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem tile(option);
    if (index.data(PresetsWidget::GroupMarkRole).toBool()) {
        tile.state |= QStyle::State_Selected;
    }
    QStyledItemDelegate::paint(painter, tile, index);
    const QString badge = BadgeText(index.data(AccelerationCapabilitiesHandler::AccelerationRole).toInt());
    if (badge.isEmpty()) {
        return;
    }
    painter->save();
    QFont font = option.font;
    font.setPointSizeF(font.pointSizeF() * 0.75);
    font.setBold(true);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(badge) + 8, metrics.height() + 2);
    const QRect box(option.rect.topRight() + QPoint(-size.width() - 4, 4), size);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option.palette.highlight());
    painter->drawRoundedRect(box, 3, 3);
    painter->setPen(option.palette.highlightedText().color());
    painter->drawText(box, Qt::AlignCenter, badge);
    painter->restore();
}

} // namespace Zelmar
