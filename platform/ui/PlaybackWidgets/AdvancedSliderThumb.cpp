/*
 * Turns mouse input on one slider handle into either a drag or a click, and paints the handle. A
 * press records its position, the first move that is long enough starts the drag, and later moves
 * convert the cursor position to a value through the slider. FinishDrag ends a drag for both the
 * mouse release and SetMovable. The thumb named "default" also carries its value and pressed state
 * over to the slider.
 */
#include "ui/PlaybackWidgets/AdvancedSliderThumb.h"

#include "ui/PlaybackWidgets/AdvancedSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>

namespace Zelmar::Gui {

namespace {

// Compared with the thumb's name, not with its type, which starts out as the same word.
const QString DefaultThumbName = QStringLiteral("default");
// Below this the press is a click, above it a drag.
constexpr int DragThreshold = 2;

} // namespace

AdvancedSliderThumb::AdvancedSliderThumb(const QString& name, AdvancedSlider* slider)
    : QAbstractButton(slider)
    , m_slider(slider)
    , m_name(name)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(name);
}

AdvancedSliderThumb::~AdvancedSliderThumb() = default;

void AdvancedSliderThumb::setValue(int value)
{
    if (value == m_value) {
        return;
    }
    // Stored before the slider places the thumb and before the signal, so both work with the new
    // value.
    m_value = value;
    m_slider->PlaceThumb(this);
    emit valueChanged(value);
}

void AdvancedSliderThumb::setThumbType(const QString& type)
{
    m_thumbType = type;
    m_slider->PlaceThumb(this);
    update();
}

void AdvancedSliderThumb::SetMovable(bool movable)
{
    m_movable = movable;
    // Locking the thumb in mid-drag ends the drag at once; with m_pressed cleared, further moves
    // of the same press are ignored.
    if (!movable && m_pressed) {
        m_pressed = false;
        FinishDrag();
    }
}

bool AdvancedSliderThumb::FinishDrag()
{
    if (!m_dragging) {
        return false;
    }
    // Cleared before the signal, so slots see IsDragging() as false and a second call emits
    // nothing.
    m_dragging = false;
    if (m_name == DefaultThumbName) {
        m_slider->setSliderDown(false);
    }
    emit dragFinished();
    return true;
}

QSize AdvancedSliderThumb::sizeHint() const
{
    // Leaves a pixel on each side of the painted head: at width 14 the middle is 7 and the head
    // spans 1 to 13.
    return m_thumbType == QLatin1String("CutMarker") ? QSize(12, 30) : QSize(14, 30);
}

void AdvancedSliderThumb::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPalette& colors = palette();
    const int middle = width() / 2;
    if (m_thumbType == QLatin1String("CutMarker")) {
        const QColor marker = isDown() || m_dragging ? QColor(0xff, 0xb0, 0x30) : QColor(0xe8, 0x9a, 0x1a);
        painter.setPen(QPen(marker, 2));
        painter.drawLine(middle, 6, middle, height() - 1);
        QPainterPath flag;
        flag.moveTo(middle - 5, 0);
        flag.lineTo(middle + 5, 0);
        flag.lineTo(middle, 7);
        flag.closeSubpath();
        painter.fillPath(flag, marker);
        return;
    }
    const QColor line = isEnabled() ? colors.color(QPalette::Text) : colors.color(QPalette::Mid);
    painter.setPen(QPen(line, 2));
    const int headTop = 0;
    painter.drawLine(middle, headTop + 4, middle, height() - 1);
    QPainterPath head;
    head.moveTo(middle - 6, headTop);
    head.lineTo(middle + 6, headTop);
    head.lineTo(middle + 6, headTop + 5);
    head.lineTo(middle, headTop + 10);
    head.lineTo(middle - 6, headTop + 5);
    head.closeSubpath();
    painter.fillPath(head, underMouse() || m_dragging ? colors.color(QPalette::Highlight) : line);
}

void AdvancedSliderThumb::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_movable) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressX = event->globalPos().x();
    QAbstractButton::mousePressEvent(event);
}

void AdvancedSliderThumb::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    if (!m_dragging) {
        // With a press at x = 100, a move to 101 is still a click and 102 starts the drag.
        if (std::abs(event->globalPos().x() - m_pressX) < DragThreshold) {
            return;
        }
        m_dragging = true;
        // A drag's release does not reach the base class, so the button's down state has to be
        // cleared here.
        setDown(false);
        if (m_name == DefaultThumbName) {
            m_slider->setSliderDown(true);
        }
        emit dragStarted();
    }
    // The event position is relative to the thumb, which itself moves; PixelToValue gets slider
    // coordinates.
    const int x = mapToParent(event->pos()).x();
    const int value = m_slider->PixelToValue(x);
    setValue(value);
    if (m_name == DefaultThumbName) {
        m_slider->setValue(value);
    }
    // Sent even when the move left the value unchanged, unlike valueChanged.
    emit stepped(m_value);
}

void AdvancedSliderThumb::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    // Skipping the base handler after a drag keeps clicked() from being emitted.
    if (FinishDrag()) {
        update();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

} // namespace Zelmar::Gui
