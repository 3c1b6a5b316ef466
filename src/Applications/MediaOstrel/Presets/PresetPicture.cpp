/*
 * Builds icons that are painted on demand from a theme icon's name and an optional label. Make
 * wraps both in a QIconEngine, and GroupIconName chooses the theme name from a group's tag. A
 * request for a pixmap goes through the engine's paint as well, so both ways of drawing give the
 * same picture. The engine holds nothing but its two constant strings, so a clone is simply a new
 * engine with the same ones.
 */
#include "Presets/PresetPicture.h"

#include "Presets/PresetItemDelegate.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace Zelmar {

namespace {

// Tied to the delegate's picture size, so that its check of an icon's first available size passes
// for these icons.
constexpr int Size = PresetItemDelegate::PictureSize;

class PresetPictureEngine : public QIconEngine {
public:
    PresetPictureEngine(QString iconName, QString label)
        : m_iconName(std::move(iconName))
        , m_label(std::move(label))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0) {
            return;
        }
        // The largest centred square: a 200 x 112 rectangle gives a side of 112, moved 44 to the
        // right.
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        const double scale = double(side) / Size;
        const QIcon icon = QIcon::fromTheme(m_iconName);
        const int iconSide = int(64 * scale);
        const int labelHeight = m_label.isEmpty() ? 0 : int(26 * scale);
        // Icon and label are centred as one block. At side 112 they take 64 and 26, so the block
        // starts 11 down; without a label the icon starts at 24.
        const int top = square.y() + (side - iconSide - labelHeight) / 2;
        icon.paint(
            painter, QRect(square.x() + (side - iconSide) / 2, top, iconSide, iconSide), Qt::AlignCenter, mode, state);
        // Below a side of 26 the label's share falls under 6 pixels (25 * 26 / 112 gives 5), and
        // the icon is shown alone.
        if (m_label.isEmpty() || labelHeight < 6) {
            return;
        }
        painter->save();
        QFont font = painter->font();
        font.setBold(true);
        font.setPixelSize(std::max(6, int(15 * scale)));
        painter->setFont(font);
        // A plate of its own under the name, so that it reads on the dark and the light theme.
        const QFontMetrics metrics(font);
        // At full size the text may take 96 pixels and the plate adds 12, so even a cut label's
        // plate of 108 stays inside the 112 square.
        const QString label = metrics.elidedText(m_label, Qt::ElideRight, side - int(16 * scale));
        const QSizeF plate(metrics.horizontalAdvance(label) + 12 * scale, metrics.height() + 4 * scale);
        const QRectF box(
            square.x() + (side - plate.width()) / 2, top + iconSide + 4 * scale, plate.width(), plate.height());
        painter->setPen(Qt::NoPen);
        painter->setBrush(mode == QIcon::Disabled ? QColor(0x6b, 0x6e, 0x78) : QColor(0x4a, 0x5a, 0x8c));
        painter->drawRoundedRect(box, 4 * scale, 4 * scale);
        painter->setPen(mode == QIcon::Disabled ? QColor(0xc8, 0xca, 0xd0) : QColor(Qt::white));
        painter->drawText(box, Qt::AlignCenter, label);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        QPixmap picture(actual);
        // A new pixmap's contents are undefined, and paint does not cover the whole square.
        picture.fill(Qt::transparent);
        // A painter cannot be opened on an empty pixmap, so an empty size returns one undrawn.
        if (!actual.isEmpty()) {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            paint(&painter, QRect(QPoint(0, 0), actual), mode, state);
        }
        return picture;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) const override { return { QSize(Size, Size) }; }

    QIconEngine* clone() const override { return new PresetPictureEngine(m_iconName, m_label); }
    QString key() const override { return QStringLiteral("PresetPicture"); }

private:
    const QString m_iconName;
    const QString m_label;
};

} // namespace

QIcon PresetPicture::Make(const QString& themeIconName, const QString& label)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new PresetPictureEngine(themeIconName, label));
}

QString PresetPicture::GroupIconName(const QString& groupTag)
{
    // The prefixes are tested before the sound words, so device_mp3 gives the phone and not the
    // audio icon.
    if (groupTag.startsWith(QLatin1String("device_"))) {
        return QStringLiteral("phone");
    }
    if (groupTag == QLatin1String("format_custom")) {
        return QStringLiteral("folder");
    }
    if (groupTag.startsWith(QLatin1String("format_image"))) {
        return QStringLiteral("image-x-generic");
    }
    static const char* const sound[]
        = { "mp3", "aac", "audio", "flac", "wav", "ogg", "opus", "ac3", "aiff", "wma", "m4a" };
    // Whole words are compared, with case: format_mp3 is audio, while format_audiobook matches no
    // word and ends as video, as does an empty tag.
    const QStringList words = groupTag.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (const char* word : sound) {
        if (words.contains(QLatin1String(word))) {
            return QStringLiteral("audio-x-generic");
        }
    }
    return QStringLiteral("video-x-generic");
}

} // namespace Zelmar
