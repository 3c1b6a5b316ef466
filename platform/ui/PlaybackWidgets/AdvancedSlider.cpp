/*
 * Draws a track with coloured ranges and places named thumbs along it. ValueToPixel and
 * PixelToValue tie slider values to x positions: painting and thumb placement use the first, mouse
 * input the second. A press or drag sets the slider's value, and valueChanged then carries it to
 * the thumb named "default". Thumb positions depend on both width and value range, so a change of
 * either places the thumbs again.
 */
#include "ui/PlaybackWidgets/AdvancedSlider.h"

#include "ui/PlaybackWidgets/AdvancedSliderThumb.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace Zelmar::Gui {

namespace {

const QString DefaultThumbName = QStringLiteral("default");
constexpr int TrackHeight = 10;
constexpr int BottomMargin = 6;
// Room above the track for a thumb's head.
constexpr int HeadRoom = 14;

} // namespace

AdvancedSlider::AdvancedSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setAttribute(Qt::WA_Hover, true);
    connect(this, &QAbstractSlider::valueChanged, this, &AdvancedSlider::OnOwnValueChanged);
    connect(this, &QAbstractSlider::rangeChanged, this, [this] {
        for (AdvancedSliderThumb* thumb : m_thumbs) {
            PlaceThumb(thumb);
        }
    });
}

AdvancedSlider::~AdvancedSlider() = default;

AdvancedSliderThumb* AdvancedSlider::addThumb(const QString& name)
{
    // Names are unique: asking for a name in use returns that thumb unchanged.
    if (AdvancedSliderThumb* existing = thumb(name)) {
        return existing;
    }
    auto* created = new AdvancedSliderThumb(name, this);
    created->setObjectName(name);
    m_thumbs.push_back(created);
    PlaceThumb(created);
    created->show();
    return created;
}

void AdvancedSlider::removeThumb(const QString& name)
{
    const auto found = std::find_if(m_thumbs.begin(), m_thumbs.end(),
        [&name](const AdvancedSliderThumb* thumb) { return thumb->GetName() == name; });
    if (found == m_thumbs.end()) {
        return;
    }
    AdvancedSliderThumb* removed = *found;
    // Leaving the list at once hides the thumb from lookups and placement while the object still
    // lives, so the same name can be added again right away.
    m_thumbs.erase(found);
    // The thumb may be inside one of its own signals (a click that deletes its marker).
    removed->hide();
    removed->deleteLater();
}

AdvancedSliderThumb* AdvancedSlider::thumb(const QString& name) const
{
    const auto found = std::find_if(m_thumbs.begin(), m_thumbs.end(),
        [&name](const AdvancedSliderThumb* thumb) { return thumb->GetName() == name; });
    return found == m_thumbs.end() ? nullptr : *found;
}

void AdvancedSlider::setRanges(const QList<Range>& ranges)
{
    m_ranges = ranges;
    update();
}

// With width 424 and inset 12 the span is 400; in a range of 0 to 1000, value 250 lands at 12 +
// 100 = 112.
int AdvancedSlider::ValueToPixel(int value) const
{
    const double span = std::max(0, width() - 2 * m_sideInset);
    // Subtracting as double keeps a very wide range from overflowing int.
    const double range = static_cast<double>(maximum()) - minimum();
    // An empty range would divide by zero, so every value sits at the left end.
    if (range <= 0) {
        return m_sideInset;
    }
    const double clamped
        = std::clamp(static_cast<double>(value), static_cast<double>(minimum()), static_cast<double>(maximum()));
    return m_sideInset + static_cast<int>(std::lround((clamped - minimum()) / range * span));
}

int AdvancedSlider::TrackTop() const
{
    // At the hinted height of 56 the track starts at 40 and the thumbs at 26.
    return std::max(0, height() - TrackHeight - BottomMargin);
}

int AdvancedSlider::ThumbTop() const
{
    return std::max(0, TrackTop() - HeadRoom);
}

int AdvancedSlider::PixelToValue(int x) const
{
    const double span = width() - 2 * m_sideInset;
    if (span <= 0) {
        return minimum();
    }
    // Positions beyond the track count as its nearest end, so a drag past the edge holds the
    // minimum or maximum. Where the range exceeds the span, one pixel covers several values: 1000
    // values over 400 pixels move in steps of 2.5 before rounding.
    const double fraction = std::clamp((x - m_sideInset) / span, 0.0, 1.0);
    const double value = minimum() + fraction * (static_cast<double>(maximum()) - minimum());
    return static_cast<int>(std::llround(value));
}

