/*
 * Declares a slider track that shows one window of a longer time range and keeps the markers
 * standing on it. Callers set the range, the window and the markers through the ITimeline
 * overrides, and TimelineMarker calls back into the conversions to turn a time into a thumb value
 * and a moved thumb into a time. Observers sit in three separate lists, one for each observer
 * interface.
 */
#pragma once

#include "Features/Cut/Adapters/ITimeline.h"
#include "Features/Cut/Details/MarkerTrack.h"
#include "base/Core/EventHandlerList.h"
#include "base/Core/SyncExecutePolicy.h"

#include <memory>

namespace Zelmar::Ostrel::Details {

// The track of the trim window: the visible window of the file as a slider whose thumbs are
// the markers and whose ranges are the segments. Keeps milliseconds inside.
class Timeline : public MarkerTrack, public Adapters::ITimeline {
    Q_OBJECT
    Q_INTERFACES(Zelmar::Ostrel::Adapters::ITimeline)
    Q_PROPERTY(QString styleTag READ GetStyleTag WRITE SetStyleTag)
public:
    explicit Timeline(QWidget* parent = nullptr);
    ~Timeline() override;

    // The overload picks the list by pointer type, so an object that implements two of these
    // interfaces must be cast and registered once for each.
    void RegisterEventHandler(Adapters::ITimelineObserver* observer) override;
    void UnregisterEventHandler(Adapters::ITimelineObserver* observer) override;
    void RegisterEventHandler(Adapters::IZoomLevelControlObserver* observer) override;
    void UnregisterEventHandler(Adapters::IZoomLevelControlObserver* observer) override;
    void RegisterEventHandler(Adapters::IZoomWindowControlObserver* observer) override;
    void UnregisterEventHandler(Adapters::IZoomWindowControlObserver* observer) override;

    void SetTimeBounds(std::int64_t start, std::int64_t end) override;
    void SetWindow(std::int64_t start, std::int64_t end) override;
    std::int64_t GetTimeBoundsStart() const override;
    std::int64_t GetTimeBoundsEnd() const override;
    std::int64_t GetWindowStart() const override;
    std::int64_t GetWindowEnd() const override;
    Adapters::ITimelineMarker* AddMarker(Adapters::ITimelineMarker::Type type, std::int64_t time) override;
    void RemoveMarker(Adapters::ITimelineMarker* marker) override;
    std::vector<Adapters::ITimelineMarker*> GetMarkers() const override;
    Adapters::ITimelineMarker* GetMarker(std::uint16_t id) const override;
    Adapters::ITimelineMarker* GetPlaybackMarker() const override;
    void SetCutIntervals(const std::vector<Adapters::PresenterCutInterval>& intervals) override;
    void ClearCutIntervals() override;
    std::int64_t GetPlaybackPosition() const override;
    void SetPlaybackPosition(std::int64_t time) override;
    void SyncPlaybackPosition(std::int64_t time) override;

    // Milliseconds to slider values and back, through the visible window.
    int TimeToValue(std::int64_t milliseconds) const override;
    // TimelineMarker stores this result as its own time when its thumb moves and places the thumb
    // with TimeToValue, so both must use the same window or markers would jump.
    std::int64_t ValueToTime(int value) const override;
    // In microseconds, unlike the two conversions above: TimelineMarker passes it to the converter
    // that takes its own milliseconds times 1000.
    std::int64_t TrackEnd() const override { return GetTimeBoundsEnd(); }

    QString GetStyleTag() const { return m_styleTag; }
    // Stores the tag and nothing else; a style sheet that selects on the property needs the widget
    // polished again to follow a change.
    void SetStyleTag(const QString& tag) { m_styleTag = tag; }

signals:
    void TimeBoundsChanged();
    void PlaybackTimeChanged();

public slots:
    void OnValueChanged(int value);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Impl;
    void UpdateRanges();
    void ReportPointer(int x);

    QString m_styleTag;
    Core::EventHandlerList<Adapters::ITimelineObserver, Core::SyncExecutePolicy> m_timelineObservers;
    Core::EventHandlerList<Adapters::IZoomLevelControlObserver, Core::SyncExecutePolicy> m_zoomLevelObservers;
    Core::EventHandlerList<Adapters::IZoomWindowControlObserver, Core::SyncExecutePolicy> m_zoomWindowObservers;
    // Bounds and window both start as 0 to 0, so the conversions can meet a window of zero length.
    std::int64_t m_boundsStart = 0;
    std::int64_t m_boundsEnd = 0;
    std::int64_t m_windowStart = 0;
    std::int64_t m_windowEnd = 0;
    std::int64_t m_playbackTime = 0;
    // Plain pointers: dropping one from the vector does not free the marker.
    std::vector<Adapters::ITimelineMarker*> m_markers;
    // Impl is incomplete here, so the destructor has to be defined where Impl is complete.
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
