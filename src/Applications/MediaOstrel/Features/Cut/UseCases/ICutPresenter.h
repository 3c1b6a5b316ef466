#pragma once

#include "Features/Cut/Entities/IPlayer.h"
#include "base/Core/EventPublisher.h"
#include "media/OstrelCore/CutInterval.h"

#include <cstdint>
#include <vector>

namespace Zelmar::Ostrel::UseCases {

class ICutPresenterEventObserver;

// Keeps the segments of one file in step between the timeline and the segment list. Times are
// microseconds. GUI thread only.
class ICutPresenter : public Core::EventPublisher<ICutPresenterEventObserver> {
public:
    // Saving options of the segment list.
    enum SaveMode { SingleFile = 0, SeparateFiles = 1 };

    ~ICutPresenter() override = default;

    virtual void SetTimeBounds(std::int64_t start, std::int64_t end) = 0;
    virtual std::int64_t GetStartBound() const = 0;
    virtual std::int64_t GetEndBound() const = 0;
    virtual std::int64_t GetMinIntervalDuration() const = 0;
    virtual void SetMinIntervalDuration(std::int64_t duration) = 0;
    virtual std::int64_t GetMaxMarkerTime() const = 0;
    virtual void SetMaxMarkerTime(std::int64_t time) = 0;
    virtual int GetSaveMode() const = 0;
    virtual void SetSaveMode(int mode) = 0;
    virtual void SetIntervals(const std::vector<Entities::CutInterval>& intervals) = 0;
    virtual void SetSaveProgress(int percent) = 0;
    virtual void MarkSegmentSaved() = 0;
    virtual void CancelSegmentSaving() = 0;
    virtual void SetPlayerState(Entities::IPlayer::State state) = 0;
    virtual void Clear() = 0;
    virtual void RefreshSegments() = 0;
};

class ICutPresenterEventObserver {
public:
    // The whole list, deleted segments included, in time order.
    virtual void OnIntervalsChanged(const std::vector<Entities::CutInterval>& intervals) = 0;
    // Holds the one segment to save.
    virtual void OnSaveRequested(const std::vector<Entities::CutInterval>& intervals) = 0;
    virtual void OnSaveCancelled() = 0;
    virtual void OnPauseRequested() = 0;
    virtual void OnSegmentSaved(std::uint32_t number) = 0;
    virtual ~ICutPresenterEventObserver() = default;
};

// Observers that care for a few events only derive from this.
class CutPresenterEventObserverBase : public ICutPresenterEventObserver {
public:
    void OnIntervalsChanged(const std::vector<Entities::CutInterval>&) override { }
    void OnSaveRequested(const std::vector<Entities::CutInterval>&) override { }
    void OnSaveCancelled() override { }
    void OnPauseRequested() override { }
    void OnSegmentSaved(std::uint32_t) override { }
};

} // namespace Zelmar::Ostrel::UseCases
