#pragma once

#include "Features/AIUpscaling/UseCases/IAIUpscalingMediaInfoController.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// Opens the chosen file, builds a "same_as_input" preset that keeps its container and codecs, and
// makes the tool's item of it. Runs synchronously on the calling (GUI) thread.
class AIUpscalingMediaInfoController : public UseCases::IAIUpscalingMediaInfoController {
public:
    AIUpscalingMediaInfoController();
    ~AIUpscalingMediaInfoController() override;
    AIUpscalingMediaInfoController(const AIUpscalingMediaInfoController&) = delete;
    AIUpscalingMediaInfoController& operator=(const AIUpscalingMediaInfoController&) = delete;

    void RegisterEventHandler(UseCases::IAIUpscalingMediaInfoControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::IAIUpscalingMediaInfoControllerObserver* observer) override;

    void SetSourcePath(const ioPath& path) override;
    void CreateItem() override;
    std::vector<std::string> GetFileGroups() override;
    std::function<std::string(const std::string&)> GetTranslateFunctor() override;
    std::function<std::vector<std::string>(const std::string&)> GetFormatExtensionListFunctor() override;
    std::function<std::string(const std::string&)> GetFormatExtensionTipFunctor() override;

private:
    Core::EventHandlerList<UseCases::IAIUpscalingMediaInfoControllerObserver, Core::SyncExecutePolicy> m_observers;
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
