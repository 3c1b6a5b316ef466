/*
 * Ties the slider thumb to a time edit that floats below it in the window, so that either can
 * choose the time. A moved thumb goes through OnThumbMoved, which turns the slider value into
 * milliseconds, refreshes the edit and tells the observers. A typed time goes through OnTimeEdited
 * and is only reported, which leaves the move to the timeline. RefreshTimeEdit ends in
 * PlaceTimeEdit, and an event filter runs the latter again when the thumb, the timeline or the
 * window changes. Times are kept in whole milliseconds but cross the interface in microseconds.
 */
#include "Features/AIUpscaling/Details/AIUpscalingTimelineMarker.h"

#include "Features/AIUpscaling/Details/AIUpscalingTimeline.h"
#include "ui/GuiToolkit/CustomStepTimeEdit.h"
#include "ui/PlaybackWidgets/AdvancedSliderThumb.h"
#include "ui/QtUtil/SignalBlockGuard.h"
#include "ui/QtUtil/TimeFormatting.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

namespace {

using Observer = Adapters::ITimelineMarkerEventObserver;

// While m_time holds this value, RefreshTimeEdit leaves the text of the edit alone.
constexpr std::int64_t NoTime = std::numeric_limits<std::int64_t>::min();
// The time edit sits this far below the thumb's top, under the row of time labels.
constexpr int EditBelowThumb = 55;

// Rounds to the nearest millisecond, halves away from zero: 1499 gives 1 and 1500 gives 2.
std::int64_t UsToMs(std::int64_t us)
{
    return static_cast<std::int64_t>(std::round(static_cast<double>(us) / 1000.0));
}

} // namespace

// The timeline may be null: there is then no thumb and no window, and the edit is made without a
// parent and stays hidden.
AIUpscalingTimelineMarker::AIUpscalingTimelineMarker(std::int64_t timeUs, AIUpscalingTimeline* timeline)
    : m_time(UsToMs(timeUs))
    , m_timeline(timeline)
{
    if (m_timeline) {
        m_thumb = m_timeline->addThumb(QStringLiteral("default"));
        m_thumb->setThumbType(QStringLiteral("default"));
        // Set before valueChanged is connected, so the first value does not come back through
        // OnThumbMoved.
        m_thumb->setValue(m_timeline->MsToValue(m_time));
        m_thumb->setVisible(true);
        m_thumb->setCursor(Qt::SizeHorCursor);
        m_thumb->setObjectName(QStringLiteral("thumb_%1").arg(QStringLiteral("playback")));
        m_thumb->setAccessibleName(tr("Preview position"));
        connect(
            m_thumb, &::Zelmar::Gui::AdvancedSliderThumb::stepped, m_thumb, [this] { RefreshTimeEdit(); },
            Qt::DirectConnection);
        connect(
            m_thumb, &::Zelmar::Gui::AdvancedSliderThumb::valueChanged, m_thumb,
            [this](int value) { OnThumbMoved(value); }, Qt::DirectConnection);
        connect(m_thumb, &::Zelmar::Gui::AdvancedSliderThumb::dragStarted, this, [this] {
            m_dragging = true;
            m_observers.Notify(&Observer::OnDragStarted);
        });
        connect(m_thumb, &::Zelmar::Gui::AdvancedSliderThumb::dragFinished, this, [this] {
            // An end without a start before it is dropped, so observers hear of a finished drag
            // only after a started one.
            if (!m_dragging) {
                return;
            }
            m_dragging = false;
            m_observers.Notify(&Observer::OnDragFinished);
        });
        m_window = m_timeline->window();
    }

    // The edit floats in the window, below the track and its labels, so it is the window's child.
    m_timeEdit = new GUI::CustomStepTimeEdit(m_window);
    m_timeEdit->setObjectName(QStringLiteral("cutMarkerTimeEdit"));
    m_timeEdit->setVisible(m_window != nullptr);
    m_timeEdit->setAlignment(Qt::AlignCenter);
    m_timeEdit->setDisplayFormat(QStringLiteral("hh:mm:ss.zzz"));
    m_timeEdit->SetSectionSteps(QDateTimeEdit::MSecSection, 10);
    m_timeEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_timeEdit->setAccessibleName(tr("Preview time"));
    // The object name was set after the widget was built, so the style is applied again for style
    // sheet rules that select by name.
    m_timeEdit->style()->unpolish(m_timeEdit);
    m_timeEdit->style()->polish(m_timeEdit);
    connect(
        m_timeEdit.data(), &QTimeEdit::editingFinished, m_timeEdit.data(), [this] { OnTimeEdited(); },
        Qt::DirectConnection);

    RefreshTimeEdit();

    if (m_thumb) {
        m_thumb->installEventFilter(this);
    }
    if (m_timeline) {
        m_timeline->installEventFilter(this);
        if (m_window && m_window != m_timeline) {
            m_window->installEventFilter(this);
        }
    }
}

