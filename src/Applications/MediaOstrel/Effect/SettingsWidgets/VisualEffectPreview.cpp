/*
 * Builds the clickable tiles that stand for the one-click looks and renders the small pictures on
 * them. A tile is a checkable button above a caption; it passes the button's clicks on as
 * PresetClicked and restyles the caption whenever the checked state flips. When a tile is first
 * shown, it runs one shared sample picture through RenderLookPreview, which picks a pixel routine
 * by effect key. Those routines take the picture by const reference and return a new RGB32 image,
 * so the shared sample stays as it was drawn.
 */
#include "Effect/SettingsWidgets/VisualEffectPreview.h"

#include "Constants/EffectKeys.h"
#include "Utils/AccessibleTabButton.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace Zelmar {

VisualEffectPreset::VisualEffectPreset(QWidget* parent)
    : QToolButton(parent)
{
}

void VisualEffectPreset::SetPathToFrameAndCheckmark(const QString& path)
{
    m_checkedPath = path;
    // A path that cannot be loaded leaves a null image, which paintEvent takes as the cue to draw
    // the frame itself.
    m_checkedImage = QImage(path);
}

void VisualEffectPreset::SetPathToFrameHover(const QString& path)
{
    m_hoverPath = path;
    m_hoverImage = QImage(path);
}

void VisualEffectPreset::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the frame and checkmark land on top of the icon.
    QToolButton::paintEvent(event);
    const bool checked = isChecked();
    // Checked wins over hover: a checked button under the mouse shows only the checked overlay.
    const bool hovered = !checked && underMouse();
    const QImage* overlay = checked ? &m_checkedImage : hovered ? &m_hoverImage : nullptr;
    if (!overlay) {
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!overlay->isNull()) {
        // The picture is laid from the top left corner at its own size, not stretched to the
        // button.
        painter.drawImage(QPoint(0, 0), *overlay);
        return;
    }
    // Without the theme's pictures the state is still shown: a frame, and a checkmark when on.
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    painter.setPen(QPen(checked ? accent : palette().color(QPalette::Light), checked ? 3 : 1));
    painter.setBrush(Qt::NoBrush);
    // The inset of 1.5 is half the checked pen's width of 3, so the thick stroke covers pixels 0
    // to 3 and is not cut off at the widget's edge.
    painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    if (checked) {
        // A circle 16 pixels wide that ends 4 pixels short of the right edge: on a button 104 wide
        // it runs from 84 to 100.
        const QRectF badge(width() - 20, 4, 16, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(badge);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The checkmark's points are offsets from the badge's corner, so they follow it when the
        // button's width changes.
        const QPointF mark[] = { badge.topLeft() + QPointF(4, 8.5), badge.topLeft() + QPointF(7, 11.5),
            badge.topLeft() + QPointF(12, 5) };
        painter.drawPolyline(mark, 3);
    }
}

namespace Ostrel {

namespace {

// Both the size the sample is rendered at and the button's icon size, so picture and icon keep the
// same shape.
const QSize PictureSize(96, 64);

} // namespace

// The widgets and layouts belong to their Qt parents; these pointers only give access to them and
// are not deleted here.
class VisualEffectPreview::Private {
public:
    QHBoxLayout* tileLayout = nullptr;
    ZFrame* previewFrame = nullptr;
    QVBoxLayout* previewLayout = nullptr;
    ZFrame* buttonFrame = nullptr;
    QHBoxLayout* buttonLayout = nullptr;
    VisualEffectPreset* button = nullptr;
    ZFrame* labelFrame = nullptr;
    QVBoxLayout* labelLayout = nullptr;
    QLabel* label = nullptr;
    std::string effectId;
    // Set at the first show, so that hiding and showing the tile again does not render the picture
    // anew.
    bool pictured = false;
};

VisualEffectPreview::VisualEffectPreview(QWidget* parent, const std::string& effectId)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->tileLayout = new QHBoxLayout(this);
    d->previewFrame = new ZFrame(this);
    d->previewFrame->setObjectName(QStringLiteral("previewFrame"));
    d->tileLayout->addWidget(d->previewFrame);
    d->previewLayout = new QVBoxLayout(d->previewFrame);
    d->buttonFrame = new ZFrame(d->previewFrame);
    d->buttonFrame->setObjectName(QStringLiteral("previewButtonFrame"));
    d->buttonLayout = new QHBoxLayout(d->buttonFrame);
    d->button = new VisualEffectPreset(d->buttonFrame);
    d->button->setObjectName(QStringLiteral("previewToolButton"));
    d->button->setCheckable(true);
    d->buttonLayout->addWidget(d->button);
    d->labelFrame = new ZFrame(d->previewFrame);
    d->labelFrame->setObjectName(QStringLiteral("previewLabelFrame"));
    d->labelLayout = new QVBoxLayout(d->labelFrame);
    d->label = new QLabel(d->labelFrame);
    d->label->setObjectName(QStringLiteral("previewLabel"));
    d->label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    d->labelLayout->addWidget(d->label);
    // The stretch takes the spare height below the caption, which keeps a one-line caption at the
    // top beside taller ones.
    d->labelLayout->addStretch(1);
    d->previewLayout->addWidget(d->buttonFrame);
    d->previewLayout->addWidget(d->labelFrame);
    SetMarginLayouts({ d->tileLayout, d->previewLayout, d->buttonLayout, d->labelLayout });
    ApplyMargins();

