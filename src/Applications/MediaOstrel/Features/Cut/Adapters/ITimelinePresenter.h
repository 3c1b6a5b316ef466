#pragma once

#include "Features/Cut/Adapters/IPlayerCutControls.h"
#include "Features/Cut/Adapters/PresenterCutInterval.h"
#include "base/Core/EventPublisher.h"

#include <cstdint>
#include <vector>

namespace Zelmar::Ostrel::Adapters {

class ITimelinePresenterEventObserver {
public:
    virtual ~ITimelinePresenterEventObserver() = default;
    // The whole segment list, after any change of the list or of its selection.
    virtual void OnIntervalsChanged(const std::vector<PresenterCutInterval>& intervals) = 0;
    // After the cut command: every deleted segment, in list order.
    virtual void OnIntervalsDeleted(const std::vector<PresenterCutInterval>& intervals) = 0;
    virtual void OnMarkerDragStarted() = 0;
    virtual void OnMarkerDragFinished() = 0;
    virtual void OnMarkerDeleted() = 0;
    virtual void OnPauseRequested() = 0;
};

// The logic behind the trim timeline: cut markers become numbered segments that keep their
// deleted and saved flags across marker edits. Times are microseconds.
class ITimelinePresenter : public Core::EventPublisher<ITimelinePresenterEventObserver> {
public:
    ~ITimelinePresenter() override = default;
    virtual void SetTimeBounds(std::int64_t start, std::int64_t end) = 0;
    virtual void SetMinimalIntervalLength(std::int64_t length) = 0;
    virtual void SetDeletedDurationLimit(std::int64_t limit) = 0;
    // 1: cut markers shown and editable; 0: playback only.
    virtual void SetMode(std::int32_t mode) = 0;
    virtual bool IsControlEnabled(PlayerCutControl control) const = 0;
    virtual void SetControlEnabled(PlayerCutControl control, bool enabled) = 0;
    virtual void SetIntervals(const std::vector<PresenterCutInterval>& intervals) = 0;
    virtual void ClearIntervals() = 0;
    virtual void SetMarkersEnabled(bool enabled) = 0;
    // 0 playing, any other value not playing.
    virtual void SetPlayerState(std::int32_t state) = 0;
    virtual void SetPlaybackTime(std::int64_t time) = 0;
    virtual bool IsCutAllowed() const = 0;
    virtual void UpdateControls() = 0;
};

} // namespace Zelmar::Ostrel::Adapters
