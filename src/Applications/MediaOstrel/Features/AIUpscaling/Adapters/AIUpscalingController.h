#pragma once

#include "Features/AIUpscaling/UseCases/IAIUpscalingController.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// Converts the tool's item through a transcoder of its own, with the resize filter on every video
// stream. Made and used on the GUI thread; the conversion's callbacks come back to it there.
class AIUpscalingController : public UseCases::IAIUpscalingController {
public:
    AIUpscalingController();
    ~AIUpscalingController() override;
    AIUpscalingController(const AIUpscalingController&) = delete;
    AIUpscalingController& operator=(const AIUpscalingController&) = delete;

    void RegisterEventHandler(UseCases::IAIUpscalingControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::IAIUpscalingControllerObserver* observer) override;

    void SetItem(const std::shared_ptr<Entities::IItem>& item) override;
    void Reset() override;
    void Start() override;
    void Stop() override;
    bool IsRunning() override;
    void AddResizer() override;
    void RemoveResizer() override;
    bool HasResizer() override;
    void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings) override;

private:
    Core::EventHandlerList<UseCases::IAIUpscalingControllerObserver, Core::SyncExecutePolicy> m_observers;
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
