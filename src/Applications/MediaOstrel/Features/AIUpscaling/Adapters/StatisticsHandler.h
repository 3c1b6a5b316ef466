#pragma once

#include <memory>

namespace Zelmar {
namespace Tracking {
class GeneralZelmarTracker;
}
namespace Ostrel {
namespace UseCases {
class IFrameViewerController;
}
namespace AIUpscaling {
namespace UseCases {
class IAIUpscalingController;
class IAIUpscalingWindowPresenter;
} // namespace UseCases

namespace Adapters {

// Reports the use of the upscaling tool as usage statistics: the window opened and closed, a file
// added, a run started, stopped or succeeded, with the factor and the frame sizes. Registered with
// the window presenter and the run controller before the use case, so it hears each event first.
// GUI thread only; without a tracker nothing is sent.
class StatisticsHandler {
public:
    static StatisticsHandler& Instance();
    virtual ~StatisticsHandler();

    void SetTracker(std::shared_ptr<Tracking::GeneralZelmarTracker> tracker);
    void SetWindowPresenter(std::shared_ptr<UseCases::IAIUpscalingWindowPresenter> presenter);
    void SetController(std::shared_ptr<UseCases::IAIUpscalingController> controller);
    void SetFrameViewerController(std::shared_ptr<Ostrel::UseCases::IFrameViewerController> controller);
    // Stops observing and drops every collaborator and the tracker.
    void Reset();

private:
    StatisticsHandler();
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
