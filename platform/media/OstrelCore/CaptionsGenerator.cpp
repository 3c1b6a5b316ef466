#include "media/OstrelCore/CaptionsGenerator.h"

#include <QByteArray>
#include <QDataStream>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>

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

constexpr int StreamVersion = QDataStream::Qt_5_12;

template <class T> bool FromHex(const std::string& hex, T* value)
{
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(hex));
    if (bytes.isEmpty()) {
        return false;
    }
    QDataStream stream(bytes);
    stream.setVersion(StreamVersion);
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

QImage CaptionsGenerator::Render() const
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
    // A caption made elsewhere than the panel is held to the panel's bound.
    const QString text = QString::fromStdString(m_text).left(MaxTextLength);
    if (text.trimmed().isEmpty()) {
        return image;
    }

    // The text fills the frame: the font keeps its family and style and takes the largest size
    // at which every line fits.
    QFont font = m_font;
    font.setPixelSize(100);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QFontMetricsF metrics(font);
    double widest = 1;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const double tall = std::max(1.0, metrics.height() * lines.size());
    const double scale = std::min(width * 0.96 / widest, height * 0.96 / tall);
    font.setPixelSize(std::max(MinPixelSize, static_cast<int>(100 * scale)));
    metrics = QFontMetricsF(font);

    QPainterPath path;
    const double lineHeight = metrics.height();
    double y = (height - lineHeight * lines.size()) / 2 + metrics.ascent();
    for (const QString& line : lines) {
        const double x = (width - metrics.horizontalAdvance(line)) / 2;
        path.addText(QPointF(x, y), font, line);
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
    const double outline = std::max(1.0, font.pixelSize() / 12.0);
    painter.strokePath(path, QPen(outlineColor, outline * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, fill);
    painter.end();
    return image;
}

bool CaptionsGenerator::GenerateImage(const ioPath& path) const
{
    const QImage image = Render();
    if (image.isNull()) {
        return false;
    }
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