    d->button->setIconSize(PictureSize);
    d->button->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // The lambda holds the label itself and not d, because d is destroyed before the base class
    // deletes the child widgets.
    QLabel* label = d->label;
    // The toggled signal comes for changes made by SetChecked as well as by the user, so the
    // caption's style follows both. As the connection is direct, the style is already up to date
    // when setChecked returns.
    connect(
        d->button, &QToolButton::toggled, this,
        [label](bool checked) { Util::ApplyWidgetStyle(label, checked ? "pressed" : "normal", "styleHint"); },
        Qt::DirectConnection);
    d->effectId = effectId;
    // Qt emits clicked after the button has flipped, so a listener to PresetClicked reads the new
    // state from IsChecked. Calling setChecked emits no clicked, so SetChecked can be used from
    // such a listener without a loop.
    connect(d->button, &QToolButton::clicked, this, &VisualEffectPreview::PresetClicked);
    // The panel hears clicks only: the accessible toggle clicks as well.
    Util::ExposeAsClickableCheckBox(d->button);
}

// Defined here because unique_ptr needs the complete Private type to delete it, and the header
// only declares that type.
VisualEffectPreview::~VisualEffectPreview() = default;

void VisualEffectPreview::showEvent(QShowEvent* event)
{
    // The tile's picture is the look itself, drawn on the sample picture: drawn when the tile is
    // first seen, as the editor and its tools are all made at every start of the program.
    if (!d->pictured) {
        d->pictured = true;
        // Drawn once, by the first tile shown, and then shared by the others; RenderLookPreview
        // must therefore not change its input.
        static const QImage sample = EffectSamplePicture(PictureSize);
        d->button->setIcon(QIcon(QPixmap::fromImage(RenderLookPreview(d->effectId, sample))));
    }
    QWidget::showEvent(event);
}

std::string VisualEffectPreview::GetEffectId() const
{
    return d->effectId;
}

bool VisualEffectPreview::IsChecked() const
{
    return d->button->isChecked();
}

void VisualEffectPreview::SetChecked(bool checked)
{
    d->button->setChecked(checked);
}

// The label keeps the markup while the button gets plain text: a caption split into "Black" and
// "and white" by a line break is announced as "Black and white".
void VisualEffectPreview::SetText(const QString& text)
{
    d->label->setText(text);
    // The caption breaks its lines with markup; a screen reader says the look's name in one.
    d->button->setAccessibleName(QTextDocumentFragment::fromHtml(text).toPlainText().simplified());
}

QString VisualEffectPreview::GetText() const
{
    return d->label->text();
}

VisualEffectPreset* VisualEffectPreview::GetButton() const
{
    return d->button;
}

namespace {

namespace Keys = EffectKeys;

using Matrix = std::array<double, 9>;

// Rounds to the nearest whole number, then limits to a colour byte: 254.6 gives 255 and -3.2 gives
// 0. Without the limit qRgb would keep just the low eight bits, and a slightly too bright 256
// would turn into 0.
int Clamp(double value)
{
    return std::clamp(int(std::lround(value)), 0, 255);
}

// Each row of three weights makes one output channel from the old red, green and blue: the first
// row the new red, the second the green, the third the blue.
QImage Mix(const QImage& picture, const Matrix& m)
{
    // The conversion may share pixels with the input when the format already fits; the non-const
    // scanLine detaches the copy before the first write.
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // All three channels are read before the pixel is overwritten, since each new channel
            // needs the three old values.
            const double r = qRed(line[x]);
            const double g = qGreen(line[x]);
            const double b = qBlue(line[x]);
            line[x] = qRgb(Clamp(m[0] * r + m[1] * g + m[2] * b), Clamp(m[3] * r + m[4] * g + m[5] * b),
                Clamp(m[6] * r + m[7] * g + m[8] * b));
        }
    }
    return out;
}

