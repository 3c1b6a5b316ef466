#pragma once

#include "base/Core/EventPublisher.h"

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

class ITimelineMarker;

class IZoomPresenterEventObserver {
public:
    // A zoom-window control asked for another window while no marker was dragged.
    virtual void OnWindowMovedByUser() = 0;
    virtual ~IZoomPresenterEventObserver() = default;
};

// The zoom of the trim timeline: the bounds of the file, the visible window and the level.
class IZoomPresenter : public Core::EventPublisher<IZoomPresenterEventObserver> {
public:
    ~IZoomPresenter() override = default;
    virtual void SetZoomLevelControlVisible(bool visible) = 0;
    virtual void SetZoomEnabled(bool enabled) = 0;
    virtual void SetTimeBounds(std::int64_t start, std::int64_t end) = 0;
    virtual void SetPlaybackTime(std::int64_t time) = 0;
    virtual void UpdateMarkerVisibility(ITimelineMarker* marker) = 0;
    virtual void ResetZoom() = 0;
};

} // namespace Zelmar::Ostrel::Adapters
