/*
 * Paints a pop-up row in three layers: the background of a selected or hovered row, the
 * acceleration mark and the separator line. The base class's paint is not called, so the item's
 * own text and icon are not drawn here. The mark is a picture from the resources, or a drawn badge
 * when no picture loads. Positions are fixed pixel offsets, so they have to be changed together
 * with the row size.
 */
#include "Presets/InGroupItemDelegate.h"

#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetItemDelegate.h"
#include "ui/QtUtil/StyledPalette.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace Zelmar {

namespace {

// Both sizeHint and the separator's position use this height; a row of another height would have
// its line in the wrong place.
constexpr int RowHeight = 80;
constexpr int SeparatorLength = 592;

} // namespace

InGroupItemDelegate::InGroupItemDelegate(bool wide, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_wide(wide)
{
}

QSize InGroupItemDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const
{
    // The wide row is 16 pixels broader, but the separator keeps its 592 pixels in both cases.
    return QSize(m_wide ? 608 : 592, RowHeight);
}

QString InGroupItemDelegate::AccelerationPicture(int kind, bool hovered)
{
    const char* prefix = nullptr;
    switch (kind) {
    case AccelerationCapabilitiesHandler::KindHyperpass:
        prefix = ":/PresetsWidget/Icons/Acceleration/ingroupitem_icon_hyperpass";
        break;
    case AccelerationCapabilitiesHandler::KindIntel:
        prefix = ":/PresetsWidget/Icons/Acceleration/ingroupitem_icon_intel";
        break;
    case AccelerationCapabilitiesHandler::KindNvidia:
        prefix = ":/PresetsWidget/Icons/Acceleration/ingroupitem_icon_nvenc";
        break;
    case AccelerationCapabilitiesHandler::KindAmd:
        prefix = ":/PresetsWidget/Icons/Acceleration/ingroupitem_icon_amf";
        break;
    default:
        return QString();
    }
    // A hovered KindNvidia row, for example, gets the "ingroupitem_icon_nvenc" path ending in
    // "_hovered_pressed.png". The picture for selected rows is the same one, since paint passes
    // selected or hovered.
    return QLatin1String(prefix) + (hovered ? QLatin1String("_hovered_pressed.png") : QLatin1String("_normal.png"));
}

void InGroupItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    // The option is const, so a copy is filled with the index's own data; the style call and the
    // badge font below read from it.
    QStyleOptionViewItem row(option);
    initStyleOption(&row, index);
    // An option made without a view has no widget, and then the application's style is used.
    const QStyle* style = row.widget ? row.widget->style() : QApplication::style();
    const bool dark = Util::IsDarkPalette(row.palette);
    const bool selected = row.state & QStyle::State_Selected;
    const bool hovered = row.state & QStyle::State_MouseOver;
    // The dark theme's own colours; a light palette gets its own shades of the same idea.
    const QColor background = dark ? QColor(QStringLiteral("#20222e")) : row.palette.color(QPalette::AlternateBase);
    if (selected || hovered) {
        painter->fillRect(row.rect, background);
    }

    const QVariant kind = index.data(AccelerationCapabilitiesHandler::AccelerationRole);
    if (kind.isValid() && kind.toInt() != AccelerationCapabilitiesHandler::KindNone) {
        QRect place = style->subElementRect(QStyle::SE_ItemViewItemText, &row, nullptr);
        // An empty or unknown path gives a null pixmap, which leads to the badge. The size is a
        // limit, so a smaller picture keeps its own size.
        const QPixmap picture = QIcon(AccelerationPicture(kind.toInt(), selected || hovered)).pixmap(117, 30);
        if (!picture.isNull()) {
            // Only the top left corner of the text rectangle is used: setSize keeps that corner,
            // then the offset moves it.
            place.setSize(picture.size());
            place.translate(433, 24);
            painter->drawPixmap(place, picture);
        } else {
            // Without the pictures, the mark the tiles show, in the same place.
            const QString badge = PresetItemDelegate::BadgeText(kind.toInt());
            if (!badge.isEmpty()) {
                QFont font = row.font;
                font.setBold(true);
                painter->setFont(font);
                const QFontMetrics metrics(font);
                // The box leaves 6 pixels at each side of the text and 2 above and below: a text
                // 40 wide and 16 high gets a box of 52 by 20.
                const QRect box(row.rect.left() + 433, row.rect.top() + 24, metrics.horizontalAdvance(badge) + 12,
                    metrics.height() + 4);
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(row.palette.highlight());
                painter->drawRoundedRect(box, 3, 3);
                painter->setPen(row.palette.highlightedText().color());
                painter->drawText(box, Qt::AlignCenter, badge);
            }
        }
    }

    // The pen is set anew because the badge may have left its own.
    painter->setPen(dark ? QColor(QStringLiteral("#252a39")) : row.palette.color(QPalette::Mid));
    const int x = row.rect.left();
    const int y = row.rect.top();
    // The row's own last line: y + 80 is already the next row's first.
    painter->drawLine(x, y + RowHeight - 1, x + SeparatorLength, y + RowHeight - 1);
    // The view paints its other rows with the same painter, so the pen, brush, font and render
    // hint must not leak out.
    painter->restore();
}

} // namespace Zelmar
