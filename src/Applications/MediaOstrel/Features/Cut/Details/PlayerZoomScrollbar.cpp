/*
 * Turns a time window inside larger time bounds into a scroll bar measured in pixels, where the
 * handle's length shows the window's share of the bounds. SetTimeBounds, SetWindow and a resize
 * all lead to UpdateRange, which recomputes range, handle and value with signals blocked. In the
 * other direction, a value changed by the user is converted into a start and end time and sent to
 * the observers as a request. The bar does not store the requested window; that changes only
 * through SetWindow.
 */
#include "Features/Cut/Details/PlayerZoomScrollbar.h"

#include "ui/QtUtil/SignalBlockGuard.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace Zelmar::Ostrel::Details {

class PlayerZoomScrollbar::Impl {
public:
    explicit Impl(QScrollBar* owner)
        : owner(owner)
    {
    }

    // True for a non-empty window that lies within non-empty bounds. UpdateRange and IndicatorRect
    // rely on it before dividing by the length of the bounds.
    bool IsValid() const
    {
        return boundsStart < boundsEnd && windowStart < windowEnd && windowStart >= boundsStart
            && windowEnd <= boundsEnd;
    }
    // Also true in the initial state, where all four times are zero, so the bar stays unpainted
    // until it has been given times.
    bool IsWhole() const { return windowStart == boundsStart && windowEnd == boundsEnd; }

    // Length of the scale in pixels. It can be zero or negative while the widget is very narrow,
    // so the results built on it are clamped or checked.
    int Units() const { return owner->contentsRect().width() - paddingRight; }

    // With bounds 0 to 100000, window 20000 to 45000 and 400 units, the handle is 400 * 25000 /
    // 100000 = 100, the maximum 300 and the value 300 * 20000 / 75000 = 80.
    void UpdateRange()
    {
        // The bounds and the window arrive in separate calls, so they may not fit each other for a
        // moment. The previous range then stays until they do.
        if (!IsValid() || IsWhole()) {
            return;
        }
        // Without the block, setMaximum and setValue could emit valueChanged, and the handler in
        // the constructor would send a window request for a change that came from outside.
        Util::SignalBlockGuard guard(owner);
        const int units = Units();
        const std::int64_t window = windowEnd - windowStart;
        const auto handle = static_cast<int>(static_cast<double>(units) * window / (boundsEnd - boundsStart));
        owner->setMinimum(0);
        owner->setMaximum(std::max(0, units - handle));
        // Qt sizes the handle as page step / (maximum - minimum + page step): 100 / (300 + 100) is
        // a quarter, which is the window's share in the example above.
        owner->setPageStep(std::max(1, handle));
        owner->setSingleStep(std::max(1, handle));
        const std::int64_t free = boundsEnd - window - boundsStart;
        // Widened to 64 bits so that the multiplication by a time below is not done in int.
        const std::int64_t span = static_cast<std::int64_t>(owner->maximum()) - owner->minimum();
        const std::int64_t value = free > 0 ? owner->minimum() + span * (windowStart - boundsStart) / free : 0;
        owner->setValue(static_cast<int>(value));
    }

    // Back pointer only; the scroll bar owns this Impl.
    QScrollBar* owner;
    int indicatorWidth = 1;
    int paddingTop = 0;
    int paddingBottom = 0;
    int paddingLeft = 0;
    int paddingRight = 0;
    QString indicatorColor;
    // The bounds, the window and the indicator position must share one time unit, as they are
    // subtracted from and divided by each other.
    std::int64_t boundsStart = 0;
    std::int64_t boundsEnd = 0;
    std::int64_t windowStart = 0;
    std::int64_t windowEnd = 0;
    std::int64_t indicatorPosition = 0;
};

PlayerZoomScrollbar::PlayerZoomScrollbar(QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent)
    , m_impl(std::make_unique<Impl>(this))
{
    connect(this, &QScrollBar::valueChanged, this, [this](int value) {
        const int units = m_impl->Units();
        // A bar with no room for its units asks for nothing rather than for a window at infinity.
        if (units <= 0) {
            return;
        }
        // Time covered by one unit, rounded to a whole number. For bounds 0 to 100000 and 400
        // units it is 250, so value 80 asks for a window starting at 20000.
        const auto step = static_cast<std::int64_t>(
            std::round(static_cast<double>(m_impl->boundsEnd - m_impl->boundsStart) / units));
        const std::int64_t start = m_impl->boundsStart + value * step;
        // The current window's length is kept, so dragging the bar moves the window without
        // zooming.
        const std::int64_t end = start + (m_impl->windowEnd - m_impl->windowStart);
        m_observers.Notify(&Adapters::IZoomWindowControlObserver::OnWindowRequested, start, end);
    });
    // Lets the bar take focus by click and by Tab, which it needs to receive key presses.
    setFocusPolicy(Qt::StrongFocus);
    setInvertedControls(false);
    Util::SetTextsOnLanguageChange(this, [this] { setAccessibleName(tr("Visible part of the timeline")); });
}

PlayerZoomScrollbar::~PlayerZoomScrollbar() = default;

