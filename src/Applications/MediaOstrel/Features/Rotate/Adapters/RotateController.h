#pragma once

#include "Features/Rotate/UseCases/IRotateController.h"
#include "base/Core/EventHandlerList.h"

namespace Zelmar::Ostrel::Adapters {

// Writes the quarter turns and mirrorings onto every video stream of the edited item (the
// effect controller's working copy). A command acts on the picture as the user sees it: a
// mirroring after a quarter turn mirrors the turned picture. GUI thread only.
class RotateController : public UseCases::IRotateController {
public:
    void RegisterEventHandler(UseCases::IRotateControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::IRotateControllerObserver* observer) override;

    void SetItem(const std::shared_ptr<DataItem>& item) override;
    void SetEffectState(bool apply, const UseCases::IRotatePresenterObserver::EffectType& type) override;
    bool HasEffect() override;

private:
    std::shared_ptr<DataItem> m_item;
    Core::EventHandlerList<UseCases::IRotateControllerObserver> m_observers;
};

} // namespace Zelmar::Ostrel::Adapters
