#include "Presets/PresetItemDelegate.h"

#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetsWidget.h"

#include <QPainter>

#include <algorithm>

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

QString PresetItemDelegate::ShownName(const QString& name, const QFontMetrics& metrics, const QSize& room)
{
    const auto fits = [&](const QString& text) {
        const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text);
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    const int cut = name.lastIndexOf(QLatin1String(" - "));
    if (cut <= 0 || fits(name)) {
        return name;
    }
    // The format (the first word) with what sets the preset apart, then the latter alone; the
    // style cuts whatever still does not fit.
    const QString tail = name.mid(cut + 3);
    const QString format = name.section(QLatin1Char(' '), 0, 0);
    const QString shorter = format + QLatin1Char(' ') + tail;
    if (fits(shorter) || !fits(tail)) {
        return shorter;
    }
    return tail;
}

void PresetItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->decorationPosition != QStyleOptionViewItem::Top || option->text.isEmpty()) {
        return;
    }
    // The text goes under the icon, in what the tile leaves of its height: two lines at least,
    // as the tiles are laid out for.
    const int margin = 4;
    const QSize room(option->rect.width() - margin,
        std::max(option->rect.height() - option->decorationSize.height() - margin,
            2 * option->fontMetrics.lineSpacing()));
    if (option->rect.width() > margin && option->rect.height() > 0) {
        option->text = ShownName(option->text, option->fontMetrics, room);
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