void PlayerZoomScrollbar::RegisterEventHandler(Adapters::IZoomWindowControlObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void PlayerZoomScrollbar::UnregisterEventHandler(Adapters::IZoomWindowControlObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void PlayerZoomScrollbar::SetTimeBounds(std::int64_t start, std::int64_t end)
{
    if (start == m_impl->boundsStart && end == m_impl->boundsEnd) {
        return;
    }
    m_impl->boundsStart = start;
    m_impl->boundsEnd = end;
    m_impl->UpdateRange();
    update();
}

void PlayerZoomScrollbar::SetWindow(std::int64_t start, std::int64_t end)
{
    if (start == m_impl->windowStart && end == m_impl->windowEnd) {
        return;
    }
    m_impl->windowStart = start;
    m_impl->windowEnd = end;
    m_impl->UpdateRange();
    update();
}

// The position affects only the painted indicator, so a repaint is enough and the range stays as
// it is.
void PlayerZoomScrollbar::SetIndicatorPosition(std::int64_t position)
{
    m_impl->indicatorPosition = position;
    update();
}

int PlayerZoomScrollbar::GetIndicatorWidth() const
{
    return m_impl->indicatorWidth;
}
void PlayerZoomScrollbar::SetIndicatorWidth(int value)
{
    m_impl->indicatorWidth = value;
}
int PlayerZoomScrollbar::GetIndicatorPaddingTop() const
{
    return m_impl->paddingTop;
}
void PlayerZoomScrollbar::SetIndicatorPaddingTop(int value)
{
    m_impl->paddingTop = value;
}
int PlayerZoomScrollbar::GetIndicatorPaddingBottom() const
{
    return m_impl->paddingBottom;
}
void PlayerZoomScrollbar::SetIndicatorPaddingBottom(int value)
{
    m_impl->paddingBottom = value;
}
int PlayerZoomScrollbar::GetIndicatorPaddingLeft() const
{
    return m_impl->paddingLeft;
}
void PlayerZoomScrollbar::SetIndicatorPaddingLeft(int value)
{
    m_impl->paddingLeft = value;
}
int PlayerZoomScrollbar::GetIndicatorPaddingRight() const
{
    return m_impl->paddingRight;
}
void PlayerZoomScrollbar::SetIndicatorPaddingRight(int value)
{
    m_impl->paddingRight = value;
}
QString PlayerZoomScrollbar::GetIndicatorColor() const
{
    return m_impl->indicatorColor;
}
void PlayerZoomScrollbar::SetIndicatorColor(const QString& value)
{
    m_impl->indicatorColor = value;
}

bool PlayerZoomScrollbar::IsPainted() const
{
    return !m_impl->IsWhole();
}

// The indicator is placed by its share of the whole bounds, not of the window. With contents 420
// wide, paddings of 10 on both sides, width 2 and position 25000 in 0 to 100000, the offset is 100
// and x is 10 - 1 + 100 = 109.
QRect PlayerZoomScrollbar::IndicatorRect() const
{
    const Impl& impl = *m_impl;
    if (impl.IsWhole() || !impl.IsValid()) {
        return QRect();
    }
    const QRect contents = contentsRect();
    const std::int64_t span = contents.width() - impl.paddingRight - impl.paddingLeft;
    const std::int64_t offset
        = span * (impl.indicatorPosition - impl.boundsStart) / (impl.boundsEnd - impl.boundsStart);
    const int x = impl.paddingLeft - impl.indicatorWidth / 2 + static_cast<int>(offset);
    return QRect(x, impl.paddingTop, impl.indicatorWidth, contents.height() - impl.paddingBottom);
}

void PlayerZoomScrollbar::paintEvent(QPaintEvent* event)
{
    // Skips the base painting as well, so the widget keeps its place in the layout but shows no
    // bar.
    if (m_impl->IsWhole()) {
        return;
    }
    QScrollBar::paintEvent(event);
    const QRect indicator = IndicatorRect();
    if (indicator.isNull()) {
        return;
    }
    QPainter painter(this);
    QColor color(m_impl->indicatorColor);
    // A string that QColor cannot parse falls back to the palette's highlight colour.
    if (!color.isValid()) {
        color = palette().color(QPalette::Highlight);
    }
    painter.fillRect(indicator, QBrush(color, Qt::SolidPattern));
}

void PlayerZoomScrollbar::keyPressEvent(QKeyEvent* event)
{
    // Ctrl with an arrow is passed on as a scroll request, leaving the distance to the observers.
    // Other keys go to the base, where a changed value ends in a window request.
    if (event->modifiers().testFlag(Qt::ControlModifier)
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        m_observers.Notify(event->key() == Qt::Key_Left ? &Adapters::IZoomWindowControlObserver::OnScrollLeft
                                                        : &Adapters::IZoomWindowControlObserver::OnScrollRight);
        // The base would also step by a whole handle, moving the window a second time.
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

void PlayerZoomScrollbar::resizeEvent(QResizeEvent* event)
{
    QScrollBar::resizeEvent(event);
    // Units are pixels, so a new width changes the handle, the maximum and the value even though
    // the times stay the same.
    m_impl->UpdateRange();
}

} // namespace Zelmar::Ostrel::Details
