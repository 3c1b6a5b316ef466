/*
 * Declares how the owner of the rotate feature hears of changed effects and of the apply-to-all
 * choice, through one callback each, and how it sets that choice.
 */
#pragma once

#include "base/Core/EventPublisher.h"

#include <functional>

namespace Zelmar::Ostrel::UseCases {

class IRotateInteractorObserver {
public:
    virtual ~IRotateInteractorObserver() = default;
};

class IRotateInteractor : public Core::EventPublisher<IRotateInteractorObserver> {
public:
    virtual void SetEffectChangedCallback(const std::function<void()>& callback) = 0;
    virtual void SetApplyToAllChangedCallback(const std::function<void(bool)>& callback) = 0;
    virtual void SetApplyToAll(bool checked) = 0;
};

} // namespace Zelmar::Ostrel::UseCases
