/*
 * Turns a caption's settings into wrapped, sized text and paints it, outlined and centred, on a
 * transparent image. Initialize or the setters fill in the caption, and SetResolution must give
 * the output size before a picture can come out, since the frame is stored as fractions.
 * GenerateImage saves what Render paints, and Render takes its lines and font from LayOut, which
 * searches for the pixel size. These three are const and work from the current settings at each
 * call, so nothing has to be invalidated after a change.
 */
#include "media/OstrelCore/CaptionsGenerator.h"

#include <QByteArray>
#include <QDataStream>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace Zelmar {

const std::string CaptionsGenerator::KEY_TEXT = "$$CAPTIONS_TEXT$$";
const std::string CaptionsGenerator::KEY_FONT = "$$CAPTIONS_FONT$$";
const std::string CaptionsGenerator::KEY_FILL_COLOR = "$$CAPTIONS_FILL_COLOR$$";
const std::string CaptionsGenerator::KEY_OUTLINE_COLOR = "$$CAPTIONS_OUTLINE_COLOR$$";
const std::string CaptionsGenerator::KEY_TRANSPARENCY = "$$CAPTIONS_TRANSPARENCY$$";
const std::string CaptionsGenerator::KEY_FRAME_X = "$$SELECTION_FRAME_X$$";
const std::string CaptionsGenerator::KEY_FRAME_Y = "$$SELECTION_FRAME_Y$$";
const std::string CaptionsGenerator::KEY_FRAME_WIDTH = "$$SELECTION_FRAME_WIDTH$$";
const std::string CaptionsGenerator::KEY_FRAME_HEIGHT = "$$SELECTION_FRAME_HEIGHT$$";

namespace {

// Shared by FromHex and Hex: what one writes the other can read only while both use the same
// stream version.
constexpr int StreamVersion = QDataStream::Qt_5_12;

template <class T> bool FromHex(const std::string& hex, T* value)
{
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(hex));
    if (bytes.isEmpty()) {
        return false;
    }
    QDataStream stream(bytes);
    stream.setVersion(StreamVersion);
    // Read into a local first, so a value that breaks off halfway leaves the caller's old one
    // untouched.
    T read;
    stream >> read;
    if (stream.status() != QDataStream::Ok) {
        return false;
    }
    *value = read;
    return true;
}

template <class T> QString Hex(const T& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    stream << value;
    return QString::fromLatin1(bytes.toHex().toUpper());
}