// A square box blur of the given radius, edges repeated.
QImage Blur(const QImage& picture, int radius)
{
    const QImage in = picture.convertToFormat(QImage::Format_RGB32);
    QImage out(in.size(), QImage::Format_RGB32);
    const int w = in.width();
    const int h = in.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The count n ends at (2 * radius + 1) squared even at the borders, because outside
            // positions are repeated and not skipped. Radius 2 gives 25 samples, radius 6 gives
            // 169, so the cost per pixel grows with the square of the radius.
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                const auto* line = reinterpret_cast<const QRgb*>(in.constScanLine(std::clamp(y + dy, 0, h - 1)));
                for (int dx = -radius; dx <= radius; ++dx) {
                    // At x = 0 with radius 2, the offsets -2, -1 and 0 all read column 0.
                    const QRgb p = line[std::clamp(x + dx, 0, w - 1)];
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                    ++n;
                }
            }
            reinterpret_cast<QRgb*>(out.scanLine(y))[x] = qRgb(r / n, g / n, b / n);
        }
    }
    return out;
}

// Adds to each channel a share of its difference from a blurred copy, which leaves flat areas
// alone and steepens edges. With amount 0.8, a value of 200 beside a blurred 180 becomes 216, and
// 100 beside 120 becomes 84.
QImage Sharpen(const QImage& picture, double amount)
{
    const QImage in = picture.convertToFormat(QImage::Format_RGB32);
    const QImage blurred = Blur(in, 2);
    QImage out(in.size(), QImage::Format_RGB32);
    for (int y = 0; y < in.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(blurred.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < in.width(); ++x) {
            const auto sharp = [amount](int v, int soft) { return Clamp(v + amount * (v - soft)); };
            o[x] = qRgb(
                sharp(qRed(a[x]), qRed(b[x])), sharp(qGreen(a[x]), qGreen(b[x])), sharp(qBlue(a[x]), qBlue(b[x])));
        }
    }
    return out;
}

// Darkens towards the corners as the conversion's vignette does: cos(angle * d / dmax)^4.
QImage Vignette(const QImage& picture, double angle)
{
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    const double cx = out.width() / 2.0;
    const double cy = out.height() / 2.0;
    const double dmax = std::hypot(cx, cy);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Adding 0.5 measures from the pixel's centre. With the angle RenderLookPreview
            // passes, about 0.55 radians, the factor is close to 1 in the middle and falls to
            // about 0.53 at the corners.
            const double c = std::cos(angle * std::hypot(x + 0.5 - cx, y + 0.5 - cy) / dmax);
            const double f = c * c * c * c;
            line[x] = qRgb(Clamp(qRed(line[x]) * f), Clamp(qGreen(line[x]) * f), Clamp(qBlue(line[x]) * f));
        }
    }
    return out;
}

// The radial lens distortion of the conversion: a point at radius r (relative to the half
// diagonal) shows the source at r * (1 + k1 r² + k2 r⁴).
QImage Lens(const QImage& picture, double k)
{
    const QImage in = picture.convertToFormat(QImage::Format_RGB32);
    QImage out(in.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and those whose source point lies outside the picture
    // are not written below.
    out.fill(Qt::black);
    const double cx = in.width() / 2.0;
    const double cy = in.height() / 2.0;
    const double half = std::hypot(cx, cy);
    for (int y = 0; y < in.height(); ++y) {
        for (int x = 0; x < in.width(); ++x) {
            const double dx = (x + 0.5 - cx) / half;
            const double dy = (y + 0.5 - cy) / half;
            const double r2 = dx * dx + dy * dy;
            // The one k serves as both coefficients. For k = -0.04 a corner, where r² is 1, gets
            // the factor 0.92 and reads a point nearer the centre, so the content is spread
            // outwards and no source point leaves the picture.
            const double f = 1.0 + k * r2 + k * r2 * r2;
            // Rounding down matters left of and above the picture: -0.3 becomes -1 and is
            // rejected, where a plain cast would give 0 and smear the first column.
            const int sx = int(std::floor(cx + dx * f * half));
            const int sy = int(std::floor(cy + dy * f * half));
            if (sx >= 0 && sy >= 0 && sx < in.width() && sy < in.height()) {
                reinterpret_cast<QRgb*>(out.scanLine(y))[x] = in.pixel(sx, sy);
            }
        }
    }
    return out;
}

// A tall picture (the middle of the sample) whole in the frame, on a blurred copy that fills it.
QImage FilledEdges(const QImage& picture)
{
    const QImage in = picture.convertToFormat(QImage::Format_RGB32);
    // A 9:16 strip of full height: a 96 by 64 picture gives a strip 36 wide, cut from column 30.
    const int tallWidth = std::max(2, in.height() * 9 / 16);
    const QImage tall = in.copy((in.width() - tallWidth) / 2, 0, tallWidth, in.height());
    QImage out
        = Blur(tall.scaled(in.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), std::max(1, in.height() / 10));
    QPainter painter(&out);
    // The sharp strip goes back to the column it was cut from, over the stretched and blurred
    // copy.
    painter.drawImage(QPoint((in.width() - tallWidth) / 2, 0), tall);
    return out;
}

} // namespace

