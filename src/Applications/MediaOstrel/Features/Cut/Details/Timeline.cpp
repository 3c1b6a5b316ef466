/*
 * Implements a timeline slider that shows a window of time, with markers and cut intervals placed
 * on it. Public methods take and return microseconds, while the members hold milliseconds.
 * TimeToValue and ValueToTime convert between those and slider values through a mapping that
 * SetWindow rebuilds before it moves the thumbs, the slider and the coloured ranges. Pointer,
 * wheel and Ctrl+arrow input is not acted on here but reported to three observer lists: pointer,
 * zoom level and zoom window.
 */
#include "Features/Cut/Details/Timeline.h"

#include "Features/Cut/Details/TimelineMarker.h"
#include "base/Core/ScopedFunctionCall.h"
#include "ui/PlaybackWidgets/AdvancedSliderThumb.h"
#include "ui/QtUtil/SignalBlockGuard.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zelmar::Ostrel::Details {

using Adapters::ITimelineMarker;
using Adapters::PresenterCutInterval;

namespace {

constexpr int ValueMinimum = 0;
// The slider uses all non-negative int values, whatever the widget's width or the window's length,
// so a time keeps fine resolution when converted.
constexpr int ValueMaximum = std::numeric_limits<int>::max();
// Lies below ValueMinimum, so it cannot be mistaken for a position on the slider.
constexpr int OutOfRange = std::numeric_limits<int>::min();

// Copy of the window, in milliseconds, and of the slider's range. Doubles keep the fractions in
// the conversions until the final rounding.
struct ValueMapping {
    double windowStart = 0;
    double windowEnd = 0;
    double valueMinimum = 0;
    double valueMaximum = 0;
};

} // namespace

// Holds the mapping and the cut intervals, and also listens to the timeline's markers so that
// dragging one is reported as pointer movement.
class Timeline::Impl : public Adapters::ITimelineMarkerEventObserver {
public:
    explicit Impl(Timeline* owner)
        : owner(owner)
    {
        RebuildMapping();
    }

    // The mapping does not follow the window by itself. It has to be rebuilt after m_windowStart
    // or m_windowEnd changes and before any conversion that should use the new window.
    void RebuildMapping()
    {
        mapping = std::make_unique<ValueMapping>(
            ValueMapping { static_cast<double>(owner->m_windowStart), static_cast<double>(owner->m_windowEnd),
                static_cast<double>(owner->minimum()), static_cast<double>(owner->maximum()) });
    }

    void OnPositionChanged(std::int64_t, std::int64_t, ITimelineMarker::Type, std::uint16_t id) override
    {
        // An observer of the pointer report may move the marker again, which would call back into
        // here; the flag ends that recursion.
        if (busy) {
            return;
        }
        busy = true;
        Core::ScopedFunctionCall clear([] {}, [this] { busy = false; });
        ITimelineMarker* marker = owner->GetMarker(id);
        // Only a drag by the user counts as pointer movement. A marker moved by code, or one no
        // longer in the list, is ignored.
        if (marker && marker->IsDragging()) {
            owner->ReportPointer(owner->mapFromGlobal(QCursor::pos()).x());
        }
    }
    void OnDragStarted(ITimelineMarker::Type, std::uint16_t) override { }
    void OnDragFinished(ITimelineMarker::Type, std::uint16_t) override { }
    void OnCutClicked() override { }
    void OnDeleteClicked(std::uint16_t) override { }
    void OnTimeEdited(std::int64_t) override { }

    bool busy = false;
    Timeline* owner;
    std::unique_ptr<ValueMapping> mapping;
    // Set while SetPlaybackPosition moves the slider, so that OnValueChanged ignores the change.
    bool valueUpdate = false;
    // Kept in full and unclipped, because each new window needs the ranges cut to it afresh.
    std::vector<PresenterCutInterval> intervals;
};

Timeline::Timeline(QWidget* parent)
    : MarkerTrack(parent)
    , m_impl(std::make_unique<Impl>(this))
{
    connect(this, &QAbstractSlider::valueChanged, this, &Timeline::OnValueChanged);
    setOrientation(Qt::Horizontal);
    setRange(ValueMinimum, ValueMaximum);
    // Makes Qt deliver mouse moves with no button pressed, which the hover reports in
    // mouseMoveEvent depend on.
    setAttribute(Qt::WA_MouseTracking, true);
    setFocusPolicy(Qt::StrongFocus);
    Util::SetTextsOnLanguageChange(this, [this] { setAccessibleName(tr("Timeline")); });
    // The playback marker is made here and is first in the list, so GetPlaybackMarker finds it
    // before any other of that type.
    auto* playback = new TimelineMarker(ITimelineMarker::Type::Playback, 0, this);
    m_markers.push_back(playback);
    playback->AddObserver(m_impl.get());
}

