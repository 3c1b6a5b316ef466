/*
 * Draws one tile of a preset list entirely from the roles of its model index. For each tile, paint
 * reduces the view's flags and the group mark to a TileState, and Look turns that into colours and
 * the role of the picture to show. Frame, picture, badge and caption then follow in that order, so
 * the badge lies over the picture. Between calls the delegate keeps only the sizes it was given
 * and the captions already reported.
 */
#include "Presets/PresetItemDelegate.h"

#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetsWidget.h"
#include "ui/QtUtil/StyledPalette.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <glog/logging.h>

namespace Zelmar {

namespace {

// Where the picture sits in its cell.
constexpr int PictureLeft = 7;
constexpr int PictureTop = 20;

} // namespace

PresetItemDelegate::PresetItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// Only stores the numbers: no view is told, so a new size counts when sizeHint is next asked.
void PresetItemDelegate::SetItemSize(int width, int height)
{
    m_itemWidth = width;
    m_itemHeight = height;
}

void PresetItemDelegate::SetExtraWidth(int extra)
{
    m_extraWidth = extra;
}

QSize PresetItemDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const
{
    return QSize(m_itemWidth + m_extraWidth, m_itemHeight);
}

PresetItemDelegate::TileLook PresetItemDelegate::Look(TileState state, bool darkPalette)
{
    if (darkPalette) {
        switch (state) {
        case Hovered:
            return { QColor("#FFFFFF"), QColor("#2A2D3C"), QColor("#2A2D3C"), 1, Qt::DecorationRole };
        case Selected:
            return { QColor("#FFFFFF"), QColor("#1D223D"), QColor("#94A6FF"), 2, PresetsWidget::PressedIconRole };
        case Disabled:
            return { QColor("#666B7E"), QColor(Qt::transparent), QColor("#303344"), 1,
                PresetsWidget::DisabledIconRole };
        // Leaves the switch for the return below it, which also serves a value outside the enum.
        case Plain:
            break;
        }
        return { QColor("#B4BAD0"), QColor(Qt::transparent), QColor("#303344"), 1, Qt::DecorationRole };
    }
    // The same scheme on a light background: dark captions, light fills, the accent frame.
    switch (state) {
    case Hovered:
        return { QColor("#1E1F22"), QColor("#DCDEE3"), QColor("#DCDEE3"), 1, Qt::DecorationRole };
    case Selected:
        return { QColor("#1E1F22"), QColor("#DDE5FB"), QColor("#1A66D9"), 2, PresetsWidget::PressedIconRole };
    case Disabled:
        return { QColor("#9A9DA5"), QColor(Qt::transparent), QColor("#DCDEE3"), 1, PresetsWidget::DisabledIconRole };
    case Plain:
        break;
    }
    return { QColor("#45484F"), QColor(Qt::transparent), QColor("#C9CBD1"), 1, Qt::DecorationRole };
}

PresetItemDelegate::TileState PresetItemDelegate::StateOf(QStyle::State state, bool currentGroup)
{
    // Tested first, so a disabled tile keeps its disabled look even when it is selected or marked
    // as the current group.
    if (!(state & QStyle::State_Enabled)) {
        return Disabled;
    }
    if ((state & QStyle::State_Selected) || currentGroup) {
        return Selected;
    }
    return (state & QStyle::State_MouseOver) ? Hovered : Plain;
}

QFont PresetItemDelegate::CaptionFont()
{
    QFont font(QStringLiteral("Verdana Regular"));
    font.setPixelSize(CaptionPixelSize);
    return font;
}

QString PresetItemDelegate::ElidedCaption(const QString& caption)
{
    // Measured with the very font that paint draws with; another font here would cut the caption
    // at the wrong width.
    return QFontMetrics(CaptionFont()).elidedText(caption, Qt::ElideRight, PictureSize);
}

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
    // An unknown kind gives an empty text, and PaintBadge then draws nothing.
    default:
        return QString();
    }
}

void PresetItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem tile(option);
    initStyleOption(&tile, index);
    const QString caption = index.data(Qt::DisplayRole).toString();
    const bool currentGroup = index.data(PresetsWidget::GroupMarkRole).toBool();
    const TileLook look = Look(StateOf(tile.state, currentGroup), Util::IsDarkPalette(tile.palette));

    QIcon icon = qvariant_cast<QIcon>(index.data(look.pictureRole));
    // An item without a pressed or disabled picture of its own falls back to its ordinary one.
    if (icon.isNull()) {
        icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    }
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    // Only the first size is checked. An icon that lists none leaves an invalid QSize of -1 x -1,
    // which counts as wrong and is logged too.
    const QSize size = sizes.isEmpty() ? QSize() : sizes.first();
    if (size != QSize(PictureSize, PictureSize) && !m_wrongSizeReported.contains(caption)) {
        m_wrongSizeReported.insert(caption);
        LOG(INFO) << QStringLiteral("Preset %1 icon has wrong size (%2 x %3)!")
                         .arg(caption)
                         .arg(size.width())
                         .arg(size.height())
                         .toStdString();
    }

    const QRect picture(
        option.rect.topLeft() + QPoint(m_extraWidth + PictureLeft, PictureTop), QSize(PictureSize, PictureSize));
    painter->setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so the inset depends on its width. With the picture's left
    // edge at 7, a 2 pixel pen on a path at 8 covers 7 to 9, and a 1 pixel pen on a path at 7.5
    // covers 7 to 8. Both frames thus end flush with the picture's edge.
    QRectF frame = QRectF(picture).adjusted(1, 1, -1, -1);
    if (look.frameWidth == 1) {
        frame.adjust(-0.5, -0.5, 0.5, 0.5);
    }
    QPainterPath path;
    path.addRoundedRect(frame, 12, 12, Qt::AbsoluteSize);
    painter->setPen(QPen(QBrush(look.frame), look.frameWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->fillPath(path, QBrush(look.fill));
    painter->drawPath(path);
    // The mode is Normal even for a disabled tile, because the state is already expressed by the
    // role the icon came from. A pixmap smaller than asked is stretched to the square.
    painter->drawPixmap(picture, icon.pixmap(PictureSize, PictureSize, QIcon::Normal, QIcon::Off));
    PaintBadge(painter, picture, index.data(AccelerationCapabilitiesHandler::AccelerationRole).toInt(), tile.palette);

    painter->setPen(look.text);
    QRect text = option.rect.adjusted(PictureLeft, 0, -PictureLeft, 0);
    text.setTop(text.top() + picture.bottom());
    painter->setFont(CaptionFont());
    painter->drawText(text, Qt::AlignCenter, ElidedCaption(caption));
}

void PresetItemDelegate::PaintBadge(QPainter* painter, const QRectF& picture, int kind, const QPalette& palette) const
{
    const QString badge = BadgeText(kind);
    if (badge.isEmpty()) {
        return;
    }
    // Saved only after the early return, so that it stays paired with the restore at the end; the
    // badge's brush and bold font do not reach the caption.
    painter->save();
    QFont font = CaptionFont();
    font.setPixelSize(9);
    font.setBold(true);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const QSizeF size(metrics.horizontalAdvance(badge) + 8, metrics.height() + 2);
    // With the picture's right edge at 119 and a text 30 wide, the box is 38 wide and runs from 77
    // to 115: 4 pixels of room on each side of the text and 4 to the edge.
    const QRectF box(QPointF(picture.right() - size.width() - 4, picture.top() + 5), size);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette.highlight());
    painter->drawRoundedRect(box, 3, 3);
    painter->setPen(palette.highlightedText().color());
    painter->drawText(box, Qt::AlignCenter, badge);
    painter->restore();
}

} // namespace Zelmar