AIUpscalingTimelineMarker::~AIUpscalingTimelineMarker()
{
    // The window may have deleted the edit already as its child; the QPointer is null then, and
    // deleting null does nothing.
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
    const std::int64_t old = m_time;
    m_time = UsToMs(timeUs);
    if (!m_thumb || !m_timeline) {
        return;
    }
    {
        // With the thumb's signals on, OnThumbMoved would replace m_time by the time read back
        // from the slider and notify a second time.
        const Util::SignalBlockGuard guard(m_thumb);
        m_thumb->setValue(m_timeline->MsToValue(m_time));
    }
    RefreshTimeEdit();
    m_observers.Notify(&Observer::OnPositionChanged, m_time * 1000, old * 1000);
}

void AIUpscalingTimelineMarker::SetVisible(bool visible)
{
    if (m_thumb) {
        m_thumb->setVisible(visible);
    }
}

void AIUpscalingTimelineMarker::SetLocked(bool locked)
{
    if (m_thumb) {
        // A locked thumb also lets mouse events through to the widget beneath it.
        m_thumb->SetMovable(!locked);
        m_thumb->setAttribute(Qt::WA_TransparentForMouseEvents, locked);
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

void AIUpscalingTimelineMarker::OnThumbMoved(int value)
{
    const std::int64_t old = m_time;
    m_time = m_timeline ? m_timeline->ValueToMs(value) : 0;
    // Many slider values share one millisecond: with 10,000 ms spread over 0 to 2147483647, one
    // millisecond spans about 214,748 values. Moves within it are not reported.
    if (m_time == old) {
        return;
    }
    RefreshTimeEdit();
    m_observers.Notify(&Observer::OnPositionChanged, m_time * 1000, old * 1000);
}

void AIUpscalingTimelineMarker::RefreshTimeEdit()
{
    if (m_timeEdit && m_time != NoTime) {
        const Util::SignalBlockGuard guard(m_timeEdit);
        m_timeEdit->setTime(Util::AvTimeToQTime(m_time * 1000));
        // The size has to be settled before PlaceTimeEdit, which centres the edit by its width.
        m_timeEdit->adjustSize();
    }
    PlaceTimeEdit();
}

void AIUpscalingTimelineMarker::PlaceTimeEdit()
{
    if (!m_timeline || !m_thumb || !m_timeEdit) {
        return;
    }
    // A timeline built before it was put into its final window takes the edit along.
    QWidget* window = m_timeline->window();
    if (window != m_window) {
        if (m_window && m_window != m_timeline) {
            m_window->removeEventFilter(this);
        }
        m_window = window;
        if (m_window != m_timeline) {
            m_window->installEventFilter(this);
        }
        // Qt hides a widget when its parent changes, so the edit needs the show() further down to
        // appear again.
        m_timeEdit->setParent(m_window);
    }
    // A timeline that is itself the top-level window has no surrounding window for the edit to
    // float in.
    if (m_window == m_timeline || m_thumb->isHidden() || !m_timeline->isVisible()) {
        m_timeEdit->hide();
        return;
    }
    m_timeEdit->show();
    m_timeEdit->raise();
    // OnRangeChanged relies on this line to bring in the new end. A hidden edit misses it, but the
    // Show event that brings the timeline back runs this method again.
    m_timeEdit->setMaximumTime(Util::AvTimeToQTime(m_timeline->GetEndTime()));
    const QPoint thumb = m_timeline->mapTo(m_window, m_thumb->pos());
    const QPoint origin = m_timeline->mapTo(m_window, QPoint(0, 0));
    const int margin = m_timeline->SideInset();
    const QRect track(origin.x() + margin, origin.y(), m_timeline->width() - margin - 1, m_timeline->height() - 1);
    const int width = m_timeEdit->width();
    // A thumb 20 wide at x = 300 and an edit 90 wide give 300 + 10 - 45 = 265, which centres the
    // edit under the thumb. The left limit is applied last, so it wins when the track is too
    // narrow for both limits.
    int x = thumb.x() + m_thumb->width() / 2 - width / 2;
    x = std::min(x, track.right() - width);
    x = std::max(x, track.left() - 8);
    m_timeEdit->move(x, thumb.y() + EditBelowThumb);
}

// Reports the typed time, cut to the end of the range: with an end of 5 s, a typed 7 s becomes 5 s
// in the edit and in the report. m_time is left as it is; the timeline moves its slider when it
// gets OnTimeEntered.
void AIUpscalingTimelineMarker::OnTimeEdited()
{
    if (!m_timeEdit || !m_timeline) {
        return;
    }
    std::int64_t time = Util::QTimeToAvTime(m_timeEdit->time());
    const std::int64_t end = m_timeline->GetEndTime();
    if (time > end) {
        time = end;
        const Util::SignalBlockGuard guard(m_timeEdit);
        m_timeEdit->setTime(Util::AvTimeToQTime(end));
    }
    m_observers.Notify(&Observer::OnTimeEntered, time);
}

// The edit belongs to no layout and is not the timeline's child, so nothing else moves or hides it
// along with them. The events are only watched and still reach their targets.
bool AIUpscalingTimelineMarker::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_timeline && (watched == m_timeline || watched == m_window)) {
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) {
            PlaceTimeEdit();
        } else if (watched == m_timeline && (type == QEvent::Hide || type == QEvent::ParentChange)) {
            PlaceTimeEdit();
        }
    } else if (m_thumb && watched == m_thumb) {
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) {
            PlaceTimeEdit();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
