#pragma once

#include "base/Core/EventPublisher.h"

namespace Zelmar::Ostrel::Adapters {

class IRotatePanelObserver {
public:
    // The panel's buttons; the same numbers as the use case's commands, but a type of its own.
    enum EffectType : int { RotateCounterClockwise = 0, RotateClockwise = 1, FlipVertically = 2, FlipHorizontally = 3 };

    virtual void OnEffectClicked(const EffectType& type) = 0;
    virtual void OnApplyToAllToggled(bool checked) = 0;
    virtual void OnRefreshRequested() = 0;
    virtual ~IRotatePanelObserver() = default;
};

class IRotatePanel : public Core::EventPublisher<IRotatePanelObserver> {
public:
    // A change of the box is reported like the user's own toggle.
    virtual void SetApplyToAllChecked(bool checked) = 0;
    virtual void RequestRefresh() = 0;
};

} // namespace Zelmar::Ostrel::Adapters