bool ReadDouble(const Core::Property& tree, const std::string& key, double* value)
{
    if (!tree.ChildExists(key)) {
        return false;
    }
    try {
        const double read = tree.Child(key).GetDouble();
        // An infinity or NaN would pass into the frame rectangle and later be cast to int, which
        // is undefined for such values.
        if (!std::isfinite(read)) {
            return false;
        }
        *value = read;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

CaptionsGenerator::CaptionsGenerator()
    : m_textColor(Qt::white)
    , m_outlineColor(Qt::black)
    , m_frame(0.1, 0.75, 0.8, 0.15)
{
    // LayOut sets a pixel size on its own copy of the font, so the point size here does not decide
    // how large the text is drawn; family and weight do.
    m_font.setFamily(QStringLiteral("DejaVu Sans"));
    m_font.setPointSize(36);
    m_font.setBold(true);
}

void CaptionsGenerator::Initialize(const Core::Property& tree)
{
    try {
        if (tree.ChildExists(KEY_TEXT)) {
            m_text = tree.Child(KEY_TEXT).GetString();
        }
        if (tree.ChildExists(KEY_FONT)) {
            FromHex(tree.Child(KEY_FONT).GetString(), &m_font);
        }
        if (tree.ChildExists(KEY_FILL_COLOR)) {
            FromHex(tree.Child(KEY_FILL_COLOR).GetString(), &m_textColor);
        }
        if (tree.ChildExists(KEY_OUTLINE_COLOR)) {
            FromHex(tree.Child(KEY_OUTLINE_COLOR).GetString(), &m_outlineColor);
        }
        if (tree.ChildExists(KEY_TRANSPARENCY)) {
            m_transparency = std::clamp(tree.Child(KEY_TRANSPARENCY).GetInt(), 0, 255);
        }
    } catch (const std::exception&) {
        // A value of the wrong type keeps what was there.
    }
    // Read after the try block, so the frame is still taken when an entry above throws. moveLeft
    // and moveTop keep the size, and setWidth and setHeight keep the corner, so each of the four
    // entries can be given alone.
    QRectF frame = m_frame;
    double value = 0;
    if (ReadDouble(tree, KEY_FRAME_X, &value)) {
        frame.moveLeft(value);
    }
    if (ReadDouble(tree, KEY_FRAME_Y, &value)) {
        frame.moveTop(value);
    }
    if (ReadDouble(tree, KEY_FRAME_WIDTH, &value)) {
        frame.setWidth(value);
    }
    if (ReadDouble(tree, KEY_FRAME_HEIGHT, &value)) {
        frame.setHeight(value);
    }
    m_frame = frame;
}

void CaptionsGenerator::SetResolution(int width, int height)
{
    m_width = std::max(0, width);
    m_height = std::max(0, height);
}

int CaptionsGenerator::ReadablePixelSize(int pictureHeight)
{
    // A height of 1080 gives 27 pixels; 360 would give 9, so the minimum of 12 applies.
    return std::max(MinPixelSize, pictureHeight / PictureHeightPerReadablePixel);
}

namespace {

// The text's lines at the font, each paragraph wrapped to the width, and the widest line's width
// (wider than `width` only where one character is).
QStringList Wrapped(const QString& text, const QFont& font, double width, double* widest)
{
    QStringList lines;
    *widest = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The line is filled only when its width is set, so its start, length and natural
            // width must be read after this.
            line.setLineWidth(width);
            // Spaces where a line breaks belong to neither line.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            *widest = std::max(*widest, line.naturalTextWidth());
            any = true;
        }
        layout.endLayout();
        // A paragraph that got no line still adds an empty one, so that a blank line in the
        // caption keeps its height.
        if (!any) {
            lines << QString();
        }
    }
    return lines;
}

} // namespace

