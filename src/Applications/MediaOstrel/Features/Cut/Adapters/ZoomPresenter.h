/*
 * Declares the presenter that links the timeline, cut controls and zoom widgets to whoever
 * observes zooming. Callers drive it through the IZoomPresenter overrides, with the working state
 * kept in a private Impl and the observers held beside it.
 */
#pragma once

#include "Features/Cut/Adapters/IZoomPresenter.h"
#include "base/Core/EventHandlerList.h"
#include "base/Core/SyncExecutePolicy.h"

#include <cstdint>
#include <memory>

namespace Zelmar::Ostrel::Gui::Adapters {
class ITimeScale;
}

namespace Zelmar::Ostrel::Adapters {

class IPlayerCutControls;
class IPlayerZoomScrollbar;
class ITimeline;
class IZoomLevelControl;
class IZoomWindowControl;

class ZoomPresenter : public IZoomPresenter {
public:
    // Each collaborator is passed as a shared_ptr, so the caller may keep its own reference to it.
    ZoomPresenter(std::shared_ptr<ITimeline> timeline, std::shared_ptr<IPlayerCutControls> cutControls,
        std::shared_ptr<IZoomLevelControl> zoomLevelControl, std::shared_ptr<IPlayerZoomScrollbar> zoomScrollbar,
        std::shared_ptr<Gui::Adapters::ITimeScale> timeScale, std::shared_ptr<IZoomWindowControl> zoomWindowControl);
    // Must be defined where Impl is complete, because unique_ptr cannot delete the type that is
    // only declared here.
    ~ZoomPresenter() override;

    void RegisterEventHandler(IZoomPresenterEventObserver* observer) override;
    void UnregisterEventHandler(IZoomPresenterEventObserver* observer) override;

    void SetZoomLevelControlVisible(bool visible) override;
    void SetZoomEnabled(bool enabled) override;
    void SetTimeBounds(std::int64_t start, std::int64_t end) override;
    void SetPlaybackTime(std::int64_t time) override;
    void UpdateMarkerVisibility(ITimelineMarker* marker) override;
    void ResetZoom() override;

    // The number of zoom levels a file of this duration (microseconds) gets.
    static int LevelCountForDuration(std::int64_t duration);

private:
    class Impl;
    // Declared before m_impl and so destroyed after it: the list still exists while Impl is torn
    // down.
    Core::EventHandlerList<IZoomPresenterEventObserver, Core::SyncExecutePolicy> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Adapters