// Paints from back to front, with positions given as parts of the size, so the scene keeps its
// layout at other sizes.
QImage EffectSamplePicture(const QSize& size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int h = size.height();
    // The gradient ends at 60% of the height; below that the last colour simply continues, until
    // the hills cover it.
    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor(40, 110, 210));
    sky.setColorAt(1, QColor(170, 215, 245));
    painter.fillRect(QRect(0, 0, w, h), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 200, 60));
    painter.drawEllipse(QPointF(w * 0.75, h * 0.28), h * 0.14, h * 0.14);
    painter.setBrush(QColor(60, 150, 60));
    // The hill's centre lies below the bottom edge, so only its upper part shows: at height 64 the
    // centre is at 67.2 and the top at 35.2.
    painter.drawEllipse(QPointF(w * 0.3, h * 1.05), w * 0.55, h * 0.5);
    painter.setBrush(QColor(90, 170, 70));
    painter.drawEllipse(QPointF(w * 0.85, h * 1.1), w * 0.45, h * 0.45);
    // A red house with a window grid gives the sharpening edges to work on.
    painter.setBrush(QColor(200, 50, 40));
    painter.drawRect(QRectF(w * 0.12, h * 0.45, w * 0.22, h * 0.3));
    painter.setBrush(QColor(250, 240, 220));
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            // Window columns start at 0.15 and 0.24 of the width and rows at 0.50 and 0.61 of the
            // height, all inside the house.
            painter.drawRect(QRectF(w * (0.15 + 0.09 * i), h * (0.5 + 0.11 * j), w * 0.06, h * 0.07));
        }
    }
    return picture;
}

QImage RenderLookPreview(const std::string& effectId, const QImage& picture)
{
    if (effectId == Keys::EFFECT_WHITE_BLACK) {
        // Three equal rows give equal channels, hence grey. The weights add up to 1, so white
        // stays white, while pure red becomes 76.
        return Mix(picture, { 0.299, 0.587, 0.114, 0.299, 0.587, 0.114, 0.299, 0.587, 0.114 });
    }
    if (effectId == Keys::EFFECT_EL_GRECO) {
        // The rows add up to 0.55, 0.95 and 1.35, which turns white into 140, 242 and a clamped
        // 255, a cold blue tint.
        return Mix(picture, { 0.4, 0.1, 0.05, 0.15, 0.65, 0.15, 0.15, 0.3, 0.9 });
    }
    if (effectId == Keys::EFFECT_WOOD) {
        // Here the sums are 1.1, 0.85 and 0.5, so white keeps full red, loses some green and half
        // its blue, and turns brownish.
        return Mix(picture, { 0.5, 0.45, 0.15, 0.35, 0.4, 0.1, 0.2, 0.25, 0.05 });
    }
    if (effectId == Keys::EFFECT_SHARPEN_HIGH) {
        return Sharpen(picture, 0.8);
    }
    if (effectId == Keys::EFFECT_VIGNETTE) {
        return Vignette(picture, 0.35 * M_PI / 2.0);
    }
    if (effectId == Keys::EFFECT_FISH_EYE) {
        return Lens(picture, -0.04);
    }
    if (effectId == Keys::EFFECT_FIX_VERT_VIDEO) {
        return FilledEdges(picture);
    }
    // An unknown key is no error: the picture comes back unchanged, in the same format as the
    // looks give.
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace Ostrel
} // namespace Zelmar
