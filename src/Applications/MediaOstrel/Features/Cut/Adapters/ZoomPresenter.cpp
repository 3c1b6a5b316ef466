/*
 * Keeps one visible window inside a longer time range and shows it on the timeline, time scale and
 * scrollbar. Zoom, scroll and pointer input is turned into a new start and end, fitted to the
 * bounds by ClampAndSet, and passed to SetWindow, the one place that stores the window and sends
 * it out. Playback and bounds changes call SetWindow directly. Bounds have to come first: until
 * then levelCount is 0 and zooming and scrolling do nothing. Times are in microseconds, and a view
 * may be null, so it is tested before use.
 */
#include "Features/Cut/Adapters/ZoomPresenter.h"

#include "Features/Cut/Adapters/IPlayerCutControls.h"
#include "Features/Cut/Adapters/IPlayerZoomScrollbar.h"
#include "Features/Cut/Adapters/ITimeline.h"
#include "Features/Cut/Adapters/IZoomLevelControl.h"
#include "Features/Cut/Adapters/IZoomWindowControl.h"
#include "ui/XkGui/ITimeScale.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace Zelmar::Ostrel::Adapters {

namespace {

// Two seconds. ZoomFactor and LevelCountForDuration use the same value as a literal, so a change
// here has to be made there too.
constexpr std::int64_t MinimalWindow = 2000000;
constexpr std::int64_t OneMinute = 60000000;
constexpr std::int64_t OneHour = 3600000000;

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
std::int64_t RoundAway(double value)
{
    return static_cast<std::int64_t>(std::round(value));
}

} // namespace

