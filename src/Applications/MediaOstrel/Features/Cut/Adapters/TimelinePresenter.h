/*
 * Declares a presenter that keeps its working state in a private Impl, so code including this
 * header needs only forward declarations of the timeline and zoom types. Callers push bounds,
 * intervals, mode and playback state in through the setters, while observers register in a list
 * built with the synchronous execution policy.
 */
#pragma once

#include "Features/Cut/Adapters/ITimelinePresenter.h"
#include "base/Core/EventHandlerList.h"
#include "base/Core/SyncExecutePolicy.h"

#include <memory>

namespace Zelmar::Ostrel::Adapters {

class ITimeline;
class IZoomPresenter;

class TimelinePresenter : public ITimelinePresenter {
public:
    TimelinePresenter(std::shared_ptr<IZoomPresenter> zoomPresenter, std::shared_ptr<ITimeline> timeline,
        std::shared_ptr<IPlayerCutControls> cutControls);
    // Must be defined where Impl is complete, because unique_ptr needs the full type to delete it.
    ~TimelinePresenter() override;

    void RegisterEventHandler(ITimelinePresenterEventObserver* observer) override;
    void UnregisterEventHandler(ITimelinePresenterEventObserver* observer) override;

    void SetTimeBounds(std::int64_t start, std::int64_t end) override;
    void SetMinimalIntervalLength(std::int64_t length) override;
    void SetDeletedDurationLimit(std::int64_t limit) override;
    void SetMode(std::int32_t mode) override;
    bool IsControlEnabled(PlayerCutControl control) const override;
    void SetControlEnabled(PlayerCutControl control, bool enabled) override;
    void SetIntervals(const std::vector<PresenterCutInterval>& intervals) override;
    void ClearIntervals() override;
    void SetMarkersEnabled(bool enabled) override;
    void SetPlayerState(std::int32_t state) override;
    void SetPlaybackTime(std::int64_t time) override;
    bool IsCutAllowed() const override;
    void UpdateControls() override;

private:
    class Impl;
    // Declared before m_impl, so it is destroyed after it and still exists while Impl shuts down.
    Core::EventHandlerList<ITimelinePresenterEventObserver, Core::SyncExecutePolicy> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Adapters