CaptionsGenerator::Layout CaptionsGenerator::LayOut() const
{
    Layout layout;
    const int width = static_cast<int>(m_frame.width() * m_width);
    const int height = static_cast<int>(m_frame.height() * m_height);
    // A caption made elsewhere than the panel is held to the panel's bound.
    const QString text = QString::fromStdString(m_text).left(MaxTextLength);
    if (width <= 0 || height <= 0 || text.trimmed().isEmpty()) {
        return layout;
    }
    // Two percent of the frame stays free on each side, as the text is centred when it is painted.
    const double usableWidth = width * 0.96;
    const double usableHeight = height * 0.96;
    QFont font = m_font;
    double widest = 0;
    // Each call changes `font` and `widest` as well as returning the lines; `fits` relies on that
    // when it measures the height and the width.
    const auto linesAt = [&](int pixels) {
        font.setPixelSize(pixels);
        return Wrapped(text, font, usableWidth, &widest);
    };
    const auto fits = [&](int pixels) {
        const int lines = linesAt(pixels).size();
        return QFontMetricsF(font).height() * lines <= usableHeight && widest <= usableWidth;
    };
    const int readable = ReadablePixelSize(m_height);
    int pixels = readable;
    if (fits(readable)) {
        // The largest size at which it fits: the text fills its frame as far as it can. Its lines
        // cover the frame at most, which bounds the size from its length.
        const double area = usableWidth * usableHeight / (0.4 * std::max(1, int(text.size())));
        int low = readable;
        // For 20 characters in the default frame at 1920x1080, usable space is 1474.56 by 155.52,
        // the root plus one is about 170, and the usable height then caps the search at 155.
        int high = std::max(readable, static_cast<int>(std::min(usableHeight, std::sqrt(area) + 1)));
        while (low < high) {
            // Rounded up, so that low = middle always advances: with 27 and 28 left the middle is
            // 28, while rounding down would try 27 forever.
            const int middle = low + (high - low + 1) / 2;
            if (fits(middle)) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        pixels = low;
    }
    // Wrapped again at the chosen size, because the last size tried in the search may have been
    // another one and left its size in `font`.
    layout.lines = linesAt(pixels);
    layout.font = font;
    const QFontMetricsF metrics(font);
    // At least one line is kept, even where the font is taller than the usable height.
    const int room = std::max(1, static_cast<int>(usableHeight / metrics.height()));
    if (layout.lines.size() > room) {
        layout.lines = layout.lines.mid(0, room);
        QString& last = layout.lines.back();
        const QString ellipsis(QChar(0x2026));
        // Characters are dropped until the line and the ellipsis fit together; if none are left,
        // the ellipsis stands alone.
        while (!last.isEmpty() && metrics.horizontalAdvance(last + ellipsis) > usableWidth) {
            last.chop(1);
        }
        last = last.trimmed() + ellipsis;
        layout.cut = true;
    }
    // A line taller than the frame is cut at its edges.
    layout.cut = layout.cut || metrics.height() > height;
    return layout;
}

QImage CaptionsGenerator::Render(Layout* laidOut) const
{
    const int width = static_cast<int>(m_frame.width() * m_width);
    const int height = static_cast<int>(m_frame.height() * m_height);
    // A picture many times the output would only be a way to exhaust memory.
    if (width <= 0 || height <= 0 || width > 4 * std::max(m_width, 1) || height > 4 * std::max(m_height, 1)) {
        return QImage();
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::transparent);
    const Layout layout = LayOut();
    // Reached only once the image exists, so a null result leaves the caller's layout as it was,
    // while an empty text stores one without lines.
    if (laidOut) {
        *laidOut = layout;
    }
    if (layout.lines.isEmpty()) {
        return image;
    }

    const QFontMetricsF metrics(layout.font);
    QPainterPath path;
    const double lineHeight = metrics.height();
    // The block of lines is centred in the height. addText places text by its baseline, hence the
    // ascent: two lines of 32 in a frame of 162 start at 49 plus the ascent.
    double y = (height - lineHeight * layout.lines.size()) / 2 + metrics.ascent();
    for (const QString& line : layout.lines) {
        const double x = (width - metrics.horizontalAdvance(line)) / 2;
        path.addText(QPointF(x, y), layout.font, line);
        y += lineHeight;
    }

    // Drawn opaque: the watermark mixer that lays the picture over the video applies the
    // caption's transparency, once for the whole caption.
    QColor fill = m_textColor;
    fill.setAlpha(255);
    QColor outlineColor = m_outlineColor;
    outlineColor.setAlpha(255);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double outline = std::max(1.0, layout.font.pixelSize() / 12.0);
    // The pen is centred on the glyph edge, so half its width falls inside the letters. Filling
    // afterwards covers that half and leaves `outline` pixels visible outside, 2.25 for text of 27
    // pixels.
    painter.strokePath(path, QPen(outlineColor, outline * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, fill);
    painter.end();
    return image;
}

bool CaptionsGenerator::GenerateImage(const ioPath& path, Layout* laidOut) const
{
    const QImage image = Render(laidOut);
    if (image.isNull()) {
        return false;
    }
    // The format is named, so the file is a PNG with its alpha channel whatever extension the path
    // has.
    return image.save(QString::fromStdString(path.ToUtf8()), "PNG");
}

QString CaptionsGenerator::ToHex(const QColor& color)
{
    return Hex(color);
}

QString CaptionsGenerator::ToHex(const QFont& font)
{
    return Hex(font);
}

} // namespace Zelmar