// Receives the input of all the views through three observer interfaces and holds the zoom state
// that the outer class reads and resets directly.
class ZoomPresenter::Impl : public IZoomLevelControlObserver,
                            public IZoomWindowControlObserver,
                            public ITimelineObserver {
public:
    Impl(ZoomPresenter* owner, std::shared_ptr<ITimeline> timeline, std::shared_ptr<IPlayerCutControls> cutControls,
        std::shared_ptr<IZoomLevelControl> zoomLevelControl, std::shared_ptr<IPlayerZoomScrollbar> zoomScrollbar,
        std::shared_ptr<Gui::Adapters::ITimeScale> timeScale, std::shared_ptr<IZoomWindowControl> zoomWindowControl)
        : timeline(std::move(timeline))
        , cutControls(std::move(cutControls))
        , zoomLevelControl(std::move(zoomLevelControl))
        , zoomScrollbar(std::move(zoomScrollbar))
        , timeScale(std::move(timeScale))
        , zoomWindowControl(std::move(zoomWindowControl))
        , observers(owner->m_observers)
    {
        // The casts choose which observer base is registered, as a plain this would fit several.
        // Scrollbar, window control and timeline share the same window handlers.
        if (this->zoomScrollbar) {
            this->zoomScrollbar->AddObserver(static_cast<IZoomWindowControlObserver*>(this));
        }
        if (this->zoomLevelControl) {
            this->zoomLevelControl->AddObserver(static_cast<IZoomLevelControlObserver*>(this));
        }
        if (this->zoomWindowControl) {
            this->zoomWindowControl->AddObserver(static_cast<IZoomWindowControlObserver*>(this));
        }
        if (this->timeline) {
            this->timeline->AddObserver(static_cast<ITimelineObserver*>(this));
            this->timeline->AddObserver(static_cast<IZoomLevelControlObserver*>(this));
            this->timeline->AddObserver(static_cast<IZoomWindowControlObserver*>(this));
        }
    }

    ~Impl() override
    {
        // Each registration made in the constructor is undone here, since the shared views may
        // live on and would otherwise keep pointers to a destroyed object.
        if (timeline) {
            timeline->RemoveObserver(static_cast<IZoomWindowControlObserver*>(this));
            timeline->RemoveObserver(static_cast<IZoomLevelControlObserver*>(this));
            timeline->RemoveObserver(static_cast<ITimelineObserver*>(this));
        }
        if (zoomLevelControl) {
            zoomLevelControl->RemoveObserver(static_cast<IZoomLevelControlObserver*>(this));
        }
        if (zoomWindowControl) {
            zoomWindowControl->RemoveObserver(static_cast<IZoomWindowControlObserver*>(this));
        }
        if (zoomScrollbar) {
            zoomScrollbar->RemoveObserver(static_cast<IZoomWindowControlObserver*>(this));
        }
    }

    // A range of two seconds or less has a single level, so there is nothing to zoom or scroll.
    bool CanZoom() const { return enabled && levelCount > 1; }

    bool IsMarkerDragging() const
    {
        if (!timeline) {
            return false;
        }
        const auto markers = timeline->GetMarkers();
        return std::any_of(markers.begin(), markers.end(),
            [](const ITimelineMarker* marker) { return marker && marker->IsDragging(); });
    }

    // Tells how many times narrower than the full range the window is at a level. For 60 s, full
    // is 30 and there are 11 levels: level 1 gives about 1.36, level 9 about 16.2, and level 10
    // the full 30.
    double ZoomFactor(int level) const
    {
        if (level <= 0) {
            return 1.0;
        }
        const double full = static_cast<double>(boundsEnd - boundsStart) / 2000000.0;
        if (level == levelCount - 1) {
            return full;
        }
        // Each level multiplies by the same ratio; the last one jumps to the two-second window.
        const double ratio = std::pow(full, 1.0 / levelCount);
        return std::min(std::pow(ratio, level), full);
    }

    // Step H.
    std::pair<std::int64_t, std::int64_t> Clamp(std::int64_t start, std::int64_t end) const
    {
        std::int64_t width = std::min(end - start, boundsEnd - boundsStart);
        width = std::max(width, MinimalWindow);
        // A window crossing an edge slides back with its width kept. With bounds of 0 to 60 s, a
        // request for 55 to 65 s becomes 50 to 60 s.
        if (start < boundsStart) {
            return { boundsStart, boundsStart + width };
        }
        if (end > boundsEnd) {
            return { boundsEnd - width, boundsEnd };
        }
        return { start, end };
    }

    // Step F.
    void UpdateZoomControls()
    {
        if (!zoomLevelControl) {
            return;
        }
        const bool active = CanZoom();
        // The end levels each switch off one direction, while the slider stays on whenever zooming
        // is possible.
        zoomLevelControl->SetControlEnabled(ZoomControl::ZoomIn, active && level < levelCount - 1);
        zoomLevelControl->SetControlEnabled(ZoomControl::ZoomOut, active && level > 0);
        zoomLevelControl->SetControlEnabled(ZoomControl::Slider, active);
    }

    // Step E.
    void SetWindow(std::int64_t start, std::int64_t end)
    {
        // Stored as given, so callers must fit the values first.
        windowStart = start;
        windowEnd = end;
        UpdateZoomControls();
        // Milliseconds appear once the window is a minute or shorter, while hours depend on the
        // whole range: a 30 s window in a 90 minute range uses hh:mm:ss.zzz.
        QString format = end - start <= OneMinute ? QStringLiteral("mm:ss.zzz") : QStringLiteral("mm:ss");
        if (boundsEnd - boundsStart >= OneHour) {
            format.prepend(QStringLiteral("hh:"));
        }
        if (timeScale) {
            timeScale->SetBoundsTimeFormat(format);
            timeScale->SetTicksTimeFormat(format);
        }
        if (timeline) {
            for (ITimelineMarker* marker : timeline->GetMarkers()) {
                // A dragged marker keeps its visibility, so it does not vanish under the pointer
                // when the window moves. Both window edges count as visible for the others.
                if (marker && !marker->IsDragging()) {
                    marker->SetVisible(start <= marker->GetTime() && marker->GetTime() <= end);
                }
            }
            timeline->SetWindow(start, end);
        }
        if (timeScale) {
            timeScale->SetZoomWindow(start, end);
        }
        if (zoomScrollbar) {
            zoomScrollbar->SetWindow(start, end);
        }
    }

    void ClampAndSet(std::int64_t start, std::int64_t end)
    {
        const auto [clampedStart, clampedEnd] = Clamp(start, end);
        SetWindow(clampedStart, clampedEnd);
    }

    // Step B.
    void Scroll(double amount, int direction)
    {
        if (!CanZoom()) {
            return;
        }
        // A full step is a tenth of the window, so a 20 s window moves by 2 s, or by 0.6 s with an
        // amount of 0.3.
        const auto shift
            = static_cast<std::int64_t>(static_cast<double>(windowEnd - windowStart) * 0.1 * (direction * amount));
        ClampAndSet(windowStart + shift, windowEnd + shift);
    }

    // Step C.
    void ApplyLevel()
    {
        const double factor = ZoomFactor(level);
        const auto width = static_cast<std::int64_t>(static_cast<double>(boundsEnd - boundsStart) / factor);
        // The playback position stays at the same relative place if it is visible; otherwise the
        // left edge stays put. Going from 0 to 60 s down to a 20 s width with playback at 30 s
        // gives 20 to 40 s.
        const std::int64_t anchor
            = windowStart <= playbackTime && playbackTime <= windowEnd ? playbackTime : windowStart;
        const std::int64_t oldWidth = windowEnd - windowStart;
        // An empty old window would divide by zero, so it anchors at the left edge.
        const double place = oldWidth > 0 ? static_cast<double>(anchor - windowStart) / oldWidth : 0.0;
        const std::int64_t start = RoundAway(anchor - place * width);
        const std::int64_t end = RoundAway(anchor + (1.0 - place) * width);
        ClampAndSet(start, end);
    }

    void OnZoomIn() override
    {
        if (!CanZoom()) {
            return;
        }
        level = std::min(level + 1, levelCount - 1);
        if (zoomLevelControl) {
            zoomLevelControl->SetLevel(level);
        }
        ApplyLevel();
    }

    void OnZoomOut() override
    {
        if (!CanZoom()) {
            return;
        }
        level = std::max(level - 1, 0);
        if (zoomLevelControl) {
            zoomLevelControl->SetLevel(level);
        }
        ApplyLevel();
    }

    void OnZoomLevelChanged(int requested) override
    {
        if (!CanZoom()) {
            return;
        }
        // Only the window follows here; the level is not sent back to the level control as the
        // zoom in and out handlers do.
        level = std::clamp(requested, 0, levelCount - 1);
        ApplyLevel();
    }

    void OnScrollLeft() override
    {
        // Scroll commands are ignored during a marker drag, so the window does not shift beneath
        // it.
        if (!IsMarkerDragging()) {
            Scroll(1.0, -1);
        }
    }

    void OnScrollRight() override
    {
        if (!IsMarkerDragging()) {
            Scroll(1.0, +1);
        }
    }

    void OnWindowRequested(std::int64_t start, std::int64_t end) override
    {
        if (IsMarkerDragging()) {
            return;
        }
        // Observers are told before the window changes. The zoom level is left alone, so the next
        // level change computes its width from the level and not from this request.
        observers.Notify(&IZoomPresenterEventObserver::OnWindowMovedByUser);
        ClampAndSet(start, end);
    }

    // Step I.
    void OnPointerMoved(double position, bool leftButtonDown) override
    {
        // Positions strictly between 0 and 1 lie inside the view and do not scroll. There is no
        // marker drag check here, so dragging a marker past an edge can scroll the window.
        if (!leftButtonDown || (position > 0.0 && position < 1.0)) {
            return;
        }
        if (position <= 0.0) {
            // Speed grows from 0 at the edge to 0.3 at a tenth of the width beyond it: -0.05 gives
            // 0.15, as does 1.05 on the right side.
            const double speed = std::clamp(0.3 - (position + 0.1) * 0.3 / 0.1, 0.0, 0.3);
            Scroll(speed, -1);
        } else {
            const double speed = std::clamp((position - 1.0) * 0.3 / (1.1 - 1.0), 0.0, 0.3);
            Scroll(speed, +1);
        }
    }

    void OnPointerEntered() override { }
    void OnPointerLeft() override { }
    void OnPlaybackThumbHovered(bool) override { }

    // Step A.
    void SetTimeBounds(std::int64_t start, std::int64_t end)
    {
        // Repeating the current bounds must not throw away the user's zoom level and window.
        if (start == boundsStart && end == boundsEnd) {
            return;
        }
        boundsStart = start;
        boundsEnd = end;
        levelCount = LevelCountForDuration(end - start);
        // Level and count have to be updated before SetWindow, which derives the enabled state of
        // the zoom controls from them.
        level = 0;
        if (zoomLevelControl) {
            zoomLevelControl->SetLevelCount(levelCount);
            zoomLevelControl->SetLevel(0);
        }
        if (timeline) {
            timeline->SetTimeBounds(start, end);
        }
        if (timeScale) {
            timeScale->SetTimeBounds(start, end);
        }
        if (zoomScrollbar) {
            zoomScrollbar->SetTimeBounds(start, end);
        }
        SetWindow(start, end);
    }

    // Step G.
    void SetPlaybackTime(std::int64_t time)
    {
        playbackTime = time;
        if (zoomScrollbar) {
            zoomScrollbar->SetIndicatorPosition(time);
        }
        // Playback leaving the window drags it along with its width unchanged. For a window of 10
        // to 20 s, time 5 s gives 5 to 15 s, and time 25 s gives 15 to 25 s.
        const std::int64_t width = windowEnd - windowStart;
        if (time < windowStart) {
            const std::int64_t start = std::min(time, boundsEnd - width);
            SetWindow(start, start + width);
        } else if (time > windowEnd) {
            SetWindow(std::max(boundsStart, time - width), time);
        }
    }

    std::shared_ptr<ITimeline> timeline;
    std::shared_ptr<IPlayerCutControls> cutControls;
    std::shared_ptr<IZoomLevelControl> zoomLevelControl;
    std::shared_ptr<IPlayerZoomScrollbar> zoomScrollbar;
    std::shared_ptr<Gui::Adapters::ITimeScale> timeScale;
    std::shared_ptr<IZoomWindowControl> zoomWindowControl;
    std::int64_t playbackTime = 0;
    std::int64_t boundsStart = 0;
    std::int64_t boundsEnd = 0;
    std::int64_t windowStart = 0;
    std::int64_t windowEnd = 0;
    int level = 0;
    int levelCount = 0;
    bool enabled = true;
    // Refers to the list inside the owning presenter, which must outlive this object.
    Core::EventHandlerList<IZoomPresenterEventObserver, Core::SyncExecutePolicy>& observers;
};