Timeline::~Timeline()
{
    // Markers still listed would leave their buttons and time field in the window.
    for (ITimelineMarker* marker : m_markers) {
        // Runs in the destructor's body, while m_impl still exists, so no marker is left with a
        // pointer to a destroyed observer.
        marker->RemoveObserver(m_impl.get());
        if (auto* concrete = dynamic_cast<TimelineMarker*>(marker)) {
            concrete->Detach();
            delete concrete;
        } else {
            delete marker;
        }
    }
    m_markers.clear();
}

void Timeline::RegisterEventHandler(Adapters::ITimelineObserver* observer)
{
    m_timelineObservers.RegisterEventHandler(observer);
}

void Timeline::UnregisterEventHandler(Adapters::ITimelineObserver* observer)
{
    m_timelineObservers.UnregisterEventHandler(observer);
}

void Timeline::RegisterEventHandler(Adapters::IZoomLevelControlObserver* observer)
{
    m_zoomLevelObservers.RegisterEventHandler(observer);
}

void Timeline::UnregisterEventHandler(Adapters::IZoomLevelControlObserver* observer)
{
    m_zoomLevelObservers.UnregisterEventHandler(observer);
}

void Timeline::RegisterEventHandler(Adapters::IZoomWindowControlObserver* observer)
{
    m_zoomWindowObservers.RegisterEventHandler(observer);
}

void Timeline::UnregisterEventHandler(Adapters::IZoomWindowControlObserver* observer)
{
    m_zoomWindowObservers.UnregisterEventHandler(observer);
}

// Only stores the bounds. Slider values depend on the window alone, so nothing needs to be
// remapped.
void Timeline::SetTimeBounds(std::int64_t start, std::int64_t end)
{
    m_boundsStart = ToMilliseconds(start);
    m_boundsEnd = ToMilliseconds(end);
}

void Timeline::SetWindow(std::int64_t start, std::int64_t end)
{
    m_windowStart = ToMilliseconds(start);
    m_windowEnd = ToMilliseconds(end);
    m_impl->RebuildMapping();
    for (ITimelineMarker* marker : m_markers) {
        auto* concrete = dynamic_cast<TimelineMarker*>(marker);
        ::Zelmar::Gui::AdvancedSliderThumb* thumb = concrete ? concrete->GetThumb() : nullptr;
        if (thumb && !thumb->isHidden()) {
            // The marker's time has not changed, only its place on the slider, so the thumb must
            // not announce a move.
            Util::SignalBlockGuard guard(thumb);
            thumb->setValue(TimeToValue(ToMilliseconds(marker->GetTime())));
        }
    }
    // The slider's own value is the playback position; it follows the new mapping without a report.
    {
        Util::SignalBlockGuard guard(this);
        // With window 10000 to 20000 and playback at 5000, the converted value is negative and the
        // slider rests at its minimum. Because signals are blocked, OnValueChanged does not
        // replace 5000 with 10000, and the thumb returns to the right place when the window moves
        // back.
        setValue(std::max(minimum(), TimeToValue(m_playbackTime)));
    }
    UpdateRanges();
}

// The result is a whole number of milliseconds, so it can differ slightly from the value that was
// set. The other time getters behave the same way.
std::int64_t Timeline::GetTimeBoundsStart() const
{
    return m_boundsStart * 1000;
}

std::int64_t Timeline::GetTimeBoundsEnd() const
{
    return m_boundsEnd * 1000;
}

std::int64_t Timeline::GetWindowStart() const
{
    return m_windowStart * 1000;
}

std::int64_t Timeline::GetWindowEnd() const
{
    return m_windowEnd * 1000;
}

// The timeline keeps ownership. The returned pointer is valid until RemoveMarker is called for it
// or the timeline is destroyed.
ITimelineMarker* Timeline::AddMarker(ITimelineMarker::Type type, std::int64_t time)
{
    auto* marker = new TimelineMarker(type, time, this);
    m_markers.push_back(marker);
    marker->AddObserver(m_impl.get());
    return marker;
}

