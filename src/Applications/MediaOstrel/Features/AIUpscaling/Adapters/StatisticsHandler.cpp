/*
 * Turns events of the window presenter and the run controller into tracker events. Impl observes
 * both: clicks on a factor are remembered in scaleChoice, and the start of a run sends that factor
 * with the source frame size, while success sends the enlarged size. Parameters do not go into the
 * TrackEvent call itself but into a filler registered for the event just before it. The outer
 * class is a single shared instance that hands its collaborators to Impl and takes them away again
 * in Reset.
 */
#include "Features/AIUpscaling/Adapters/StatisticsHandler.h"

#include "Constants/StatisticsNames.h"
#include "Features/AIUpscaling/UseCases/IAIUpscalingController.h"
#include "Features/AIUpscaling/UseCases/IAIUpscalingWindowPresenter.h"
#include "media/OstrelCore/FrameViewer/IFrameViewerController.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/GeneralStats/IDataFiller.h"

#include <map>
#include <string>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

namespace {

const std::string Multi = "MULTI";
const std::string ResolutionWidth = "RESOLUTION_WIDTH";
const std::string ResolutionHeight = "RESOLUTION_HEIGHT";
// Lies outside the values 1, 2 and 3 that the clicks on 2x, 4x and 8x store.
constexpr int NoChoice = 4;

class StatisticsFiller : public Tracking::IDataFiller {
public:
    // map::insert keeps a value that is already present, so whatever filled a key earlier wins
    // over this filler.
    void appendParams(std::map<std::string, std::string>& params) override
    {
        for (const auto& entry : properties) {
            params.insert(entry);
        }
    }
    std::map<std::string, std::string> properties;
};

// Maps the stored choice, not the factor itself: a click on 4x stores 2, which gives "x4". Both 1
// and NoChoice land in the default, so a run started without a click on a factor is reported as
// "x2".
std::string ScaleText(int choice)
{
    switch (choice) {
    case 2:
        return "x4";
    case 3:
        return "x8";
    default:
        return "x2";
    }
}

} // namespace

class StatisticsHandler::Impl : public UseCases::IAIUpscalingWindowPresenterObserver,
                                public UseCases::IAIUpscalingControllerObserver {
public:
    int scaleChoice = NoChoice;
    std::shared_ptr<UseCases::IAIUpscalingWindowPresenter> window;
    std::shared_ptr<UseCases::IAIUpscalingController> controller;
    std::shared_ptr<Ostrel::UseCases::IFrameViewerController> frameViewer;
    std::shared_ptr<Tracking::GeneralZelmarTracker> tracker;

    // Sends the event with no parameters of its own; a missing tracker makes this a no-op.
    void Send(const std::string& event)
    {
        if (tracker) {
            tracker->TrackEvent(event, {});
        }
    }

    // The tracker must be set, as it is used here before Send checks it; both callers test it
    // first. With 4x chosen and a 1280 by 720 source, the start event gets MULTI x4,
    // RESOLUTION_WIDTH 1280 and RESOLUTION_HEIGHT 720.
    void SendWithSize(const std::string& event, const std::pair<unsigned, unsigned>& size, bool withScale)
    {
        auto filler = std::make_shared<StatisticsFiller>();
        // The filler of the previous run of this event would otherwise still answer first, and
        // its values win over the new ones.
        tracker->ClearEvent(event);
        tracker->RegisterFiller(event, filler, Tracking::FillerKeyExact);
        if (withScale) {
            // The tracker was given this same shared filler, so values stored after registration
            // still count, as long as they are in place before Send.
            filler->properties[Multi] = ScaleText(scaleChoice);
        }
        filler->properties[ResolutionWidth] = std::to_string(size.first);
        filler->properties[ResolutionHeight] = std::to_string(size.second);
        Send(event);
    }

    // Window presenter
    void OnPositionChanged(std::int64_t) override { }
    // The path is left out; the event says just that a file was added.
    void OnFileChosen(const ioPath&) override { Send(StatisticsNames::UPSCALING_ADD_FILE); }
    void On2xUpscaleClicked() override { scaleChoice = 1; }
    void On4xUpscaleClicked() override { scaleChoice = 2; }
    void On8xUpscaleClicked() override { scaleChoice = 3; }
    void OnUpscaleClicked() override { }
    // The stop is counted at the click, which is why OnUpscalingStopped below sends nothing.
    void OnStopClicked() override { Send(StatisticsNames::UPSCALING_STOPPED); }
    void OnDestinationDirectoryChanged(const ioPath&) override { }
    void OnDeleteFileClicked() override { scaleChoice = NoChoice; }
    void OnWindowShown() override { Send(StatisticsNames::UPSCALING_WINDOW_OPEN); }
    void OnCloseRequestedWhileBusy() override { }
    void OnWindowClosed() override
    {
        Send(StatisticsNames::UPSCALING_WINDOW_CLOSED);
        scaleChoice = NoChoice;
    }

    // Controller
    void OnUpscalingStarted() override
    {
        // The start is counted here and not in OnUpscaleClicked. Without a frame viewer the size
        // is a value-initialised pair, so 0 by 0 is sent.
        if (tracker) {
            SendWithSize(StatisticsNames::UPSCALING_START,
                frameViewer ? frameViewer->GetOriginalSize() : std::pair<unsigned, unsigned>(), true);
        }
    }
    void OnUpscalingSucceeded() override
    {
        if (tracker) {
            SendWithSize(StatisticsNames::UPSCALING_SUCCESS,
                frameViewer ? frameViewer->GetIncreasedSize() : std::pair<unsigned, unsigned>(), false);
            scaleChoice = NoChoice;
        }
    }
    void OnUpscalingStopped() override { }
    void OnUpscalingFailed() override { }
    void OnUpscalingProgress(const Zelmar::Progress&) override { }
};

StatisticsHandler& StatisticsHandler::Instance()
{
    static StatisticsHandler instance;
    return instance;
}

StatisticsHandler::StatisticsHandler()
    : m_impl(std::make_unique<Impl>())
{
}

// Defaulted here and not in the header because unique_ptr needs the complete Impl to delete it.
StatisticsHandler::~StatisticsHandler() = default;

void StatisticsHandler::SetTracker(std::shared_ptr<Tracking::GeneralZelmarTracker> tracker)
{
    m_impl->tracker = std::move(tracker);
}

void StatisticsHandler::SetWindowPresenter(std::shared_ptr<UseCases::IAIUpscalingWindowPresenter> presenter)
{
    m_impl->window = std::move(presenter);
    if (m_impl->window) {
        m_impl->window->RegisterEventHandler(m_impl.get());
    }
}

void StatisticsHandler::SetController(std::shared_ptr<UseCases::IAIUpscalingController> controller)
{
    m_impl->controller = std::move(controller);
    if (m_impl->controller) {
        m_impl->controller->RegisterEventHandler(m_impl.get());
    }
}

void StatisticsHandler::SetFrameViewerController(std::shared_ptr<Ostrel::UseCases::IFrameViewerController> controller)
{
    m_impl->frameViewer = std::move(controller);
}

// Observers are registered as raw pointers to Impl, so it is taken off both publishers while the
// shared pointers to them are still held.
void StatisticsHandler::Reset()
{
    if (m_impl->window) {
        m_impl->window->UnregisterEventHandler(m_impl.get());
    }
    if (m_impl->controller) {
        m_impl->controller->UnregisterEventHandler(m_impl.get());
    }
    m_impl->window.reset();
    m_impl->controller.reset();
    m_impl->frameViewer.reset();
    m_impl->tracker.reset();
}

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