ZoomPresenter::ZoomPresenter(std::shared_ptr<ITimeline> timeline, std::shared_ptr<IPlayerCutControls> cutControls,
    std::shared_ptr<IZoomLevelControl> zoomLevelControl, std::shared_ptr<IPlayerZoomScrollbar> zoomScrollbar,
    std::shared_ptr<Gui::Adapters::ITimeScale> timeScale, std::shared_ptr<IZoomWindowControl> zoomWindowControl)
    : m_impl(std::make_unique<Impl>(this, std::move(timeline), std::move(cutControls), std::move(zoomLevelControl),
        std::move(zoomScrollbar), std::move(timeScale), std::move(zoomWindowControl)))
{
}

ZoomPresenter::~ZoomPresenter() = default;

void ZoomPresenter::RegisterEventHandler(IZoomPresenterEventObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void ZoomPresenter::UnregisterEventHandler(IZoomPresenterEventObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void ZoomPresenter::SetZoomLevelControlVisible(bool visible)
{
    if (m_impl->zoomLevelControl) {
        m_impl->zoomLevelControl->SetVisible(visible);
    }
}

void ZoomPresenter::SetZoomEnabled(bool enabled)
{
    // Switching zoom off keeps the current level and window; only the controls and the response to
    // zooming and scrolling change.
    m_impl->enabled = enabled;
    m_impl->UpdateZoomControls();
}

void ZoomPresenter::SetTimeBounds(std::int64_t start, std::int64_t end)
{
    m_impl->SetTimeBounds(start, end);
}

void ZoomPresenter::SetPlaybackTime(std::int64_t time)
{
    m_impl->SetPlaybackTime(time);
}

void ZoomPresenter::UpdateMarkerVisibility(ITimelineMarker* marker)
{
    // Applies the same test as SetWindow to a single marker, for use when the marker changes but
    // the window does not.
    if (marker && !marker->IsDragging()) {
        marker->SetVisible(m_impl->windowStart <= marker->GetTime() && marker->GetTime() <= m_impl->windowEnd);
    }
}

void ZoomPresenter::ResetZoom()
{
    // Cleared before SetWindow, so that zoom out is disabled by the refresh inside it. This works
    // even while zooming is switched off.
    m_impl->level = 0;
    m_impl->SetWindow(m_impl->boundsStart, m_impl->boundsEnd);
    if (m_impl->zoomLevelControl) {
        m_impl->zoomLevelControl->SetLevel(0);
    }
}

int ZoomPresenter::LevelCountForDuration(std::int64_t duration)
{
    if (duration <= 2000000) {
        return 1;
    }
    // Part seconds are dropped before the logarithm, so the count grows slowly with length: 60 s
    // gives 11 levels and one hour gives 22.
    const auto seconds = static_cast<std::int32_t>(duration / 1000000);
    const auto levels = static_cast<int>(std::round(std::log(seconds * 1.05566) * 2.67624));
    // Just over two seconds the formula gives 2, which is raised to 3; very long ranges stop at
    // 25.
    return std::clamp(levels, 3, 25);
}

} // namespace Zelmar::Ostrel::Adapters