void Timeline::RemoveMarker(ITimelineMarker* marker)
{
    // A null pointer or a marker already removed is not found, so the call does nothing.
    const auto found = std::find(m_markers.begin(), m_markers.end(), marker);
    if (found == m_markers.end()) {
        return;
    }
    m_markers.erase(found);
    if (auto* concrete = dynamic_cast<TimelineMarker*>(marker)) {
        concrete->RemoveObserver(m_impl.get());
        concrete->Detach();
        // Deletion waits for the event loop, so a marker can be removed from within a call that
        // the marker itself started.
        concrete->deleteLater();
    } else {
        delete marker;
    }
    // The segments of the removed marker are stale until the presenter hands new ones over.
    setRanges({});
    repaint();
}

// Returns a copy of the list, which stays valid while markers are added or removed, but the
// markers are still owned by the timeline.
std::vector<ITimelineMarker*> Timeline::GetMarkers() const
{
    return m_markers;
}

ITimelineMarker* Timeline::GetMarker(std::uint16_t id) const
{
    const auto found = std::find_if(
        m_markers.begin(), m_markers.end(), [id](const ITimelineMarker* marker) { return marker->GetId() == id; });
    return found == m_markers.end() ? nullptr : *found;
}

ITimelineMarker* Timeline::GetPlaybackMarker() const
{
    const auto found = std::find_if(m_markers.begin(), m_markers.end(),
        [](const ITimelineMarker* marker) { return marker->GetType() == ITimelineMarker::Type::Playback; });
    return found == m_markers.end() ? nullptr : *found;
}

void Timeline::SetCutIntervals(const std::vector<PresenterCutInterval>& intervals)
{
    // Skips copying when the caller passes the stored list itself.
    if (&intervals != &m_impl->intervals) {
        m_impl->intervals = intervals;
    }
    UpdateRanges();
}

void Timeline::ClearCutIntervals()
{
    m_impl->intervals.clear();
    repaint();
}

std::int64_t Timeline::GetPlaybackPosition() const
{
    return m_playbackTime * 1000;
}

// Moves the slider first and then records the exact time, emitting PlaybackTimeChanged once, and
// only if the millisecond value differs.
void Timeline::SetPlaybackPosition(std::int64_t time)
{
    const std::int64_t milliseconds = ToMilliseconds(time);
    const int target = TimeToValue(milliseconds);
    if (value() != target) {
        // Without the flag, OnValueChanged would turn the slider's value back into a time, which
        // for a position outside the window is the window's edge, and emit a signal for it.
        // Signals are not blocked, so other listeners to valueChanged still hear of the move.
        Core::ScopedFunctionCall flag([this] { m_impl->valueUpdate = true; }, [this] { m_impl->valueUpdate = false; });
        setValue(target);
    }
    if (milliseconds != m_playbackTime) {
        m_playbackTime = milliseconds;
        emit PlaybackTimeChanged();
    }
}

// Records the time without moving the slider or emitting a signal.
void Timeline::SyncPlaybackPosition(std::int64_t time)
{
    m_playbackTime = ToMilliseconds(time);
}

// For window 10000 to 20000 and the full slider range, 15000 gives 5000 * 2147483647 / 10000 =
// 1073741823.5, rounded to 1073741824. The result is not clamped: a time shortly before the window
// gives a negative value.
int Timeline::TimeToValue(std::int64_t milliseconds) const
{
    const ValueMapping& map = *m_impl->mapping;
    if (map.windowEnd == map.windowStart) {
        return OutOfRange;
    }
    const double value = std::round((static_cast<double>(milliseconds) - map.windowStart)
            * (map.valueMaximum - map.valueMinimum) / (map.windowEnd - map.windowStart)
        + map.valueMinimum);
    // Converting a double outside int's range is undefined, so this is tested before the cast. In
    // the same window, 40000 would need three times the maximum and gives OutOfRange. The negated
    // form also catches NaN.
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) {
        return OutOfRange;
    }
    return static_cast<int>(value);
}

std::int64_t Timeline::ValueToTime(int value) const
{
    const ValueMapping& map = *m_impl->mapping;
    // An empty range would divide by zero and an empty window has only one time to offer, so both
    // give the window's start.
    if (map.valueMaximum == map.valueMinimum || map.windowEnd == map.windowStart) {
        return static_cast<std::int64_t>(map.windowStart);
    }
    return static_cast<std::int64_t>(std::round(
        (value - map.valueMinimum) * (map.windowEnd - map.windowStart) / (map.valueMaximum - map.valueMinimum)
        + map.windowStart));
}

// Reached when the slider moves other than through SetPlaybackPosition or SetWindow, such as by
// the user; the slider's value then decides the playback time.
void Timeline::OnValueChanged(int value)
{
    if (m_impl->valueUpdate) {
        return;
    }
    m_playbackTime = ValueToTime(value);
    emit PlaybackTimeChanged();
}