QSize AdvancedSlider::sizeHint() const
{
    return QSize(400, 56);
}

QSize AdvancedSlider::minimumSizeHint() const
{
    // At this height of 30 the track starts at 14, which leaves the heads exactly their room.
    return QSize(2 * m_sideInset + 20, TrackHeight + BottomMargin + HeadRoom);
}

void AdvancedSlider::PlaceThumb(AdvancedSliderThumb* thumb)
{
    const QSize size = thumb->sizeHint();
    const int x = ValueToPixel(thumb->value());
    const int top = ThumbTop();
    // Centres the thumb on its value and stretches it to the slider's bottom edge; only the width
    // of its size hint counts.
    thumb->setGeometry(x - size.width() / 2, top, size.width(), height() - top);
}

void AdvancedSlider::OnOwnValueChanged(int value)
{
    if (AdvancedSliderThumb* playback = thumb(DefaultThumbName)) {
        playback->setValue(value);
    }
}

void AdvancedSlider::mousePressEvent(QMouseEvent* event)
{
    if (!m_jumpToClick || event->button() != Qt::LeftButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    m_trackDragging = true;
    // Marking the slider down first emits sliderPressed before the value changes, so slots can
    // tell a drag from a value set by code.
    setSliderDown(true);
    setValue(PixelToValue(event->pos().x()));
    event->accept();
}

void AdvancedSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_trackDragging) {
        setValue(PixelToValue(event->pos().x()));
        event->accept();
        return;
    }
    // In jump mode QSlider never saw the left press, so moves outside a drag are not passed to it.
    if (!m_jumpToClick) {
        QSlider::mouseMoveEvent(event);
    }
}

void AdvancedSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_trackDragging) {
        m_trackDragging = false;
        // Emits sliderReleased; the last value set by the drag stays.
        setSliderDown(false);
        event->accept();
        return;
    }
    QSlider::mouseReleaseEvent(event);
}

void AdvancedSlider::keyPressEvent(QKeyEvent* event)
{
    // Key steps are QSlider's own and reach the default thumb through valueChanged, as a drag
    // does.
    QSlider::keyPressEvent(event);
}

// QSlider's painting is not called, so no native groove or handle appears beneath the thumbs.
void AdvancedSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPalette& colors = palette();
    const int top = TrackTop();
    const QRect track(m_sideInset, top, std::max(0, width() - 2 * m_sideInset), TrackHeight);
    painter.fillRect(track, isEnabled() ? colors.color(QPalette::Mid) : colors.color(QPalette::Midlight));
    const QColor kept = colors.color(QPalette::Highlight);
    const QColor cut(0xd0, 0x45, 0x3a);
    for (const Range& range : m_ranges) {
        // Ordering the ends lets a range given backwards, such as 600 to 200, draw like 200 to
        // 600.
        const int left = ValueToPixel(std::min(range.start, range.end));
        const int right = ValueToPixel(std::max(range.start, range.end));
        // A range narrower than a pixel, or of no length, still shows as one pixel.
        const QRect area(left, top, std::max(1, right - left), TrackHeight);
        if (range.tag.has_value()) {
            QColor fill = cut;
            // For a cut range the tag sets the strength and the selected flag is ignored.
            fill.setAlpha(*range.tag == 1 ? 230 : 150);
            painter.fillRect(area, fill);
            painter.fillRect(area, QBrush(colors.color(QPalette::Base), Qt::BDiagPattern));
        } else {
            QColor fill = kept;
            fill.setAlpha(range.selected ? 230 : 110);
            painter.fillRect(area, fill);
        }
        // Segment borders stay readable when neighbours share a colour.
        painter.setPen(colors.color(QPalette::Base));
        painter.drawLine(area.left(), top, area.left(), top + TrackHeight - 1);
    }
    // Drawn last, so no range covers the focus frame.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = track.adjusted(-2, -2, 2, 2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void AdvancedSlider::resizeEvent(QResizeEvent* event)
{
    QSlider::resizeEvent(event);
    for (AdvancedSliderThumb* thumb : m_thumbs) {
        PlaceThumb(thumb);
    }
}

} // namespace Zelmar::Gui
