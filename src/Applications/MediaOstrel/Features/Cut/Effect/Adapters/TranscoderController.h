#pragma once

#include "Features/Cut/UseCases/ITranscoderController.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar::Ostrel::Adapters {

// Saves segments through a transcoder of its own: one copy of the item per segment, restricted
// to it by a cut filter and named "<output name>_<segment number>" with the preset's extension,
// never over an existing file.
class TranscoderController : public UseCases::ITranscoderController {
public:
    TranscoderController();
    ~TranscoderController() override;
    TranscoderController(const TranscoderController&) = delete;
    TranscoderController& operator=(const TranscoderController&) = delete;

    void RegisterEventHandler(UseCases::ITranscoderControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::ITranscoderControllerObserver* observer) override;

    void SetIntervals(const std::vector<Entities::CutInterval>& intervals) override;
    void SetItem(const std::shared_ptr<Entities::IItem>& item) override;
    void Start() override;
    void Stop() override;
    bool IsRunning() const override;
    void SetDirectoryMediator(const std::shared_ptr<DirectoryMediator>& mediator) override;

private:
    class Impl;
    Core::EventHandlerList<UseCases::ITranscoderControllerObserver> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Adapters
