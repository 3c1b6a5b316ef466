/*
 * Paints the zoom window's start and end times at the edges and evenly spaced ticks between them.
 * The setters store their values and ask for a repaint; paintEvent then works out the tick count
 * and positions afresh from the current width and font.
 */
#include "components/Gui/TimeScale.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTime>

namespace Zelmar::Ostrel::Gui::Details {

TimeScale::TimeScale(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TimeScale::SetTimeBounds(std::int64_t start, std::int64_t end)
{
    m_boundsStart = start;
    m_boundsEnd = end;
    update();
}

void TimeScale::SetZoomWindow(std::int64_t start, std::int64_t end)
{
    m_zoomStart = start;
    m_zoomEnd = end;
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

QString TimeScale::FormatTime(std::int64_t timeUs, const QString& format)
{
    // Negative times show as zero. Hours are split off because QTime wraps after a day: 90000 s in
    // "hh:mm:ss" gives 25 hours and no remainder, so "25:00:00".
    const std::int64_t ms = timeUs < 0 ? 0 : timeUs / 1000;
    const std::int64_t hours = ms / 3600000;
    QString text = QTime(0, 0).addMSecs(static_cast<int>(ms % 3600000)).toString(QString(format).remove("hh:"));
    if (format.contains(QLatin1String("hh"))) {
        text.prepend(QStringLiteral("%1:").arg(hours, 2, 10, QLatin1Char('0')));
    }
    return text;
}

QSize TimeScale::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 4);
}

void TimeScale::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const QRect area = rect().adjusted(2, 0, -2, 0);
    const std::int64_t length = m_zoomEnd - m_zoomStart;
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, FormatTime(m_zoomStart, m_boundsFormat));
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, FormatTime(m_zoomEnd, m_boundsFormat));
    // An empty or reversed window has no span to divide, so only the two end labels are drawn.
    if (length <= 0) {
        return;
    }
    const int startWidth = metrics.horizontalAdvance(FormatTime(m_zoomStart, m_boundsFormat));
    const int endWidth = metrics.horizontalAdvance(FormatTime(m_zoomEnd, m_boundsFormat));
    const int gap = 16;
    const int labelWidth = metrics.horizontalAdvance(FormatTime(m_zoomEnd, m_ticksFormat)) + gap;
    // Two label widths are set aside for the ends. An area of 400 with labels of 50 gives 8 - 2 =
    // 6 ticks; a narrow widget gives zero or less and the loop does not run.
    const int ticks = qMin(8, area.width() / qMax(1, labelWidth) - 2);
    for (int i = 1; i <= ticks; ++i) {
        // Dividing by ticks + 1 keeps ticks off both ends: with three, they stand at 1/4, 1/2 and
        // 3/4.
        const double fraction = static_cast<double>(i) / (ticks + 1);
        const int x = area.left() + static_cast<int>(fraction * area.width());
        const QString text = FormatTime(m_zoomStart + static_cast<std::int64_t>(fraction * length), m_ticksFormat);
        const int width = metrics.horizontalAdvance(text);
        const QRect label(x - width / 2, 0, width, height());
        // A tick label never covers the bounds at the ends.
        if (label.left() < area.left() + startWidth + gap || label.right() > area.right() - endWidth - gap) {
            continue;
        }
        painter.drawText(label, Qt::AlignCenter, text);
    }
}

} // namespace Zelmar::Ostrel::Gui::Details
