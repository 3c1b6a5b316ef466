#pragma once

#include "Features/Cut/Adapters/ICutItemPanelPresenter.h"
#include "Features/Cut/Adapters/ITimelinePresenter.h"
#include "Features/Cut/UseCases/ICutPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar::Ostrel::Adapters {

// Joins the timeline, whose presenter numbers the segments between the markers, and the segment
// list, whose rows delete, restore and save them; keeps its own copy of the list and reports
// every change of it.
class CutPresenter : public UseCases::ICutPresenter {
public:
    CutPresenter(std::shared_ptr<ITimelinePresenter> timelinePresenter,
        std::shared_ptr<ICutItemPanelPresenter> itemPanelPresenter);
    ~CutPresenter() override;
    CutPresenter(const CutPresenter&) = delete;
    CutPresenter& operator=(const CutPresenter&) = delete;

    void RegisterEventHandler(UseCases::ICutPresenterEventObserver* observer) override;
    void UnregisterEventHandler(UseCases::ICutPresenterEventObserver* observer) override;

    void SetTimeBounds(std::int64_t start, std::int64_t end) override;
    std::int64_t GetStartBound() const override;
    std::int64_t GetEndBound() const override;
    std::int64_t GetMinIntervalDuration() const override;
    void SetMinIntervalDuration(std::int64_t duration) override;
    std::int64_t GetMaxMarkerTime() const override;
    void SetMaxMarkerTime(std::int64_t time) override;
    int GetSaveMode() const override;
    void SetSaveMode(int mode) override;
    void SetIntervals(const std::vector<Entities::CutInterval>& intervals) override;
    void SetSaveProgress(int percent) override;
    void MarkSegmentSaved() override;
    void CancelSegmentSaving() override;
    void SetPlayerState(Entities::IPlayer::State state) override;
    void Clear() override;
    void RefreshSegments() override;

private:
    class Impl;
    Core::EventHandlerList<UseCases::ICutPresenterEventObserver> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Adapters
