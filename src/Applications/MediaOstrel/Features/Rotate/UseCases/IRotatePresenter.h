#pragma once

#include "base/Core/EventPublisher.h"

namespace Zelmar::Ostrel::UseCases {

class IRotatePresenterObserver {
public:
    // One quarter turn or one mirroring; the values travel from the panel to the item unchanged.
    enum EffectType : int { RotateCounterClockwise = 0, RotateClockwise = 1, FlipVertically = 2, FlipHorizontally = 3 };

    virtual void OnEffectRequested(const EffectType& type) = 0;
    virtual void OnApplyToAllChanged(bool checked) = 0;
    virtual void OnRefreshRequested() = 0;
    virtual ~IRotatePresenterObserver() = default;
};

// What the rotate use case sees of the rotate panel.
class IRotatePresenter : public Core::EventPublisher<IRotatePresenterObserver> {
public:
    virtual void SetApplyToAll(bool checked) = 0;
};

} // namespace Zelmar::Ostrel::UseCases
