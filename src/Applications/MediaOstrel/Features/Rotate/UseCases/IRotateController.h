#pragma once

#include "Features/Rotate/UseCases/IRotatePresenter.h"
#include "base/Core/EventPublisher.h"

#include <memory>

namespace Zelmar {

class DataItem;

namespace Ostrel::UseCases {

class IRotateControllerObserver {
public:
    virtual void OnEffectStateChanged() = 0;
    virtual ~IRotateControllerObserver() = default;
};

// Writes the quarter turns and mirrorings of the edited item.
class IRotateController : public Core::EventPublisher<IRotateControllerObserver> {
public:
    virtual void SetItem(const std::shared_ptr<DataItem>& item) = 0;
    // With apply false nothing happens; otherwise the command is carried out on every video
    // stream and the observers hear of it, also when there was nothing to change.
    virtual void SetEffectState(bool apply, const IRotatePresenterObserver::EffectType& type) = 0;
    virtual bool HasEffect() = 0;
};

} // namespace Ostrel::UseCases
} // namespace Zelmar
