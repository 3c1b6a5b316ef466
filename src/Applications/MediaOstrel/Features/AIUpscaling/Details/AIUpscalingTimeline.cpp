#include "Features/AIUpscaling/Details/AIUpscalingTimeline.h"

#include "Features/AIUpscaling/Details/AIUpscalingTimelineMarker.h"
#include "base/Core/ScopedFunctionCall.h"

#include <QStyleFactory>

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

    void OnPositionChanged(std::int64_t, std::int64_t) override
    {
        if (inPositionChange) {
            return;
        }
        inPositionChange = true;
        Core::ScopedFunctionCall clear([] {}, [this] { inPositionChange = false; }, true);
        owner->m_observers.Notify(&Adapters::IAIUpscalingTimelinePresenterObserver::OnTimelinePositionChanged,
            owner->ValueToFraction(owner->value()));
    }
    void OnDragStarted() override { }
    void OnDragFinished() override { }
    void OnTimeEntered(std::int64_t timeUs) override
    {
        owner->SetPlaybackPosition(timeUs);
        // The typed time is the user's choice as much as a thumb move: the preview follows it.
        const double range = static_cast<double>(owner->m_end - owner->m_start);
        const double fraction = range > 0 ? (static_cast<double>(UsToMs(timeUs) - owner->m_start)) / range : 0.0;
        owner->m_observers.Notify(
            &Adapters::IAIUpscalingTimelinePresenterObserver::OnTimelinePositionChanged, fraction);
    }

    bool inPositionChange = false;
    AIUpscalingTimeline* owner;
    double startMs = 0;
    double endMs = 0;
    double minimum = 0;
    double maximum = 99;
    bool updatingValue = false;
};

AIUpscalingTimeline::AIUpscalingTimeline(QWidget* parent)
    : QSlider(parent)
    , m_impl(std::make_unique<Impl>(this))
{
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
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
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

double AIUpscalingTimeline::ValueToFraction(int value) const
{
    const double span = static_cast<double>(maximum()) - minimum();
    return span > 0 ? (value - minimum()) / span : 0.0;
}

void AIUpscalingTimeline::SetTimeRange(std::int64_t startUs, std::int64_t endUs)
{
    m_start = UsToMs(startUs);
    m_end = UsToMs(endUs);
    RebuildScale();
}

void AIUpscalingTimeline::SetPlaybackPosition(std::int64_t positionUs)
{
    const std::int64_t ms = UsToMs(positionUs);
    const int oldValue = value();
    const int newValue = MsToValue(ms);
    if (newValue != oldValue) {
        m_impl->updatingValue = true;
        Core::ScopedFunctionCall clear([] {}, [this] { m_impl->updatingValue = false; }, true);
        setValue(newValue);
    }
    if (ms != m_playback) {
        m_playback = ms;
        emit PlaybackTimeChanged();
    }
    if (newValue == minimum() && oldValue == minimum()) {
        m_observers.Notify(&Adapters::IAIUpscalingTimelinePresenterObserver::OnTimelinePositionChanged, 0.0);
    }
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
        m_marker->OnThumbMoved(value, false);
        return;
    }
    m_playback = ValueToMs(value);
    emit PlaybackTimeChanged();
    m_marker->OnThumbMoved(value, true);
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
