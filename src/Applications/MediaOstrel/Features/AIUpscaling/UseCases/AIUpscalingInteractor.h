#pragma once

#include "Features/AIUpscaling/UseCases/IAIUpscalingInteractor.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar {
namespace App {
class IApplicationContext;
}
namespace Ostrel {
class IFileStorage;
namespace UseCases {
class IFrameViewerController;
}

namespace AIUpscaling {
namespace UseCases {

class IAIUpscalingButtonPresenter;
class IAIUpscalingController;
class IAIUpscalingMediaInfoController;
class IAIUpscalingMessagePresenter;
class IAIUpscalingSettingsManager;
class IAIUpscalingWindowPresenter;

// The one place that decides what the upscaling tool does: which file is open, which frame the
// preview shows, which enlarging (neural model or plain resize) serves the chosen factor, where the
// output goes and what follows a run. It holds no widgets; everything runs on the GUI thread.
class AIUpscalingInteractor : public IAIUpscalingInteractor {
public:
    // An output is too big when it is wider or higher than these.
    static constexpr unsigned MaxOutputWidth = 8192;
    static constexpr unsigned MaxOutputHeight = 5120;

    // buttonPresenter is empty when the tool runs without the main window (standalone), where
    // closing the tool ends the program.
    AIUpscalingInteractor(App::IApplicationContext* application,
        std::shared_ptr<Ostrel::UseCases::IFrameViewerController> frameViewerController,
        std::shared_ptr<IAIUpscalingMediaInfoController> mediaInfoController,
        std::shared_ptr<IAIUpscalingController> upscalingController,
        std::shared_ptr<IAIUpscalingWindowPresenter> windowPresenter,
        std::shared_ptr<IAIUpscalingButtonPresenter> buttonPresenter,
        std::shared_ptr<IAIUpscalingMessagePresenter> messagePresenter,
        std::shared_ptr<IAIUpscalingSettingsManager> settingsManager, std::shared_ptr<IFileStorage> fileStorage,
        bool standalone);
    ~AIUpscalingInteractor() override;
    AIUpscalingInteractor(const AIUpscalingInteractor&) = delete;
    AIUpscalingInteractor& operator=(const AIUpscalingInteractor&) = delete;

    void RegisterEventHandler(IAIUpscalingInteractorObserver* observer) override;
    void UnregisterEventHandler(IAIUpscalingInteractorObserver* observer) override;
    void Reset() override;
    void ShowWindow() override;

private:
    Core::EventHandlerList<IAIUpscalingInteractorObserver, Core::SyncExecutePolicy> m_observers;
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
