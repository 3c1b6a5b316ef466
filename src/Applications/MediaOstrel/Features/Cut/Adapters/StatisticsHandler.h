#pragma once

#include <memory>

namespace Zelmar {
namespace Tracking {
class GeneralZelmarTracker;
}
namespace Ostrel {

class EditorCommonStatisticsHandler;
class PlayerStatistics;

namespace Entities {
class IItem;
class IItemEditor;
} // namespace Entities
namespace UseCases {
class ICutController;
class ICutPresenter;
} // namespace UseCases

namespace Adapters {

class ICutItemPanelPresenter;
class IPlayerCutControls;
class ITimeline;
class ITimelinePresenter;
class IZoomLevelControl;

// Counts what the user does in the trim window and sends it as one "TRIM_CLOSED" event when the
// window closes, if anything was done at all. GUI thread only.
class StatisticsHandler {
public:
    StatisticsHandler(std::shared_ptr<ICutItemPanelPresenter> segmentListPresenter,
        std::shared_ptr<ITimelinePresenter> timelinePresenter, std::shared_ptr<ITimeline> timeline,
        std::shared_ptr<IPlayerCutControls> cutControls, std::shared_ptr<UseCases::ICutController> cutController,
        std::shared_ptr<UseCases::ICutPresenter> cutPresenter, std::shared_ptr<Entities::IItem> item,
        std::shared_ptr<Entities::IItemEditor> itemEditor, std::shared_ptr<IZoomLevelControl> zoomLevelControl,
        PlayerStatistics* playerStatistics, EditorCommonStatisticsHandler* editorStatistics);
    virtual ~StatisticsHandler();
    StatisticsHandler(const StatisticsHandler&) = delete;
    StatisticsHandler& operator=(const StatisticsHandler&) = delete;

    void OnTrimWindowOpened();
    void OnTrimWindowClosed();

    static void OnFullScreenChanged(bool fullScreen);
    // Empty: the application's tracker, asked when the event is sent.
    static void SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Adapters
} // namespace Ostrel
} // namespace Zelmar