void Timeline::UpdateRanges()
{
    QList<Range> ranges;
    for (const PresenterCutInterval& record : m_impl->intervals) {
        const auto clampToWindow = [this](std::int64_t milliseconds) {
            return std::max(std::min(milliseconds, m_windowEnd), m_windowStart);
        };
        const std::int64_t start = clampToWindow(ToMilliseconds(record.interval.start));
        const std::int64_t end = clampToWindow(ToMilliseconds(record.interval.end));
        // An interval wholly outside the window is clamped to one edge and dropped here. In window
        // 10000 to 20000, 2000 to 8000 becomes 10000 to 10000, while 8000 to 12000 is kept as
        // 10000 to 12000.
        if (start == end) {
            continue;
        }
        const int startValue = TimeToValue(start);
        const int endValue = TimeToValue(end);
        if (startValue == endValue) {
            continue;
        }
        Range range;
        range.start = startValue;
        range.end = endValue;
        range.selected = record.selected;
        // Only deleted intervals get a tag, 1 when selected and 0 otherwise; the rest keep Range's
        // default.
        if (record.interval.deleted) {
            range.tag = record.selected ? 1 : 0;
        }
        ranges.append(range);
    }
    if (!ranges.isEmpty()) {
        setRanges(ranges);
        repaint();
    }
}

// Reports the pointer as a fraction of the track between the side insets. With width 520, inset 10
// and x 260 it is 250 / 500 = 0.5. It is not clamped, so a pointer over an inset gives a value
// below 0 or above 1.
void Timeline::ReportPointer(int x)
{
    const int inset = SideInset();
    const double span = static_cast<double>(width() - inset - inset);
    const double position = span != 0 ? (x - inset) / span : 0.0;
    // Read from the application because a marker drag calls this without a mouse event at hand.
    const bool leftButtonDown = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    m_timelineObservers.Notify(&Adapters::ITimelineObserver::OnPointerMoved, position, leftButtonDown);
}

void Timeline::mouseMoveEvent(QMouseEvent* event)
{
    ::Zelmar::Gui::AdvancedSlider::mouseMoveEvent(event);
    if (!isVisible()) {
        return;
    }
    ReportPointer(event->pos().x());
    auto* playback = dynamic_cast<TimelineMarker*>(GetPlaybackMarker());
    // Counts as not hovered when there is no playback marker or it has no thumb.
    const bool hovered = playback && playback->GetThumb() && playback->GetThumb()->underMouse();
    m_timelineObservers.Notify(&Adapters::ITimelineObserver::OnPlaybackThumbHovered, hovered);
}

void Timeline::enterEvent(QEvent* event)
{
    m_timelineObservers.Notify(&Adapters::ITimelineObserver::OnPointerEntered);
    QWidget::enterEvent(event);
}

void Timeline::leaveEvent(QEvent* event)
{
    m_timelineObservers.Notify(&Adapters::ITimelineObserver::OnPointerLeft);
    QWidget::leaveEvent(event);
}

void Timeline::wheelEvent(QWheelEvent* event)
{
    // The vertical angle takes precedence; the horizontal one is used for wheels or gestures that
    // only report sideways movement.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // The event's own modifiers: the application's idea of the held keys can lag behind when a
    // shortcut took the key release.
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        if (delta > 0) {
            m_zoomWindowObservers.Notify(&Adapters::IZoomWindowControlObserver::OnScrollLeft);
        } else {
            m_zoomWindowObservers.Notify(&Adapters::IZoomWindowControlObserver::OnScrollRight);
        }
    } else if (delta > 0) {
        m_zoomLevelObservers.Notify(&Adapters::IZoomLevelControlObserver::OnZoomIn);
    } else {
        m_zoomLevelObservers.Notify(&Adapters::IZoomLevelControlObserver::OnZoomOut);
    }
    // Stops the event from travelling on to a parent widget, which might scroll as well.
    event->accept();
}

void Timeline::keyPressEvent(QKeyEvent* event)
{
    // Sends the same two scroll requests as Ctrl with the wheel, Left matching a positive wheel
    // angle.
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        if (event->key() == Qt::Key_Left) {
            m_zoomWindowObservers.Notify(&Adapters::IZoomWindowControlObserver::OnScrollLeft);
        } else if (event->key() == Qt::Key_Right) {
            m_zoomWindowObservers.Notify(&Adapters::IZoomWindowControlObserver::OnScrollRight);
        }
    }
    ::Zelmar::Gui::AdvancedSlider::keyPressEvent(event);
}

} // namespace Zelmar::Ostrel::Details
