#pragma once

#include "Features/Cut/Adapters/ITimelineMarker.h"
#include "Features/Cut/Adapters/IZoomLevelControl.h"
#include "Features/Cut/Adapters/IZoomWindowControl.h"
#include "Features/Cut/Adapters/PresenterCutInterval.h"
#include "base/Core/EventPublisher.h"

#include <QtPlugin>

#include <cstdint>
#include <vector>

namespace Zelmar::Ostrel::Adapters {

class ITimelineObserver {
public:
    // position: 0 at the left end of the track, 1 at its right end, beyond them outside.
    virtual void OnPointerMoved(double position, bool leftButtonDown) = 0;
    virtual void OnPointerEntered() = 0;
    virtual void OnPointerLeft() = 0;
    virtual void OnPlaybackThumbHovered(bool hovered) = 0;
    virtual ~ITimelineObserver() = default;
};

// The track of the trim window. Times are microseconds at this interface.
class ITimeline : public Core::EventPublisher<ITimelineObserver>,
                  public Core::EventPublisher<IZoomLevelControlObserver>,
                  public Core::EventPublisher<IZoomWindowControlObserver> {
public:
    using Core::EventPublisher<ITimelineObserver>::AddObserver;
    using Core::EventPublisher<ITimelineObserver>::RemoveObserver;
    using Core::EventPublisher<IZoomLevelControlObserver>::AddObserver;
    using Core::EventPublisher<IZoomLevelControlObserver>::RemoveObserver;
    using Core::EventPublisher<IZoomWindowControlObserver>::AddObserver;
    using Core::EventPublisher<IZoomWindowControlObserver>::RemoveObserver;

    ~ITimeline() override = default;

    virtual void SetTimeBounds(std::int64_t start, std::int64_t end) = 0;
    virtual void SetWindow(std::int64_t start, std::int64_t end) = 0;
    virtual std::int64_t GetTimeBoundsStart() const = 0;
    virtual std::int64_t GetTimeBoundsEnd() const = 0;
    virtual std::int64_t GetWindowStart() const = 0;
    virtual std::int64_t GetWindowEnd() const = 0;
    virtual ITimelineMarker* AddMarker(ITimelineMarker::Type type, std::int64_t time) = 0;
    // Removes and deletes the marker; an unknown one is left alone.
    virtual void RemoveMarker(ITimelineMarker* marker) = 0;
    virtual std::vector<ITimelineMarker*> GetMarkers() const = 0;
    virtual ITimelineMarker* GetMarker(std::uint16_t id) const = 0;
    virtual ITimelineMarker* GetPlaybackMarker() const = 0;
    virtual void SetCutIntervals(const std::vector<PresenterCutInterval>& intervals) = 0;
    virtual void ClearCutIntervals() = 0;
    virtual std::int64_t GetPlaybackPosition() const = 0;
    virtual void SetPlaybackPosition(std::int64_t time) = 0;
    // Keeps the time without moving the slider or telling anyone.
    virtual void SyncPlaybackPosition(std::int64_t time) = 0;
};

} // namespace Zelmar::Ostrel::Adapters

Q_DECLARE_INTERFACE(Zelmar::Ostrel::Adapters::ITimeline, "Ostrel::Adapters::ITimeline")
