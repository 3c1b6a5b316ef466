/*
 * Maps the times of the zoom window linearly onto a horizontal track and draws ticks and labels at
 * round times. The setters store their values and ask for a repaint; nothing laid out is kept.
 * TickStep chooses the spacing from the width of a label, LaidOutLabels decides which labels find
 * room, and paintEvent draws them over ticks it computes with the same step and mapping.
 */
#include "ui/XkGui/TimeScale.h"

#include "ui/PlaybackWidgets/AdvancedSlider.h"

#include <QPainter>
#include <QTime>

#include <algorithm>
#include <array>

namespace Zelmar::Ostrel::Gui::Details {

namespace {

// Negative times show as zero and fractions of a millisecond are dropped. QTime holds a single
// day, so 25 hours shows as 1 hour; the remainder also keeps the value within an int.
QString FormatTime(std::int64_t microseconds, const QString& format)
{
    const std::int64_t milliseconds = std::max<std::int64_t>(0, microseconds / 1000);
    return QTime(0, 0).addMSecs(static_cast<int>(milliseconds % 86400000)).toString(format);
}

} // namespace

TimeScale::TimeScale(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

TimeScale::~TimeScale() = default;

void TimeScale::SetTimeBounds(std::int64_t start, std::int64_t end)
{
    m_boundsStart = start;
    m_boundsEnd = end;
    update();
}

void TimeScale::SetZoomWindow(std::int64_t start, std::int64_t end)
{
    m_windowStart = start;
    m_windowEnd = end;
    update();
}

void TimeScale::SetBoundsTimeFormat(const QString& format)
{
    m_boundsFormat = format;
    update();
}

void TimeScale::SetTicksTimeFormat(const QString& format)
{
    m_ticksFormat = format;
    update();
}

void TimeScale::SetSideInset(int inset)
{
    m_sideInset = std::max(0, inset);
    update();
}

// Takes the first step wide enough in pixels. A window of 60 s on 600 pixels with a minimum of 56
// passes over 5 s (50 pixels) and returns 10 s (100 pixels). If none is wide enough the largest is
// returned, so the result is never zero and callers can divide by it.
std::int64_t TimeScale::TickStep(std::int64_t windowLength, int trackWidth, int minimumPixels)
{
    // Steps people read easily: 1, 2, 5 … milliseconds up to hours.
    static const std::array<std::int64_t, 22> steps
        = { 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000, 2000000, 5000000, 10000000,
              15000000, 30000000, 60000000, 120000000, 300000000, 600000000, 1800000000, 3600000000, 7200000000 };
    if (windowLength <= 0 || trackWidth <= 0) {
        return steps.back();
    }
    for (std::int64_t step : steps) {
        // The cast comes before the division; in integers a step shorter than the window would
        // give 0.
        const double pixels = static_cast<double>(step) / windowLength * trackWidth;
        if (pixels >= minimumPixels) {
            return step;
        }
    }
    return steps.back();
}

QSize TimeScale::sizeHint() const
{
    // The extra 8 pixels hold the ticks, which reach 5 pixels below the text height.
    return QSize(400, fontMetrics().height() + 8);
}

namespace {

// Free room kept between two labels.
constexpr int LabelGap = 8;

} // namespace

int TimeScale::TrackInset() const
{
    // Laid over a slider, the scale follows that slider's track.
    if (auto* slider = qobject_cast<const ::Zelmar::Gui::AdvancedSlider*>(parentWidget())) {
        // The slider's inset counts from the slider's edge, so the scale's own offset is taken
        // off: an inset of 12 with the scale at x 5 gives 7. Callers apply the result to both
        // sides.
        return slider->SideInset() - x();
    }
    return m_sideInset;
}

std::vector<TimeScale::Label> TimeScale::LaidOutLabels() const
{
    std::vector<Label> labels;
    const int inset = TrackInset();
    const int trackWidth = width() - 2 * inset;
    // An empty or reversed window has no labels, and the division by its length below is never
    // reached.
    if (m_windowEnd <= m_windowStart || trackWidth <= 0) {
        return labels;
    }
    const QFontMetrics metrics = fontMetrics();
    // The label of the window's end stands for the width of them all. paintEvent repeats this
    // calculation and has to stay equal to it, or labels and ticks would use different steps.
    const int labelWidth = metrics.horizontalAdvance(FormatTime(m_windowEnd, m_ticksFormat)) + 16;
    const std::int64_t length = m_windowEnd - m_windowStart;
    const std::int64_t step = TickStep(length, trackWidth, labelWidth);
    // Ticks sit on multiples of the step, so they keep their times while the window moves. A start
    // of 12 s with a step of 5 s rounds down to 10 s and moves on to 15 s.
    std::int64_t tick = (m_windowStart / step) * step;
    if (tick < m_windowStart) {
        tick += step;
    }
    for (; tick <= m_windowEnd; tick += step) {
        const int x = inset + static_cast<int>(static_cast<double>(tick - m_windowStart) / length * trackWidth);
        Label label;
        label.time = tick;
        label.text = FormatTime(tick, m_ticksFormat);
        const int textWidth = metrics.horizontalAdvance(label.text);
        // The labels at the ends are pushed inside the scale; one pushed onto its neighbour
        // gives way to it.
        const int left = std::clamp(x - textWidth / 2, 0, std::max(0, width() - textWidth));
        label.area = QRect(left, 0, textWidth, metrics.height());
        if (!labels.empty() && labels.back().area.right() + LabelGap > left) {
            // The last tick's label stays when the one before crowds it: the end of the range is
            // the time a reader looks for.
            if (tick + step > m_windowEnd && labels.size() > 1) {
                labels.pop_back();
                if (labels.back().area.right() + LabelGap > left) {
                    continue;
                }
            } else {
                continue;
            }
        }
        labels.push_back(label);
    }
    return labels;
}

void TimeScale::paintEvent(QPaintEvent*)
{
    const int inset = TrackInset();
    const int trackWidth = width() - 2 * inset;
    if (m_windowEnd <= m_windowStart || trackWidth <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const int labelWidth = metrics.horizontalAdvance(FormatTime(m_windowEnd, m_ticksFormat)) + 16;
    const std::int64_t length = m_windowEnd - m_windowStart;
    const std::int64_t step = TickStep(length, trackWidth, labelWidth);
    const auto toX = [&](std::int64_t time) {
        return inset + static_cast<int>(static_cast<double>(time - m_windowStart) / length * trackWidth);
    };
    std::int64_t tick = (m_windowStart / step) * step;
    if (tick < m_windowStart) {
        tick += step;
    }
    // Labels along the top, ticks under them.
    const int labelBaseline = metrics.ascent() + 1;
    const int tickTop = metrics.height() + 1;
    // Each step gets its tick, even where the label gave way.
    for (; tick <= m_windowEnd; tick += step) {
        const int x = toX(tick);
        painter.drawLine(x, tickTop, x, tickTop + 4);
    }
    for (const Label& label : LaidOutLabels()) {
        painter.drawText(label.area.left(), labelBaseline, label.text);
    }
    // Minor ticks halve the step when there is room.
    painter.setPen(palette().color(QPalette::Mid));
    // Starts from the multiple at or before the window, so the first half step can lie outside it:
    // from 13 s with a step of 5 s, 12.5 s is skipped and 17.5 s is drawn.
    for (std::int64_t minor = (m_windowStart / step) * step + step / 2; minor <= m_windowEnd; minor += step) {
        if (minor >= m_windowStart) {
            const int x = toX(minor);
            painter.drawLine(x, tickTop, x, tickTop + 2);
        }
    }
}

} // namespace Zelmar::Ostrel::Gui::Details
