/*
 * Builds the objects of the upscaling tool bottom-up: the window first, then the presenters
 * wrapped around its parts, then the controllers, and last the interactor that receives them. The
 * process-wide statistics handler is given the same presenter and controllers before the
 * interactor is made. In a stand-alone launch the function also resets the interactor, shows the
 * window and passes on the file to open; otherwise it only connects the objects and returns.
 */
#include "CompositionRoot/BuildAIUpscalingFeature.h"

#include "Features/AIUpscaling/Adapters/AIUpscalingController.h"
#include "Features/AIUpscaling/Adapters/AIUpscalingDragAndDropPresenter.h"
#include "Features/AIUpscaling/Adapters/AIUpscalingMediaInfoController.h"
#include "Features/AIUpscaling/Adapters/AIUpscalingSettingsManager.h"
#include "Features/AIUpscaling/Adapters/AIUpscalingTimeScalePresenter.h"
#include "Features/AIUpscaling/Adapters/AIUpscalingWindowPresenter.h"
#include "Features/AIUpscaling/Adapters/FrameViewerController.h"
#include "Features/AIUpscaling/Adapters/StatisticsHandler.h"
#include "Features/AIUpscaling/Details/AIUpscalingButtonAdapter.h"
#include "Features/AIUpscaling/Details/AIUpscalingMessageManager.h"
#include "Features/AIUpscaling/Details/AIUpscalingWindow.h"
#include "Features/AIUpscaling/UseCases/AIUpscalingInteractor.h"
#include "Statistics/StatisticsHandler.h"
#include "Utils/IFileStorage.h"
#include "app/AppFramework/ApplicationContext.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorFactory.h"

namespace Zelmar {
namespace Ostrel {

std::shared_ptr<AIUpscaling::UseCases::AIUpscalingInteractor> BuildAIUpscalingFeature(
    App::IApplicationContext* application, std::shared_ptr<IFileStorage> fileStorage, QObject* button,
    bool upscalingLaunch, const ioPath& fileToOpen)
{
    namespace UpscalingCases = AIUpscaling::UseCases;
    namespace UpscalingAdapters = AIUpscaling::Adapters;
    namespace UpscalingDetails = AIUpscaling::Details;
    // Stays null in a stand-alone launch, where there is no button to adapt; the interactor is
    // given that null together with the upscalingLaunch flag.
    std::shared_ptr<UpscalingCases::IAIUpscalingButtonPresenter> buttonAdapter;
    if (!upscalingLaunch) {
        buttonAdapter = std::make_shared<UpscalingDetails::AIUpscalingButtonAdapter>(button);
    }
    auto window = std::make_shared<UpscalingDetails::AIUpscalingWindow>(nullptr);
    // Takes the window as a raw pointer, so this argument does not keep the window alive; the
    // window presenter below is given the shared pointer.
    auto messages = std::make_shared<UpscalingDetails::AIUpscalingMessageManager>(application, window.get());
    auto drop = std::make_shared<UpscalingAdapters::AIUpscalingDragAndDropPresenter>(window->GetDragAndDropArea());
    // The presenters here and below are built on parts obtained from the window, which is why the
    // window has to be made first.
    auto timeScale = std::make_shared<UpscalingAdapters::AIUpscalingTimeScalePresenter>(window->GetTimeScale());
    auto windowPresenter
        = std::make_shared<UpscalingAdapters::AIUpscalingWindowPresenter>(window, window->GetTimelinePresenter(),
            window->GetFrameViewerPresenter(), timeScale, drop, window->GetEffectSettingsWindowPresenter(),
            window->GetEffectButtonsPresenter(), window->GetEffectPanelPresenter(), window->GetProgressPresenter());
    auto mediaInfo = std::make_shared<UpscalingAdapters::AIUpscalingMediaInfoController>();
    auto controller = std::make_shared<UpscalingAdapters::AIUpscalingController>();
    auto frameExtractorFactory = std::make_shared<Ostrel::Adapters::FrameExtractorFactory>();
    auto frameViewer = std::make_shared<Ostrel::Adapters::FrameViewerController>(frameExtractorFactory);
    // Without an application the settings manager is given a null store.
    auto settings = std::make_shared<UpscalingAdapters::AIUpscalingSettingsManager>(
        application ? std::shared_ptr<App::ISettingsManager>(application->GetSettingsManager()) : nullptr);

    // One instance serves the whole process, so building the feature a second time would point it
    // at the newer objects.
    UpscalingAdapters::StatisticsHandler& statistics = UpscalingAdapters::StatisticsHandler::Instance();
    statistics.SetWindowPresenter(windowPresenter);
    statistics.SetController(controller);
    statistics.SetFrameViewerController(frameViewer);
    // Zelmar::StatisticsHandler is a different class from the UpscalingAdapters one being filled
    // here; the full qualification keeps the two apart.
    statistics.SetTracker(Zelmar::StatisticsHandler::TrackerFromContext());

    // fileStorage is moved from in this call and must not be used further down.
    auto interactor = std::make_shared<UpscalingCases::AIUpscalingInteractor>(application, frameViewer, mediaInfo,
        controller, windowPresenter, buttonAdapter, messages, settings, std::move(fileStorage), upscalingLaunch);
    if (upscalingLaunch) {
        interactor->Reset();
        interactor->ShowWindow();
        // The file goes through the drag-and-drop presenter, so it takes the same path as a
        // dropped one, and only after the reset and the showing of the window. When
        // upscalingLaunch is false, fileToOpen is ignored.
        if (!fileToOpen.empty()) {
            drop->OnFileDropped(fileToOpen);
        }
    }
    return interactor;
}

} // namespace Ostrel
} // namespace Zelmar
