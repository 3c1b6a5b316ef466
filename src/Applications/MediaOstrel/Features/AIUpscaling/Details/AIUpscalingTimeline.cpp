#include "Features/AIUpscaling/Details/AIUpscalingTimeline.h"

#include "Features/AIUpscaling/Details/AIUpscalingTimelineMarker.h"
#include "base/Core/ScopedFunctionCall.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <cmath>
#include <limits>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

namespace {

std::int64_t UsToMs(std::int64_t us)
{
    return static_cast<std::int64_t>(std::round(static_cast<double>(us) / 1000.0));
}

} // namespace

class AIUpscalingTimeline::Impl : public Adapters::ITimelineMarkerEventObserver {
public:
    explicit Impl(AIUpscalingTimeline* owner)
        : owner(owner)
    {
    }

    // Where in the range a time lies: 0 at the start, 1 at the end.
    double Fraction(std::int64_t ms) const
    {
        const double range = static_cast<double>(owner->m_end - owner->m_start);
        return range != 0 ? static_cast<double>(ms - owner->m_start) / range : 0.0;
    }

    // The marker moved. A move the program made (SetPlaybackPosition) is no choice of the user's
    // and is not reported; the user's is reported from the marker's new time, which the thumb has
    // already taken while the slider's own value may still follow.
    void OnPositionChanged(std::int64_t newTimeUs, std::int64_t) override
    {
        if (inPositionChange || updatingValue) {
            return;
        }
        inPositionChange = true;
        Core::ScopedFunctionCall clear([] {}, [this] { inPositionChange = false; }, true);
        if (!owner->m_marker) {
            return;
        }
        owner->m_observers.Notify(
            &Adapters::IAIUpscalingTimelinePresenterObserver::OnTimelinePositionChanged, Fraction(UsToMs(newTimeUs)));
    }
    void OnDragStarted() override { }
    void OnDragFinished() override { }
    void OnTimeEntered(std::int64_t timeUs) override
    {
        // The typed time is the user's choice as much as a thumb move: the preview follows it.
        if (!owner->MovePlayback(timeUs)) {
            owner->m_observers.Notify(
                &Adapters::IAIUpscalingTimelinePresenterObserver::OnTimelinePositionChanged, Fraction(UsToMs(timeUs)));
        }
    }

    bool inPositionChange = false;
    AIUpscalingTimeline* owner;
    // The value-to-time scale as it was last rebuilt: the range in milliseconds and the slider's
    // bounds.
    double startMs = 0;
    double endMs = 0;
    double minimum = 0;
    double maximum = 99;
    bool updatingValue = false;
};

AIUpscalingTimeline::AIUpscalingTimeline(QWidget* parent)
    : ::Zelmar::Gui::AdvancedSlider(parent)
    , m_impl(std::make_unique<Impl>(this))
{
    setStyle(Util::SharedFusionStyle());
    RebuildScale();
    connect(this, &QAbstractSlider::valueChanged, this, &AIUpscalingTimeline::OnValueChanged);
    setOrientation(Qt::Horizontal);
    setRange(0, std::numeric_limits<int>::max());
    setAttribute(Qt::WA_MouseTracking, true);
    setAccessibleName(tr("Preview position"));
    m_marker = std::make_unique<AIUpscalingTimelineMarker>(0, this);
    m_marker->RegisterEventHandler(m_impl.get());
}

AIUpscalingTimeline::~AIUpscalingTimeline()
{
    m_marker->UnregisterEventHandler(m_impl.get());
    m_marker.reset();
}

void AIUpscalingTimeline::RegisterEventHandler(Adapters::IAIUpscalingTimelinePresenterObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingTimeline::UnregisterEventHandler(Adapters::IAIUpscalingTimelinePresenterObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void AIUpscalingTimeline::RebuildScale()
{
    m_impl->startMs = static_cast<double>(m_start);
    m_impl->endMs = static_cast<double>(m_end);
    m_impl->minimum = minimum();
    m_impl->maximum = maximum();
}

std::int64_t AIUpscalingTimeline::ValueToMs(int value) const
{
    const Impl& scale = *m_impl;
    return static_cast<std::int64_t>(std::round(
        (value - scale.minimum) * (scale.endMs - scale.startMs) / (scale.maximum - scale.minimum) + scale.startMs));
}

int AIUpscalingTimeline::MsToValue(std::int64_t ms) const
{
    const Impl& scale = *m_impl;
    const double value = std::round(
        (ms - scale.startMs) * (scale.maximum - scale.minimum) / (scale.endMs - scale.startMs) + scale.minimum);
    // An empty range (a division by zero) or a time far outside it has no value on the slider.
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

void AIUpscalingTimeline::SetTimeRange(std::int64_t startUs, std::int64_t endUs)
{
    m_start = UsToMs(startUs);
    m_end = UsToMs(endUs);
    RebuildScale();
    if (m_marker) {
        m_marker->OnRangeChanged();
    }
}

void AIUpscalingTimeline::SetPlaybackPosition(std::int64_t positionUs)
{
    MovePlayback(positionUs);
}

bool AIUpscalingTimeline::MovePlayback(std::int64_t positionUs)
{
    const std::int64_t ms = UsToMs(positionUs);
    const int oldValue = value();
    const int newValue = MsToValue(ms);
    if (newValue != oldValue) {
        Core::ScopedFunctionCall flag(
            [this] { m_impl->updatingValue = true; }, [this] { m_impl->updatingValue = false; }, true);
        setValue(newValue);
    }
    if (ms != m_playback) {
        m_playback = ms;
        emit PlaybackTimeChanged();
    }
    // At the start while the slider already stood there, valueChanged did not fire: the
    // observers still learn that the position is the start.
    if (newValue == minimum() && oldValue == minimum()) {
        m_observers.Notify(&Adapters::IAIUpscalingTimelinePresenterObserver::OnTimelinePositionChanged, 0.0);
        return true;
    }
    return false;
}

std::int64_t AIUpscalingTimeline::GetPlaybackPosition()
{
    return m_playback * 1000;
}

std::int64_t AIUpscalingTimeline::GetStartTime()
{
    return m_start * 1000;
}

std::int64_t AIUpscalingTimeline::GetEndTime()
{
    return m_end * 1000;
}

void AIUpscalingTimeline::OnValueChanged(int value)
{
    if (m_impl->updatingValue) {
        return;
    }
    m_playback = ValueToMs(value);
    emit PlaybackTimeChanged();
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
