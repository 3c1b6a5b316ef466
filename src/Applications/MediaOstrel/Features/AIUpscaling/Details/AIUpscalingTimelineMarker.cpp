#include "Features/AIUpscaling/Details/AIUpscalingTimelineMarker.h"

#include "Features/AIUpscaling/Details/AIUpscalingTimeline.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTime>
#include <QTimeEdit>

#include <cmath>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

namespace {

using Observer = Adapters::ITimelineMarkerEventObserver;

std::int64_t UsToMs(std::int64_t us)
{
    return static_cast<std::int64_t>(std::round(static_cast<double>(us) / 1000.0));
}

QTime MsToTime(std::int64_t ms)
{
    const std::int64_t dayMs = 24LL * 3600 * 1000 - 1;
    return QTime(0, 0).addMSecs(static_cast<int>(std::max<std::int64_t>(0, std::min(ms, dayMs))));
}

} // namespace

AIUpscalingTimelineMarker::AIUpscalingTimelineMarker(std::int64_t timeUs, AIUpscalingTimeline* timeline)
    : m_time(UsToMs(timeUs))
    , m_timeline(timeline)
{
    m_timeEdit = new QTimeEdit;
    m_timeEdit->setObjectName(QStringLiteral("timeEdit_playback"));
    m_timeEdit->setDisplayFormat(QStringLiteral("hh:mm:ss.zzz"));
    m_timeEdit->setAccessibleName(tr("Preview time"));
    m_timeEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_timeEdit->setAlignment(Qt::AlignCenter);
    connect(m_timeEdit, &QTimeEdit::editingFinished, this, &AIUpscalingTimelineMarker::OnTimeEdited);
    if (m_timeline) {
        m_timeline->installEventFilter(this);
        m_timeline->setCursor(Qt::SizeHorCursor);
        connect(m_timeline, &QAbstractSlider::sliderPressed, this, [this] {
            m_dragging = true;
            m_observers.Notify(&Observer::OnDragStarted);
        });
        connect(m_timeline, &QAbstractSlider::sliderReleased, this, [this] {
            if (!m_dragging) {
                return;
            }
            m_dragging = false;
            m_observers.Notify(&Observer::OnDragFinished);
        });
    }
    RefreshTimeEdit();
}

AIUpscalingTimelineMarker::~AIUpscalingTimelineMarker()
{
    delete m_timeEdit.data();
}

void AIUpscalingTimelineMarker::RegisterEventHandler(Observer* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingTimelineMarker::UnregisterEventHandler(Observer* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

std::int64_t AIUpscalingTimelineMarker::GetTime()
{
    return m_time * 1000;
}

void AIUpscalingTimelineMarker::SetTime(std::int64_t timeUs)
{
    const std::int64_t ms = UsToMs(timeUs);
    if (m_timeline) {
        m_timeline->SetPlaybackPosition(ms * 1000);
    }
    m_time = ms;
    RefreshTimeEdit();
}

void AIUpscalingTimelineMarker::SetVisible(bool visible)
{
    if (m_timeEdit) {
        m_timeEdit->setVisible(visible);
    }
}

void AIUpscalingTimelineMarker::SetLocked(bool locked)
{
    if (m_timeline) {
        m_timeline->setAttribute(Qt::WA_TransparentForMouseEvents, locked);
    }
    if (m_timeEdit) {
        m_timeEdit->setReadOnly(locked);
    }
}

bool AIUpscalingTimelineMarker::IsDragging()
{
    return m_dragging;
}

void AIUpscalingTimelineMarker::SetTimeFormat(const QString& format)
{
    m_format = format;
    RefreshTimeEdit();
}

void AIUpscalingTimelineMarker::OnThumbMoved(int value, bool byUser)
{
    const std::int64_t old = m_time;
    m_time = m_timeline ? m_timeline->ValueToMs(value) : 0;
    RefreshTimeEdit();
    PlaceTimeEdit();
    if (byUser) {
        m_observers.Notify(&Observer::OnPositionChanged, m_time * 1000, old * 1000);
    }
}

void AIUpscalingTimelineMarker::RefreshTimeEdit()
{
    if (!m_timeEdit) {
        return;
    }
    const QSignalBlocker blocker(m_timeEdit);
    if (m_timeline) {
        m_timeEdit->setMaximumTime(MsToTime(m_timeline->GetEndTime() / 1000));
    }
    m_timeEdit->setTime(MsToTime(m_time));
}

void AIUpscalingTimelineMarker::PlaceTimeEdit()
{
    if (!m_timeline || !m_timeEdit) {
        return;
    }
    QWidget* window = m_timeline->window();
    if (window == m_timeline) {
        return;
    }
    if (m_timeEdit->parentWidget() != window) {
        m_timeEdit->setParent(window);
    }
    QStyleOptionSlider option;
    option.initFrom(m_timeline);
    option.orientation = Qt::Horizontal;
    option.minimum = m_timeline->minimum();
    option.maximum = m_timeline->maximum();
    option.sliderPosition = m_timeline->value();
    option.sliderValue = m_timeline->value();
    const QRect handle
        = m_timeline->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, m_timeline);
    m_timeEdit->adjustSize();
    const QPoint below = m_timeline->mapTo(window, QPoint(handle.center().x(), m_timeline->height()));
    int x = below.x() - m_timeEdit->width() / 2;
    const QPoint left = m_timeline->mapTo(window, QPoint(0, 0));
    x = std::max(left.x(), std::min(x, left.x() + m_timeline->width() - m_timeEdit->width()));
    // Below the row of time labels that follows the track, so that it covers none of them.
    m_timeEdit->move(x, below.y() + m_timeline->fontMetrics().height() + 8);
    m_timeEdit->setVisible(m_timeline->isVisible());
    m_timeEdit->raise();
}

void AIUpscalingTimelineMarker::OnTimeEdited()
{
    if (!m_timeEdit || !m_timeline) {
        return;
    }
    std::int64_t ms = QTime(0, 0).msecsTo(m_timeEdit->time());
    const std::int64_t endMs = m_timeline->GetEndTime() / 1000;
    if (ms > endMs) {
        ms = endMs;
    }
    m_time = ms;
    RefreshTimeEdit();
    m_observers.Notify(&Observer::OnTimeEntered, ms * 1000);
}

bool AIUpscalingTimelineMarker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_timeline) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
            PlaceTimeEdit();
            break;
        case QEvent::Hide:
            if (m_timeEdit) {
                m_timeEdit->hide();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
